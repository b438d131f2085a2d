// The harness's own options: a run that ends once a condition holds (or at
// its frame limit when it never does), and a start without the first
// screen that applies to its own run only.
#include <gtest/gtest.h>

#include <string>

#include "game/application/GameApp.h"
#include "game/base/VuskScreen.h"
#include "support/ProgramHarness.h"

using programtest::Result;
using programtest::Scenario;

namespace {

const char kMinimal[] = "tests/game/fixtures/minimal";

struct UntilCase {
  const char* title;
  int actionFrame;    // -1: nothing makes the condition hold
  bool rowCondition;  // a row written; otherwise a screen on top
};

class ProgramHarnessUntilTest : public ::testing::TestWithParam<UntilCase> {};

TEST_P(ProgramHarnessUntilTest, TheRunEndsAfterTheFrameInWhichTheConditionFirstHolds) {
  const UntilCase& c = GetParam();
  Scenario s;
  // Without the logos, during which the harness's close would quit at once.
  s.Base(kMinimal).WithoutFirstScreen();
  if (c.rowCondition) {
    if (c.actionFrame >= 0) s.Lua(c.actionFrame, "Log('harness marker')");
    s.RunUntil(Scenario::RowWritten("Info", "Lua: harness marker"), 40);
  } else {
    if (c.actionFrame >= 0) s.Call(c.actionFrame, [] { new VuskScreen("HarnessProbe"); });
    s.RunUntil(Scenario::ScreenOnTop("HarnessProbe"), 40);
  }
  const Result r = s.Run();
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_FALSE(r.timedOut);
  if (c.actionFrame < 0) {
    EXPECT_EQ(r.conditionFrame, -1);
    // The close request made after the last frame is handled in the next.
    EXPECT_EQ(r.framesRendered, 41) << "the frame limit ends a run whose condition never holds";
    return;
  }
  EXPECT_EQ(r.conditionFrame, c.actionFrame);
  // The close request goes out at once and is handled in the next frame.
  EXPECT_EQ(r.framesRendered, c.actionFrame + 2);
}

void PrintTo(const UntilCase& c, std::ostream* os) { *os << c.title; }

INSTANTIATE_TEST_SUITE_P(Cases, ProgramHarnessUntilTest,
                         ::testing::Values(UntilCase{"a_row_written_in_frame_5", 5, true},
                                           UntilCase{"a_row_never_written", -1, true},
                                           UntilCase{"a_screen_on_top_from_frame_3", 3, false},
                                           UntilCase{"a_screen_never_on_top", -1, false}),
                         [](const ::testing::TestParamInfo<UntilCase>& info) {
                           return std::string(info.param.title);
                         });

TEST(ProgramHarnessTest, StartingWithoutTheFirstScreenHoldsForThatRunOnly) {
  bool skippedDuringFirst = false;
  bool skippedDuringSecond = true;
  Scenario first;
  first.Base(kMinimal).WithoutFirstScreen().FrameLimit(3);
  first.Call(1, [&] { skippedDuringFirst = OrvexFramework::GameApp::IsFirstScreenSkipped(); });
  const Result a = first.Run();
  EXPECT_EQ(a.exitCode, 0);
  EXPECT_TRUE(skippedDuringFirst);
  EXPECT_FALSE(OrvexFramework::GameApp::IsFirstScreenSkipped()) << "the option is off again after the run";

  Scenario second;
  second.Base(kMinimal).FrameLimit(3);
  second.Call(1, [&] { skippedDuringSecond = OrvexFramework::GameApp::IsFirstScreenSkipped(); });
  const Result b = second.Run();
  EXPECT_EQ(b.exitCode, 0);
  EXPECT_FALSE(skippedDuringSecond);
}

}  // namespace
