// All of the game's sound: named sound-effect tracks (loaded whole) and
// named music tracks (streamed, cross-faded), a global sound volume and a
// global music volume, and the music track playing now.
//
// Without an audio device every operation except OpenDevice, SetDevice and
// the volume setters and getters returns at once doing nothing; AddSound
// and AddMusic then answer true and the finders answer none. That is how
// the game runs without a sound card. It follows from one rule: tracks are
// made only on a device, and the device changes only while there is no
// track, so a manager without a device holds no track to act on. Names are
// compared exactly.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "framework/MusicTrack.h"
#include "framework/SoundTrack.h"
#include "platform/Audio.h"

class AudioManager {
 public:
  // Sound volume 1.0, music volume 0.8, no device. Connects the screens'
  // window sound to PlaySound(name, false) of the engine's audio manager.
  AudioManager();
  ~AudioManager();  // ReleaseAll, then the device goes
  AudioManager(const AudioManager&) = delete;
  AudioManager& operator=(const AudioManager&) = delete;

  // Opens the default output with "global=false" (silent while the window
  // has no focus). True when a device is held afterwards.
  bool OpenDevice();
  // Holds the given device instead (a manual output for runs whose audio
  // time follows a fixed frame time). Only while no track exists.
  bool SetDevice(plat::AudioDevicePtr device);
  // The device, for sounds outside the manager such as a movie soundtrack.
  const plat::AudioDevicePtr& GetDevice() const { return m_device; }

  // Adds a track of that name made from the file (format from its content)
  // with the track volume given. A name may be added several times. False
  // when the file cannot be opened or decoded (nothing is added).
  bool AddSound(const std::string& name, const std::string& file, float volume);
  bool AddMusic(const std::string& name, const std::string& file, float volume);
  // The first track of that name, or none.
  OrvexFramework::CSoundTrack* FindSound(const std::string& name) const;
  OrvexFramework::CMusicTrack* FindMusic(const std::string& name) const;

  // Plays every sound track of that name (see CSoundTrack::Play).
  void PlaySound(const std::string& name, bool loop);
  // Fades the current music out and the music track of that name in, which
  // becomes the current music (several tracks of one name take their turn,
  // so the last one plays). Naming the current track leaves it playing.
  void PlayMusic(const std::string& name, bool fade);
  // Fades every music track of that name out; when the current music is
  // among them, there is no current music any more.
  void StopMusic(const std::string& name, bool fade);
  // Stops every sound track and clears its loop flag.
  void StopAllSounds();
  // Stops and deletes every track of that name.
  void RemoveSound(const std::string& name);
  void RemoveMusic(const std::string& name);

  // Once per frame: every music track, then every looping sound track.
  void Update(float dt);

  // Clamped to [0, 1]. Playing sound streams keep their volume until their
  // next Play or SetVolume; music tracks move to the new level in their
  // updates, the current one with or without fade as given.
  void SetSoundVolume(float volume);
  void SetMusicVolume(float volume, bool fade);
  float GetSoundVolume() const { return m_soundVolume; }
  float GetMusicVolume() const { return m_musicVolume; }

  OrvexFramework::CMusicTrack* GetCurrentMusic() const { return m_currentMusic; }

  // Stops and deletes every track.
  void ReleaseAll();

 private:
  plat::AudioDevicePtr m_device;
  std::vector<std::unique_ptr<OrvexFramework::CSoundTrack>> m_sounds;
  std::vector<std::unique_ptr<OrvexFramework::CMusicTrack>> m_music;
  float m_soundVolume = 1.0f;
  float m_musicVolume = 0.8f;
  OrvexFramework::CMusicTrack* m_currentMusic = nullptr;  // one of m_music
};

// Opens a file as a sample source and a sound on the device, loaded whole
// or streamed. Null when the file cannot be opened or decoded.
plat::AudioSoundPtr OpenSoundFile(const plat::AudioDevicePtr& device, const std::string& file,
                                  bool streamed);
