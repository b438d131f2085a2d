// The story's ending: a scripted screen over the main menu that shows the
// lighthouse lit and "The End". A click (from a second after it opened) or
// the end of its time closes it and rolls the credits once; when they have
// passed, the menu is in front again.
#pragma once
#include <string>

#include "game/screens/ScriptedScreen.h"

class CEndingScreen : public CScriptedScreen<CEndingScreen> {
 public:
  static constexpr const char* kScreenName = "EndingScreen";
  static constexpr const char* kScriptVariable = "endingScreen";
  static constexpr const char* kScriptPath = "data/Scripts/Screens/EndingScreen.lua";
  // Seconds: clicks count from the first; the credits follow by themselves
  // after the second.
  static constexpr float kFirstClick = 1.0f;
  static constexpr float kShowSeconds = 10.0f;
  // Where the credits that follow stand among the screens.
  static constexpr float kCreditsLayer = 15.0f, kCreditsDepth = 70000.0f;

  // The script and its content; the screen fades in with the window sound.
  CEndingScreen();

  void Update(float dt) override;
  // Any button from kFirstClick on: the credits roll.
  void ButtonPress(const std::string& name) override;

  float GetElapsed() const { return m_elapsed; }

 private:
  // Once: the credits roll once and this screen leaves the stack.
  void RollCredits();

  float m_elapsed = 0.0f;
};
