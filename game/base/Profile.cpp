#include "game/base/Profile.h"

#include "game/base/GameApp.h"

#include "framework/AudioManager.h"
#include "framework/Engine.h"
#include "game/base/ProfileSaveText.h"

namespace {

const char* BoolText(bool value) { return value ? "true" : "false"; }

}  // namespace

CProfile::CProfile(const std::string& name, const ProfileGameSettings& game) : m_name(name) {
  CaptureSettings(game);
}

void CProfile::SetActive(bool active, const ProfileGameSettings& game) {
  if (m_active && !active) CaptureSettings(game);
  if (active == m_active) return;
  m_active = active;
  if (active) ApplySettings();
}

void CProfile::SetLastLevelName(const std::string& name) {
  if (name != m_lastLevelName) m_lastLevelName = name;
}

void CProfile::SetLastLevelStateDump(const std::string& part1, const std::string& part2,
                                     const std::string& part3) {
  m_dumpPart1 = part1;
  m_dumpPart2 = part2;
  m_dumpPart3 = part3;
}

std::string CProfile::GetLastLevelStateDump(bool forSaving) const {
  if (forSaving) {
    if (m_dumpPart1.empty()) return "', '', '";
    return "'..\n(\n'" + EscapeForSaveFile(m_dumpPart1) + "'\n),\n(\n'" + EscapeForSaveFile(m_dumpPart2) +
           "'\n),\n(\n'" + EscapeForSaveFile(m_dumpPart3) + "'\n) ..'";
  }
  if (m_dumpPart1.empty()) return std::string();
  std::string out;
  for (const std::string* part : {&m_dumpPart1, &m_dumpPart2, &m_dumpPart3}) {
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
  if (OrvexFramework::GameApp* app = OrvexFramework::GetGameApp())
    app->ApplyProfileSettings(m_fullScreen, m_customCursor);
}

std::string CProfile::GetSaveText() const {
  const std::string name = EscapeLuaLiteral(m_name);
  std::string text;
  text += "\t\n\t-- Profile: '" + EscapeCommentText(m_name) +
          "' --------------------------------------------------------------\n";
  text += "\tdo\n";
  text += "\t\tlocal profileName = '" + name + "';\n";
  text += "\t\n";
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
