// A player profile: a named player with his own settings (sound and music
// volume, full screen, custom cursor) and the saved state of the last level
// he played. Activating a profile pushes its settings into the running
// game; deactivating it first takes the game's settings back into it.
#pragma once
#include <string>

#include "timer/RefCounted.h"

// The running game's settings that a profile takes over when it captures
// them and that only its caller can read: whether the engine runs full
// screen and the game's custom-cursor choice. The profile manager reads
// them and hands them to its profiles; a profile never asks the manager.
struct ProfileGameSettings {
  bool fullScreen = true;
  bool customCursor = true;
};

class CProfile : public RefCounted {
 public:
  // The defaults below, then CaptureSettings: a new profile starts with the
  // settings the game has at this moment.
  CProfile(const std::string& name, const ProfileGameSettings& game);

  const std::string& GetName() const { return m_name; }
  bool IsActive() const { return m_active; }
  // Deactivating an active profile captures the game's settings first;
  // activating an inactive one applies the profile's settings. The same
  // flag again changes nothing. game: the settings to capture.
  void SetActive(bool active, const ProfileGameSettings& game);

  void SetSoundVolume(float volume) { m_soundVolume = volume; }
  float GetSoundVolume() const { return m_soundVolume; }
  void SetMusicVolume(float volume) { m_musicVolume = volume; }
  float GetMusicVolume() const { return m_musicVolume; }
  void SetFullScreenModeEnabled(bool enabled) { m_fullScreen = enabled; }
  bool IsFullScreenModeEnabled() const { return m_fullScreen; }
  void SetCustomCursorEnabled(bool enabled) { m_customCursor = enabled; }
  bool IsCustomCursorEnabled() const { return m_customCursor; }

  void SetLastLevelName(const std::string& name);
  const std::string& GetLastLevelName() const { return m_lastLevelName; }
  // The three parts of the level-state dump are always set together.
  void SetLastLevelStateDump(const std::string& part1, const std::string& part2, const std::string& part3);
  // With forSaving: the three parts as a Lua argument list for the save
  // file (three empty literals when part 1 is empty). Without: the parts one
  // after the other with a line break after every ';', or the empty text
  // when part 1 is empty.
  std::string GetLastLevelStateDump(bool forSaving) const;
  // Empties part 1 only, which is enough for the dump to count as empty:
  // the menu's new start forgets the saved level this way.
  void ClearLastLevelStateDumpStart() { m_dumpPart1.clear(); }

  // The game's settings into the profile: the audio manager's volumes and
  // the full-screen state and custom-cursor choice given. Without an audio
  // manager the volumes stay.
  void CaptureSettings(const ProfileGameSettings& game);
  // The profile's volumes into the audio manager (music with fade).
  void ApplySettings() const;

  // This profile's block of the save file.
  std::string GetSaveText() const;

 private:
  std::string m_name;
  bool m_active = false;
  std::string m_lastLevelName;
  std::string m_dumpPart1;
  std::string m_dumpPart3;
  std::string m_dumpPart2;
  float m_musicVolume = 0.4f;
  float m_soundVolume = 0.4f;
  bool m_fullScreen = true;
  bool m_customCursor = true;
};
