// The menu opened during a level or a mini-game: the options screen, the
// question whether to go back to the main menu (captioned "INGAME_EXIT",
// asking "Q_QUIT_TO_MENU"), and going back to the game.
// A press of Escape closes it (each press counts once, whatever its
// length). Losing the window focus over it opens the pause screen.
#pragma once
#include <string>

#include "framework/QuestionListener.h"
#include "game/screens/ScriptedScreen.h"

class InGameMenuSceen : public CScriptedScreen<InGameMenuSceen>, public OrvexFramework::CQuestionListener {
 public:
  static constexpr const char* kScriptVariable = "ingameMenuSceen";
  static constexpr const char* kScriptPath = "data/Scripts/Screens/InGameMenuScreen.lua";
  static constexpr const char* kQuitQuestionId = "MSG_QUIT_CONFIRMATION";

  // The creator (may be null) hears OnAnswer("MSG_QUIT_CONFIRMATION", true)
  // when the player chose to quit.
  InGameMenuSceen(const std::string& name, OrvexFramework::CQuestionListener* creator);

  void Update(float dt) override;
  // The button sound; "MSG_OPTIONS" opens the options, "MSG_EXIT" asks
  // whether to quit, every other name closes the menu. Nothing while
  // another screen (its options, its question, the pause screen) lies over
  // the menu: those hold the menu as their creator.
  void ButtonPress(const std::string& name) override;
  bool CanPauseOnFocusLoss() override { return true; }
  // The quit question answered yes: the creator is told, the menu closes.
  void OnAnswer(const std::string& id, bool yes) override;

  float GetElapsed() const { return m_elapsed; }

 private:
  // Another screen lies above this one on the screen stack.
  bool IsCovered() const;
  void Close();

  float m_elapsed = 0.0f;
  OrvexFramework::CQuestionListener* m_creator;
};
