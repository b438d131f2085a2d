// A player profile: a named player with his own settings (sound and music
// volume, full screen, custom cursor), the saved state of the last level
// he played. A player who has played the story to its end has the last
// level name kStoryEndLevelName and no saved state. Activating a profile
// pushes its settings into the running game; deactivating it first takes
// the game's settings back into it.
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
  // The flag alone, nothing captured and nothing applied: what a save
  // file's run does (its calls only record; CProfileManager::IsReadingFile).
  void RecordActive(bool active) { m_active = active; }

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
  // The three pieces of the saved level's state, always set together: the
  // scene's state table, the game panel's cubes and tools, the tasks (Lua
  // texts; see LevelStateDump.h). An empty scene piece means no saved state.
  void SetLastLevelStateDump(const std::string& scene, const std::string& panel, const std::string& tasks);
  bool HasLastLevelState() const { return !m_sceneState.empty(); }
  const std::string& GetSavedSceneState() const { return m_sceneState; }
  const std::string& GetSavedPanelState() const { return m_panelState; }
  const std::string& GetSavedTaskState() const { return m_taskState; }
  // With forSaving: the three pieces as a Lua argument list for the save
  // file (three empty literals without a saved state). Without: the pieces
  // one after the other with a line break after every ';', or the empty
  // text without a saved state.
  std::string GetLastLevelStateDump(bool forSaving) const;
  // The saved level could not be continued in this run (it is never
  // written to the file): the menu's next "Play" starts a new game.
  void SetSavedLevelUnusable(bool unusable) { m_savedLevelUnusable = unusable; }
  bool IsSavedLevelUnusable() const { return m_savedLevelUnusable; }
  // Forgets the saved state: the menu's new start does this.
  void ClearLastLevelStateDumpStart() { m_sceneState.clear(); }

  // The last level name of a player who has played the story to its end:
  // the menu shows the story done and "Play" asks before it starts the
  // story again. It names no scene.
  static constexpr const char* kStoryEndLevelName = "TheEnd";
  bool IsStoryFinished() const { return m_lastLevelName == kStoryEndLevelName; }
  // Files of an earlier version note a finished story on a line of its own,
  // after the level name and its state: true records the end as the level
  // name when the profile names no level (a saved level is the player's
  // progress and stays), false forgets a recorded end.
  void SetStoryFinished(bool finished);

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
  bool m_savedLevelUnusable = false;
  std::string m_sceneState;
  std::string m_panelState;
  std::string m_taskState;
  float m_musicVolume = 0.4f;
  float m_soundVolume = 0.4f;
  bool m_fullScreen = true;
  bool m_customCursor = true;
};
