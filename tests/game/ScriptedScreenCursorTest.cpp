// The scripted screen's cursor rule in the running program: another game
// cursor set while the screen is in front is replaced by the arrow in the
// next frame, unless the screen is paused or closing or does not keep the
// arrow.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/application/GameApp.h"
#include "game/screens/ScriptedScreen.h"
#include "support/ProgramHarness.h"

using programtest::Result;
using programtest::Scenario;

namespace {

class CursorScreen : public CScriptedScreen<CursorScreen> {
 public:
  explicit CursorScreen(const std::string& path)
      : CScriptedScreen<CursorScreen>("CursorScreen", "cursorScreen", path, 0.0f, 1.0f) {
    // The script is attached from the constructor body, after the base is fully built.
    AttachScriptAndPlace();
  }
};

struct CursorCase {
  const char* title;
  // Changes the screen's state just before the hand cursor is set; an empty function leaves the
  // screen running in front.
  std::function<void(CursorScreen&)> prepare;
  const char* expected;
};

class ScriptedScreenCursorTest : public ::testing::TestWithParam<CursorCase> {};

TEST_P(ScriptedScreenCursorTest, AnotherCursorIsReplacedInTheNextFrameOnlyWhileTheScreenRuns) {
  const CursorCase& c = GetParam();
  CursorScreen* screen = nullptr;
  std::string rightAfter, nextFrame;
  Scenario s;
  // Six frames cover the calls at frames 1, 3 and 4.
  s.Base("tests/game/fixtures/minimal").WithoutFirstScreen().FrameLimit(6);
  s.WriteFile("data/Scripts/CursorScreen.lua",
              "function OnCreateContent() end\nfunction OnUpdate(dt) end\nfunction OnFreeContent() end\n");
  s.Call(1, [&] { screen = new CursorScreen("data/Scripts/CursorScreen.lua"); });
  // Frame 3 comes after the screen made in frame 1 is in front; reading the cursor right after
  // setting it shows the set itself takes effect, and the arrow rule acts only on the next frame.
  s.Call(3, [&] {
    c.prepare(*screen);
    OrvexFramework::GetGameApp()->SetCustomCursor("CursorHand");
    rightAfter = OrvexFramework::GetGameApp()->GetCustomCursor();
  });
  // The cursor one frame later: the arrow if the screen's rule acted, else the hand that was set.
  s.Call(4, [&] { nextFrame = OrvexFramework::GetGameApp()->GetCustomCursor(); });
  const Result r = s.Run();
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(rightAfter, "CursorHand");
  EXPECT_EQ(nextFrame, c.expected);
  for (const std::string& row : r.Rows("Error")) ADD_FAILURE() << row;
}

void PrintTo(const CursorCase& c, std::ostream* os) { *os << c.title; }

// Only the running screen puts the arrow back; stopped, destroyed or opted-out screens leave the
// hand in place.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptedScreenCursorTest,
    ::testing::Values(
        CursorCase{"a_running_screen_restores_the_arrow", [](CursorScreen&) {}, "CursorArrow"},
        CursorCase{"a_paused_screen_leaves_it", [](CursorScreen& s) { s.Stop(); }, "CursorHand"},
        CursorCase{"a_closing_screen_leaves_it", [](CursorScreen& s) { s.ScreenDestroy(); }, "CursorHand"},
        CursorCase{"a_screen_without_the_arrow_rule_leaves_it",
                   [](CursorScreen& s) { s.SetKeepArrowCursor(false); }, "CursorHand"}),
    [](const ::testing::TestParamInfo<CursorCase>& info) { return std::string(info.param.title); });

}  // namespace
