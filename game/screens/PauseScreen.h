// The screen shown while the game is paused because the window lost the
// focus. Any key or mouse button pressed while it is up closes it and tells
// the listener (the application) OnAnswer("PauseScreen", true). Its own
// buttons, if its script makes any, only click.
#pragma once

#include "game/screens/ScriptedScreen.h"

namespace OrvexFramework {
class CQuestionListener;
}

class CPauseScreen : public CScriptedScreen<CPauseScreen> {
 public:
  static constexpr const char* kScreenName = "PauseScreen";
  static constexpr const char* kScriptVariable = "pauseScreen";
  static constexpr const char* kScriptPath = "data/Scripts/Screens/PauseScreen.lua";

  // The listener is not owned and may be null. The screen fades in.
  explicit CPauseScreen(OrvexFramework::CQuestionListener* listener);

  // The template's update; then a key or button pressed in this frame
  // closes the screen once, telling the listener first.
  void Update(float dt) override;

  OrvexFramework::CQuestionListener* GetListener() const { return m_listener; }

 private:
  OrvexFramework::CQuestionListener* m_listener;
};
