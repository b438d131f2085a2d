/*
 * Plays a sound effect over a platform stream. Play and SetVolume both give the stream the track
 * volume times the manager's sound volume. Update restarts a looping stream once it has stopped
 * playing.
 */
#include "framework/SoundTrack.h"

#include "framework/AudioManager.h"

namespace OrvexFramework {

CSoundTrack::CSoundTrack(AudioManager* manager, const std::string& name, plat::AudioSoundPtr stream)
    : CTrack(manager, name), m_stream(std::move(stream)) {}

CSoundTrack::~CSoundTrack() { m_stream->Stop(); }

void CSoundTrack::Update(float) {
  if (m_loop && !m_stream->IsPlaying()) Play(true);
}

void CSoundTrack::SetVolume(float volume) {
  CTrack::SetVolume(volume);
  // The manager's sound volume is read only here and in Play, so a later change to it reaches the
  // stream only at the next call of either.
  m_stream->SetVolume(m_volume * m_manager->GetSoundVolume());
}

void CSoundTrack::Play(bool loop) {
  m_loop = loop;
  m_stream->SetVolume(m_manager->GetSoundVolume() * m_volume);
  m_stream->Play();
}

void CSoundTrack::Stop() {
  m_stream->Stop();
  m_loop = false;
}

bool CSoundTrack::IsPlaying() const { return m_stream->IsPlaying(); }

}  // namespace OrvexFramework
