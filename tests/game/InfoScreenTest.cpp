// The info screen in the running program: placed by its offset from the
// screen centre, closed by a left click anywhere with a yes answer 0.2 s
// later, and a screen that focus loss may pause.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/screens/InfoScreen.h"
#include "support/ProgramHarness.h"
#include "support/QuestionListenerTestSupport.h"

using gametest::RecordingListener;
using programtest::Result;
using programtest::Scenario;

namespace {

const char kInfoScript[] = R"(
function OnCreateContent() Log("OnCreateContent") end
function OnSetCaptionText(text) Log("OnSetCaptionText [" .. text .. "]") end
function OnSetQuestionText(text) Log("OnSetQuestionText [" .. text .. "]") end
function OnUpdate(dt) end
function OnFreeContent() Log("OnFreeContent") end
)";

TEST(InfoScreenTest, ALeftClickAnywhereAnswersYesAFifthOfASecondLaterAndTheScreenLeavesTheStack) {
  RecordingListener listener;
  CInfoScreen* info = nullptr;
  float x = 0.0f, y = 0.0f;
  bool pausable = false;
  size_t beforeDelay = 99, afterDelay = 0;
  bool onTopBefore = false, onTopAfter = true;
  Scenario s;
  s.Base("tests/game/fixtures/minimal").WithoutFirstScreen().FrameLimit(30);
  s.WriteFile("data/Scripts/Screens/InfoScreen.lua", kInfoScript);
  s.Call(1, [&] {
    info = new CInfoScreen(300.0f, 200.0f, "Hello", &listener);
    x = info->GetX();
    y = info->GetY();
    pausable = info->CanPauseOnFocusLoss();
  });
  // Frames of 20 ms: the answer waits ten frames after the click's frame.
  s.MouseButton(5, 900, 700, SDL_BUTTON_LEFT, true);
  s.MouseButton(6, 900, 700, SDL_BUTTON_LEFT, false);
  s.Call(13, [&] {
    beforeDelay = listener.answers.size();
    onTopBefore = Scenario::ScreenOnTop("InfoScreen")();
  });
  s.Call(20, [&] {
    afterDelay = listener.answers.size();
    onTopAfter = Scenario::ScreenOnTop("InfoScreen")();
  });
  const Result r = s.Run();
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_FLOAT_EQ(x, 300.0f - 512.0f);
  EXPECT_FLOAT_EQ(y, 200.0f - 384.0f);
  EXPECT_TRUE(pausable);
  EXPECT_EQ(beforeDelay, 0u);
  EXPECT_TRUE(onTopBefore);
  EXPECT_EQ(afterDelay, 1u);
  EXPECT_FALSE(onTopAfter);
  EXPECT_EQ(listener.answers, std::vector<std::string>{"InfoScreen yes"});
  // The script's callbacks in order: its content, the empty caption, the text.
  std::vector<std::string> calls;
  for (const std::string& row : r.Rows("Info"))
    if (row.rfind("Lua: On", 0) == 0) calls.push_back(row.substr(5));
  EXPECT_EQ(calls, (std::vector<std::string>{"OnCreateContent", "OnSetCaptionText []",
                                             "OnSetQuestionText [Hello]", "OnFreeContent"}));
  for (const std::string& row : r.Rows("Error")) ADD_FAILURE() << row;
}

}  // namespace
