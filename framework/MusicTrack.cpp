#include "framework/MusicTrack.h"

#include <algorithm>

#include "framework/AudioManager.h"

namespace OrvexFramework {

CMusicTrack::CMusicTrack(AudioManager* manager, const std::string& name, plat::AudioSoundPtr stream)
    : CTrack(manager, name), m_stream(std::move(stream)) {}

CMusicTrack::~CMusicTrack() { m_stream->Stop(); }

void CMusicTrack::SetVolume(float volume) {
  CTrack::SetVolume(volume);
  m_stream->SetVolume(m_volume * m_manager->GetMusicVolume());
}

void CMusicTrack::Play() {
  m_playing = true;
  m_stopping = false;
  if (!m_stream->IsPlaying()) {
    m_stream->SetRepeat(true);
    m_stream->SetVolume(kSilent);
    m_stream->Play();
  }
}

void CMusicTrack::Stop() {
  m_playing = false;
  m_stopping = true;
}

// A playing track moves its stream's volume towards music volume x track
// volume by kFadeRate per second (at once without fade). A stopping track
// moves it down to kSilent the same way and stops the stream there. So a
// cross-fade lowers one track while it raises the other at the same rate.
void CMusicTrack::Update(float dt) {
  const float step = kFadeRate * dt;
  if (m_playing) {
    const float target = m_manager->GetMusicVolume() * m_volume;
    const float current = m_stream->GetVolume();
    if (target > current) {
      m_stream->SetVolume(m_fade ? std::min(current + step, target) : target);
    } else if (target < current) {
      m_stream->SetVolume(m_fade && current - step >= target ? current - step : target);
    }
  }
  if (m_stopping) {
    const float current = m_stream->GetVolume();
    if (current > kSilent) m_stream->SetVolume(m_fade ? std::max(current - step, kSilent) : kSilent);
    if (m_stream->GetVolume() <= kSilent) {
      m_stream->Stop();
      m_stopping = false;
    }
  }
}

}  // namespace OrvexFramework
