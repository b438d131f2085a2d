// The screen on which a comic scene plays. Its script draws the comic's
// panels and the speech text; the class hangs the characters on the screen,
// runs the scene's first step at once and a further step on a key or click
// at least half a second after the previous step, or by itself after 20
// seconds without one. After every step it tells its listener whether the
// scene goes on; the step that runs the last actions also closes it.
#pragma once
#include <cstdint>
#include <string>

#include "game/screens/ScriptedScreen.h"

namespace OrvexFramework {
class CQuestionListener;
}

class CComicScreen : public CScriptedScreen<CComicScreen> {
 public:
  static constexpr const char* kScreenName = "ComicScreen";
  static constexpr const char* kScriptVariable = "comicScreen";
  static constexpr const char* kScriptPath = "data/Scripts/Comics/comicScreen.lua";
  // What the listener hears after a step, with the screen's name as the id.
  static constexpr const char* kNextActionMessage = "COMIC_SWITCH_TO_NEXT_ACTION";
  static constexpr const char* kClosedMessage = "COMIC_CLOSED";
  // Seconds: input counts only this long after the previous step; without
  // input the scene steps by itself after the longer time.
  static constexpr float kMinStepInterval = 0.5f;
  static constexpr float kIdleStepInterval = 20.0f;

  // Plays the recorded scene of that name (an unknown one plays nothing and
  // closes at the first due step). The listener is not owned and may be
  // null. The screen fades in with the window sound.
  CComicScreen(const std::string& sceneName, OrvexFramework::CQuestionListener* listener);
  // The characters are let go before the screen's script frees its content.
  ~CComicScreen() override;

  // The template's update, then the step rule.
  void Update(float dt) override;
  // The application's pause screen may open over a comic.
  bool CanPauseOnFocusLoss() override { return true; }

  // The script's "SetComicText"(text, colour as "0x" and eight upper-case
  // hexadecimal digits, the speaker's x on the screen, so that the speech
  // panel can point at the one who speaks).
  void SetComicText(const std::string& text, uint32_t colour, float speakerX);

  float GetElapsed() const { return m_elapsed; }
  OrvexFramework::CQuestionListener* GetListener() const { return m_listener; }
  // The listener (the level the comic plays over) is going away: the
  // comic tells nobody about its steps from now on.
  bool LetGoOfListener(const OrvexFramework::CQuestionListener* listener) override {
    return LetGo(m_listener, listener);
  }
  // The elapsed time of the last step, shared by every comic screen.
  static float GetLastStepTime() { return s_lastStep; }

 private:
  float m_elapsed = 0.0f;
  OrvexFramework::CQuestionListener* m_listener;
  static inline float s_lastStep = 0.0f;
};
