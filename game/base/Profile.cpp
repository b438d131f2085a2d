/*
 * Implements CProfile: it moves a player's volumes, window mode and cursor choice between the
 * profile and the running game when it is activated or deactivated, keeps the saved level state as
 * three text pieces, and writes the profile as a Lua block. When that block runs, it recreates the
 * profile through the game manager's profile manager and restores each value with the profile's
 * own setters.
 */
#include "game/base/Profile.h"

#include "game/base/GameServices.h"

#include "framework/AudioManager.h"
#include "framework/Engine.h"
#include "game/base/ProfileSaveText.h"

namespace {

const char* BoolText(bool value) { return value ? "true" : "false"; }

}  // namespace

CProfile::CProfile(const std::string& name, const ProfileGameSettings& game) : m_name(name) {
  CaptureSettings(game);
}

// Capture runs only on a real active-to-inactive change, and apply only on an inactive-to-active
// one; passing the current flag again returns before either.
void CProfile::SetActive(bool active, const ProfileGameSettings& game) {
  if (m_active && !active) CaptureSettings(game);
  if (active == m_active) return;
  m_active = active;
  if (active) ApplySettings();
}

void CProfile::SetLastLevelName(const std::string& name) {
  if (name != m_lastLevelName) m_lastLevelName = name;
}

void CProfile::SetStoryFinished(bool finished) {
  if (finished && m_lastLevelName.empty())
    m_lastLevelName = kStoryEndLevelName;
  else if (!finished && IsStoryFinished())
    m_lastLevelName.clear();
}

void CProfile::SetLastLevelStateDump(const std::string& scene, const std::string& panel,
                                     const std::string& tasks) {
  m_sceneState = scene;
  m_panelState = panel;
  m_taskState = tasks;
}

std::string CProfile::GetLastLevelStateDump(bool forSaving) const {
  if (forSaving) {
    // The caller wraps this text in single quotes, so this empty case becomes ('', '', ''), three
    // empty arguments.
    if (m_sceneState.empty()) return "', '', '";
    // Wrapped in the caller's quotes this reads '' .. ('scene'), ('panel'), ('tasks') .. '', so
    // the call still gets exactly three string arguments.
    return "'..\n(\n'" + EscapeForSaveFile(m_sceneState) + "'\n),\n(\n'" + EscapeForSaveFile(m_panelState) +
           "'\n),\n(\n'" + EscapeForSaveFile(m_taskState) + "'\n) ..'";
  }
  if (m_sceneState.empty()) return std::string();
  std::string out;
  // The pieces are joined with no separator. For example, "a;b" and "c;" give "a;\nbc;\n".
  for (const std::string* part : {&m_sceneState, &m_panelState, &m_taskState}) {
    for (char c : *part) {
      out += c;
      if (c == ';') out += '\n';
    }
  }
  return out;
}

void CProfile::CaptureSettings(const ProfileGameSettings& game) {
  if (AudioManager* audio = OrvexFramework::GetGlobalAudioManager()) {
    m_soundVolume = audio->GetSoundVolume();
    m_musicVolume = audio->GetMusicVolume();
  }
  m_fullScreen = game.fullScreen;
  m_customCursor = game.customCursor;
}

void CProfile::ApplySettings() const {
  if (AudioManager* audio = OrvexFramework::GetGlobalAudioManager()) {
    audio->SetSoundVolume(m_soundVolume);
    audio->SetMusicVolume(m_musicVolume, true);
  }
  // The application's full-screen mode and custom cursor follow the profile.
  if (OrvexFramework::CGameServices* app = OrvexFramework::GetGameServices())
    app->ApplyProfileSettings(m_fullScreen, m_customCursor);
}

std::string CProfile::GetSaveText() const {
  const std::string name = EscapeLuaLiteral(m_name);
  std::string text;
  // The name is escaped differently here because it sits in a Lua comment line, not in a literal.
  text += "\t\n\t-- Profile: '" + EscapeCommentText(m_name) +
          "' --------------------------------------------------------------\n";
  text += "\tdo\n";
  text += "\t\tlocal profileName = '" + name + "';\n";
  text += "\t\n";
  // If the file names a profile twice, the second block's assert fails and the whole run fails.
  text += "\t\tassert(GetGameManager():GetProfileManager():HasProfile(profileName) == false);\n";
  text += "\t\tlocal profileCreated = GetGameManager():GetProfileManager():AddNewProfile(profileName);\n";
  text += "\t\n";
  text += "\t\tif (profileCreated == true) then\n";
  text += "\t\t\tlocal profile = GetGameManager():GetProfileManager():GetProfile(profileName);\n";
  text += "\t\t\tprofile:SetSoundVolume(" + FormatSaveVolume(m_soundVolume) + ");\n";
  text += "\t\t\tprofile:SetMusicVolume(" + FormatSaveVolume(m_musicVolume) + ");\n";
  text += std::string("\t\t\tprofile:SetFullScreenModeEnabled(") + BoolText(m_fullScreen) + ");\n";
  text += std::string("\t\t\tprofile:SetCustomCursorEnabled(") + BoolText(m_customCursor) + ");\n";
  text += std::string("\t\t\tprofile:SetActive(") + BoolText(m_active) + ");\n";
  text += "\t\t\tprofile:SetLastLevelName('" + EscapeLuaLiteral(m_lastLevelName) + "');\n";
  text += "\t\t\tprofile:SetLastLevelStateDump('" + GetLastLevelStateDump(true) + "');\n";
  text += "\t\tend\n";
  text += "\tend\n";
  return text;
}
