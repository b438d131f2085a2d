/*
 * Keeps sound and music tracks as owned entries in two vectors, found by a linear scan that
 * compares names exactly, so several tracks may share a name and calls act on each match. Tracks
 * are made only while a device is held, and SetDevice refuses while any track exists.
 * m_currentMusic points into m_music and is cleared before its track can be erased. The
 * constructor connects screen sounds to whichever manager the global engine holds, not necessarily
 * this one.
 */
#include "framework/AudioManager.h"

#include <algorithm>

#include "framework/Engine.h"
#include "framework/ScreenEntity.h"

using OrvexFramework::CMusicTrack;
using OrvexFramework::CSoundTrack;

namespace {

// The screens' window sound, played once through the engine's audio
// manager (nothing while there is none).
void PlayScreenSound(const std::string& name) {
  if (AudioManager* audio = OrvexFramework::GetGlobalAudioManager()) audio->PlaySound(name, false);
}

}  // namespace

plat::AudioSoundPtr OpenSoundFile(const plat::AudioDevicePtr& device, const std::string& file,
                                  bool streamed) {
  // Without a device the file is never opened and the result is null.
  if (!device) return nullptr;
  return device->OpenSound(plat::OpenAudioSource(file), streamed);
}

AudioManager::AudioManager() { OrvexFramework::SetScreenSoundHook(&PlayScreenSound); }

AudioManager::~AudioManager() {
  // Tracks are deleted while the device they were opened on is still held, and only then is the
  // device reset.
  ReleaseAll();
  m_device.reset();
}

bool AudioManager::OpenDevice() {
  if (!m_device) m_device = plat::OpenAudioDevice("global=false");
  return m_device != nullptr;
}

bool AudioManager::SetDevice(plat::AudioDevicePtr device) {
  // Each existing track was opened on the current device, so swapping it is refused while any
  // track remains.
  if (!m_sounds.empty() || !m_music.empty()) return false;
  m_device = std::move(device);
  return true;
}

// Without a device no track is made: the manager then holds none, and every
// operation on tracks finds nothing to do.
bool AudioManager::AddSound(const std::string& name, const std::string& file, float volume) {
  if (!m_device) return true;
  plat::AudioSoundPtr stream = OpenSoundFile(m_device, file, false);
  if (!stream) return false;
  m_sounds.push_back(std::make_unique<CSoundTrack>(this, name, std::move(stream)));
  m_sounds.back()->SetVolume(volume);
  return true;
}

bool AudioManager::AddMusic(const std::string& name, const std::string& file, float volume) {
  if (!m_device) return true;
  plat::AudioSoundPtr stream = OpenSoundFile(m_device, file, true);
  if (!stream) return false;
  m_music.push_back(std::make_unique<CMusicTrack>(this, name, std::move(stream)));
  m_music.back()->SetVolume(volume);
  return true;
}

CSoundTrack* AudioManager::FindSound(const std::string& name) const {
  for (const auto& t : m_sounds)
    if (t->GetName() == name) return t.get();
  return nullptr;
}

CMusicTrack* AudioManager::FindMusic(const std::string& name) const {
  for (const auto& t : m_music)
    if (t->GetName() == name) return t.get();
  return nullptr;
}

void AudioManager::PlaySound(const std::string& name, bool loop) {
  for (const auto& t : m_sounds)
    if (t->GetName() == name) t->Play(loop);
}

void AudioManager::PlayMusic(const std::string& name, bool fade) {
  // With several matches each one in turn stops the previous current track. Example: current C and
  // two tracks A and B named "x": C stops and A plays, then A stops and B plays, and B is left as
  // the current music.
  for (const auto& t : m_music) {
    if (t->GetName() != name) continue;
    if (m_currentMusic) {
      m_currentMusic->SetFade(fade);
      m_currentMusic->Stop();
    }
    t->SetFade(fade);
    t->Play();
    m_currentMusic = t.get();
  }
}

void AudioManager::StopMusic(const std::string& name, bool fade) {
  for (const auto& t : m_music) {
    if (t->GetName() != name) continue;
    t->SetFade(fade);
    t->Stop();
    // Clearing the pointer keeps a later PlayMusic from stopping this track again and makes
    // GetCurrentMusic report none.
    if (t.get() == m_currentMusic) m_currentMusic = nullptr;
  }
}

void AudioManager::StopAllSounds() {
  for (const auto& t : m_sounds) t->Stop();
}

void AudioManager::RemoveSound(const std::string& name) {
  // Each track stops its stream before it is freed.
  m_sounds.erase(std::remove_if(m_sounds.begin(), m_sounds.end(),
                                [&](const auto& t) { return t->GetName() == name; }),
                 m_sounds.end());
}

void AudioManager::RemoveMusic(const std::string& name) {
  // The pointer is cleared before the erase, so it never refers to a freed track.
  if (m_currentMusic && m_currentMusic->GetName() == name) m_currentMusic = nullptr;
  m_music.erase(std::remove_if(m_music.begin(), m_music.end(),
                               [&](const auto& t) { return t->GetName() == name; }),
                m_music.end());
}

void AudioManager::Update(float dt) {
  for (const auto& t : m_music) t->Update(dt);
  // Sound tracks that are not looping get no update.
  for (const auto& t : m_sounds)
    if (t->IsLooping()) t->Update(dt);
}

// For example, 1.5 is stored as 1.0 and -0.2 as 0.0.
void AudioManager::SetSoundVolume(float volume) { m_soundVolume = std::clamp(volume, 0.0f, 1.0f); }

void AudioManager::SetMusicVolume(float volume, bool fade) {
  m_musicVolume = std::clamp(volume, 0.0f, 1.0f);
  if (m_currentMusic) m_currentMusic->SetFade(fade);
}

void AudioManager::ReleaseAll() {
  for (const auto& t : m_sounds) t->Stop();
  // The pointer is cleared before the vectors empty, so it never points at a freed track.
  m_currentMusic = nullptr;
  m_sounds.clear();
  m_music.clear();
}
