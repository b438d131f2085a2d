// A message that any left click closes: a scripted dialog whose window is
// laid out by its script around the screen centre and moved to the place
// given. A click anywhere (its own buttons included) answers yes 0.2 s
// later. Losing the window focus over it opens the pause screen.
#pragma once
#include <string>

#include "game/screens/ScriptedDialog.h"

class CInfoScreen : public ScriptedDialog {
 public:
  static constexpr const char* kScreenName = "InfoScreen";
  static constexpr const char* kScriptPath = "data/Scripts/Screens/InfoScreen.lua";

  // The dialog with an empty caption and the text as its question, placed
  // so that the window's centre is at (x, y).
  CInfoScreen(float x, float y, const std::string& text, OrvexFramework::CQuestionListener* listener);

  // The dialog's update; a left click in this frame presses "YES" unless
  // the screen is closing.
  void Update(float dt) override;
  bool CanPauseOnFocusLoss() override { return true; }
};
