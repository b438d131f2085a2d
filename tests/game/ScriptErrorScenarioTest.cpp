// A screen script that fails in every frame, in the whole program: the
// failure is written once, naming the function the screen called, and its
// count follows when it stops or when the program ends; the log does not
// grow with the frames.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/startup/IntroScreen.h"
#include "support/ProgramHarness.h"

using programtest::Result;
using programtest::Scenario;

namespace {

const char kNoUpdate[] = "calling OnUpdate: attempt to call a nil value";

int CountRows(const Result& r, const std::string& level, const std::string& text) {
  int n = 0;
  for (const std::string& row : r.Rows(level)) n += row == text;
  return n;
}

// The intro screen on an empty script: it calls "OnCreateContent" once and
// "OnUpdate" in every frame, and neither exists.
Scenario IntroWithAnEmptyScript(int frames) {
  Scenario s;
  s.WithoutFirstScreen().FrameMs(20).FrameLimit(frames);
  s.WriteFile("data/Scripts/Screens/IntroScreen.lua", "");
  s.Call(1, [] { new CIntroScreen; });
  return s;
}

TEST(ScriptErrorScenarioTest, AMissingOnUpdateIsWrittenOnceAndCountedWhenTheProgramEnds) {
  Scenario s = IntroWithAnEmptyScript(100);
  const Result r = s.Run();
  EXPECT_EQ(r.exitCode, 0);
  // Each function the screen calls is named; the screen's end calls two more.
  std::vector<std::string> errors = r.Rows("Error");
  ASSERT_EQ(errors.size(), 5u);
  EXPECT_EQ(std::vector<std::string>(errors.begin(), errors.end() - 1),
            (std::vector<std::string>{"Lua error: calling OnCreateContent: attempt to call a nil value",
                                      std::string("Lua error: ") + kNoUpdate,
                                      "Lua error: calling FreeIntroData: attempt to call a nil value",
                                      "Lua error: calling OnFreeContent: attempt to call a nil value"}));
  // The run of OnUpdate's failures lasted to the program's end: its count
  // is the last row, every frame from the screen's second update on.
  const std::string counted = errors.back();
  const std::string prefix = "Lua error repeated ";
  const std::string suffix = std::string(" more times in consecutive frames: ") + kNoUpdate;
  ASSERT_EQ(counted.rfind(prefix, 0), 0u) << counted;
  ASSERT_GT(counted.size(), prefix.size() + suffix.size());
  ASSERT_EQ(counted.substr(counted.size() - suffix.size()), suffix) << counted;
  const int repeats = std::stoi(counted.substr(prefix.size()));
  EXPECT_GE(repeats, 95);
  EXPECT_LT(repeats, 100);
}

TEST(ScriptErrorScenarioTest, TheCountIsWrittenWhenTheFailureStops) {
  Scenario s = IntroWithAnEmptyScript(60);
  // From frame 31 on the screen's update exists.
  s.Lua(31, "function OnUpdate(dt) end");
  s.Lua(50, "Log('later')");
  const Result r = s.Run();
  EXPECT_EQ(CountRows(r, "Error", std::string("Lua error: ") + kNoUpdate), 1);
  // The screen joins the update list at the end of frame 1, so its update
  // fails in frames 2 to 30: the first is written, 28 are counted.
  const std::string counted =
      std::string("Lua error repeated 28 more times in consecutive frames: ") + kNoUpdate;
  EXPECT_EQ(CountRows(r, "Error", counted), 1);
  // Written as the run ended, before what came later.
  int countedAt = -1, laterAt = -1;
  for (size_t i = 0; i < r.rows.size(); ++i) {
    if (r.rows[i].text == counted) countedAt = int(i);
    if (r.rows[i].text == "Lua: later") laterAt = int(i);
  }
  EXPECT_GE(countedAt, 0);
  EXPECT_LT(countedAt, laterAt);
}

}  // namespace
