/*
 * The main menu screen: the constructor attaches the script, binds the P key to the "SelectPlayer"
 * button, shows the screen at zero opacity, enables exit requests, starts the menu music and stops
 * the app running while inactive. ButtonPress turns button names into child screens or the exit
 * request, and "Play" goes through OnAnswer, which destroys the menu and hands the level name to
 * the script's "StartLevel". The destructor purges the loaded resource groups before telling the
 * script.
 */
#include "src/Screens/Menu/MenuScreen.h"

#include "engine/kes.h"
#include "engine/kesResourceManager.h"
#include "framework/AudioManager.h"
#include "framework/Engine.h"
#include "framework/script/ScriptCalls.h"
#include "src/Base/GameApp.h"
#include "src/Base/ProfileManager.h"
#include "src/Screens/Menu/CreditsScreen.h"
#include "src/Screens/Menu/HelpScreen.h"
#include "src/Screens/Menu/OptionsScreen2.h"
#include "src/Screens/Menu/PlayersScreen.h"

namespace {

constexpr const char* kPlayersScreenName = "PlayersScreen";
constexpr float kOptionsLayer = 15000.0f, kOptionsDepth = 50000.0f;
constexpr float kPlayersLayer = 10.0f;
constexpr float kHelpLayer = 15.0f, kHelpDepth = 70000.0f;
constexpr float kCreditsLayer = 15.0f, kCreditsDepth = 70000.0f;

}  // namespace

CMenuScreen::CMenuScreen(const std::string& name)
    : CScriptedScreen<CMenuScreen>(name, kScriptVariable, kScriptPath, 0.0f, 1.0f) {
  AttachScriptAndPlace();
  m_elapsed = 0.0f;
  AddHotKey(KESK_P, "SelectPlayer");
  SetOpacity(0.0f);
  ScreenShow();
  OrvexFramework::GameApp::EnableExitRequests();
  OrvexFramework::CEngine* engine = OrvexFramework::GetGlobalEngine();
  if (AudioManager* audio = engine ? engine->GetAudioManager() : nullptr) audio->PlayMusic(kMusic, true);
  if (OrvexFramework::GameApp* app = OrvexFramework::GetGameApp()) app->SetRunWhenInactive(false);
}

CMenuScreen::~CMenuScreen() {
  OrvexFramework::CEngine* engine = OrvexFramework::GetGlobalEngine();
  if (kesResourceManager* resources = engine ? engine->GetResourceManager() : nullptr) {
    // Both bounds are inclusive, so every group from kFirstLoadedGroup through kLastLoadedGroup is
    // purged.
    for (int group = kFirstLoadedGroup; group <= kLastLoadedGroup; ++group) resources->Purge(group);
  }
  CScriptManager::GetInstance()->CallFunction("OnMenuDestroy");
}

void CMenuScreen::Update(float dt) {
  CScriptedScreen<CMenuScreen>::Update(dt);
  m_elapsed += dt;
  // Checked on each update: once more than kPlayersDelay seconds have passed with no current
  // profile, the players screen is requested through the same path as the P hotkey.
  if (!CProfileManager::GetInstance()->GetCurrentProfile() && m_elapsed > kPlayersDelay)
    ButtonPress("SelectPlayer");
}

void CMenuScreen::OpenPlayersScreen() {
  // The players screen is mandatory only when no profile is chosen yet.
  const bool mandatory = !CProfileManager::GetInstance()->GetCurrentProfile();
  auto* players = new PlayersScreen(kPlayersScreenName, this, mandatory);
  players->SetLayer(kPlayersLayer);
}

void CMenuScreen::ButtonPress(const std::string& name) {
  CScriptedScreen<CMenuScreen>::ButtonPress(name);
  // The base class handles the press first; once the screen is closing, none of the actions below
  // run.
  if (IsClosing()) return;
  CProfileManager* profiles = CProfileManager::GetInstance();
  if (name == "Play") {
    // With no players at all, Play does nothing.
    if (!profiles->HasProfiles()) return;
    CPointer<CProfile> profile = profiles->GetCurrentProfile();
    // Players but none chosen: the player chooses first, instead of a
    // level starting for nobody.
    if (!profile) {
      OpenPlayersScreen();
      return;
    }
    // Continue only when the profile remembers a level; an empty last level name starts anew.
    OnAnswer(kContinueId, !profile->GetLastLevelName().empty());
  } else if (name == "Options") {
    auto* options = new OptionsScreen2(OptionsScreen2::kScriptPath, this);
    options->SetLayer(kOptionsLayer);
    options->SetZ(kOptionsDepth);
  } else if (name == "SelectPlayer") {
    OpenPlayersScreen();
  } else if (name == "Help") {
    auto* help = new CHelpScreen("Help", nullptr);
    help->SetLayer(kHelpLayer);
    help->SetZ(kHelpDepth);
  } else if (name == "Credits") {
    auto* credits = new CreditsScreen("Credits");
    credits->SetLayer(kCreditsLayer);
    credits->SetZ(kCreditsDepth);
  } else if (name == "Exit") {
    if (OrvexFramework::GameApp* app = OrvexFramework::GetGameApp()) {
      app->SetAskBeforeExit(true);
      app->ExitRequested();
    }
  }
}

void CMenuScreen::ButtonMouseOver(const std::string& name) {
  CScriptManager::GetInstance()->CallFunction("OnHighlightButton", name);
}

void CMenuScreen::OnInput(const std::string& id, const std::string& value) {
  // Only an OK from the players screen refreshes the shown profile name; other ids and values are
  // ignored.
  if (id == kPlayersScreenName && value == "MSG_OK")
    CScriptManager::GetInstance()->CallFunction("OnUpdateCurrentProfileName");
}

void CMenuScreen::OnAnswer(const std::string& id, bool continueLevel) {
  if (id != kContinueId) return;
  CPointer<CProfile> profile = CProfileManager::GetInstance()->GetCurrentProfile();
  if (!profile) return;
  // Starting anew clears the remembered level and its saved state start, so "StartLevel" below
  // receives an empty name and false.
  if (!continueLevel) {
    profile->SetLastLevelName("");
    profile->ClearLastLevelStateDumpStart();
  }
  ScreenDestroy();
  Go();
  CallScriptFunction<void>("StartLevel", profile->GetLastLevelName(), continueLevel);
}
