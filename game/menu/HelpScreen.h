// The help screen: its script shows pages that explain how to play. Every
// button goes to the script's "HelpScreen_OnButtonPress" (which turns the
// pages and closes the screen) and to the listener, if there is one (a
// level hears the help screen's buttons this way).
#pragma once
#include <string>

#include "framework/QuestionListener.h"
#include "game/screens/ScriptedScreen.h"

class CHelpScreen : public CScriptedScreen<CHelpScreen>, public OrvexFramework::CQuestionListener {
 public:
  static constexpr const char* kScriptVariable = "helpScreen";
  static constexpr const char* kScriptPath = "data/Scripts/Screens/HelpScreen.lua";

  // The listener is not owned and may be null. The screen fades in.
  CHelpScreen(const std::string& name, OrvexFramework::CQuestionListener* listener);

  // The button sound, the script's "HelpScreen_OnButtonPress"(name), then
  // the listener's OnInput(this screen's name, name).
  void ButtonPress(const std::string& name) override;
  // Closing, it leaves the screen stack at once, as the other screens do:
  // the screen beneath is in front while it fades out, and a click where
  // it has nothing (its opener, say) is that screen's.
  void ScreenDestroy() override;

  OrvexFramework::CQuestionListener* GetListener() const { return m_listener; }
  bool LetGoOfListener(const OrvexFramework::CQuestionListener* listener) override {
    return LetGo(m_listener, listener);
  }

 private:
  OrvexFramework::CQuestionListener* m_listener;
};
