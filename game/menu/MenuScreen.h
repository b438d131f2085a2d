// The main menu: a scripted screen whose script draws the menu and its
// buttons. It starts the game for the current player (through the script's
// "StartLevel"), opens the options, players, help and credits screens and
// asks before quitting. From the first menu on, closing the window goes
// through the application's exit handling. Without a current player it
// opens the players screen by itself 0.75 s after it was made; P opens it
// at any time the menu is in front. After the story's ending "Play" asks
// whether to start the story again. Its destruction frees the resource
// groups that the loading screen loaded, sparing the pictures that living
// entities still draw with: "Play" starts the first level while the menu
// fades out, and what that level (or a dialog) took meanwhile must stay.
#pragma once
#include <string>

#include "framework/QuestionListener.h"
#include "game/screens/ScriptedScreen.h"

class CMenuScreen : public CScriptedScreen<CMenuScreen>, public OrvexFramework::CQuestionListener {
 public:
  static constexpr const char* kScriptVariable = "mainMenuScreen";
  static constexpr const char* kScriptPath = "data/Scripts/Screens/MainMenu.lua";
  static constexpr const char* kMusic = "music3";
  // The players screen opens by itself this long after the menu was made
  // while no player is current.
  static constexpr float kPlayersDelay = 0.75f;
  // The loading screen's resource groups, freed with the menu.
  static constexpr int kFirstLoadedGroup = 254;
  static constexpr int kLastLoadedGroup = 257;
  static constexpr const char* kContinueId = "CONT";
  // The question "Play" asks once the player has finished the story and
  // plays no level.
  static constexpr const char* kRestartId = "MENU_RESTART_STORY";
  static constexpr const char* kQuestionScript = "data/Scripts/Screens/DialogScreen.lua";

  // The script and its content, then the P key, the fade-in, exit requests
  // on, the menu music with a cross-fade and no running while inactive.
  explicit CMenuScreen(const std::string& name);
  // Frees the loaded groups (but what other entities draw with), calls
  // "OnMenuDestroy", then the template's end.
  ~CMenuScreen() override;

  void Update(float dt) override;
  // The button sound; then, unless the menu is closing, "Play", "Options",
  // "SelectPlayer", "Help", "Credits" or "Exit".
  void ButtonPress(const std::string& name) override;
  // The script's "OnHighlightButton"(name); no sound, no cursor change.
  void ButtonMouseOver(const std::string& name) override;
  // The players screen closed with "MSG_OK": "OnUpdateCurrentProfileName".
  void OnInput(const std::string& id, const std::string& value) override;
  // "CONT": the menu fades out and the script's "StartLevel" starts the
  // level (continue false forgets the saved level first). "Yes" to the
  // restart question: a new game, as "CONT" without continuing.
  void OnAnswer(const std::string& id, bool continueLevel) override;

  float GetElapsed() const { return m_elapsed; }
  // A message over the menu (string-table keys), closed by its OK button.
  void ShowMessage(const std::string& captionKey, const std::string& textKey);
  static constexpr const char* kMessageId = "MSG_MENU_MESSAGE";

 private:
  void OpenPlayersScreen();

  float m_elapsed = 0.0f;
};
