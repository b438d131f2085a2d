// The pause screen in the running program: which input closes it, that it
// answers its listener once, that it closes without a listener, and that it
// still closes when its script is missing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/screens/PauseScreen.h"
#include "support/ProgramHarness.h"
#include "support/QuestionListenerTestSupport.h"
#include "support/ShippedSequencePlayer.h"

using gametest::RecordingListener;
using programtest::Result;
using programtest::Scenario;
using startsequence::ScreensNamed;

namespace {

// The scenario writes this script into the program folder before the run; the missing-script test
// leaves it out, so loading it there gives an error row.
const char kPauseScriptPath[] = "data/Scripts/Screens/PauseScreen.lua";

// Each callback writes a Log row. The run's "Info" rows then show that OnCreateContent reached the
// screen through the "pauseScreen" global, and that OnFreeContent ran when the screen went.
const char kPauseScript[] = R"(
function OnCreateContent() Log("OnCreateContent " .. pauseScreen:GetName()) end
function OnUpdate(dt) end
function OnFreeContent() Log("OnFreeContent") end
)";

// One input that the scenario queues at a given frame. closes tells whether that input alone must
// close the screen and answer the listener.
struct InputCase {
  const char* title;
  // Takes the scenario and the frame to queue its events at; the test passes frame 4.
  std::function<void(Scenario&, int frame)> input;
  bool closes;
};

class PauseScreenInputTest : public ::testing::TestWithParam<InputCase> {};

TEST_P(PauseScreenInputTest, ClosesOnAKeyOrButtonPressAndAnswersOnce) {
  const InputCase& c = GetParam();
  RecordingListener listener;
  CPauseScreen* pause = nullptr;
  float opacityAtStart = -1.0f;
  // Starts as the opposite of the expected value, so the check fails if the frame-6 call never
  // runs.
  bool fadingIn = false, closingAfterInput = !c.closes;
  // 99 marks "not read", so the count check fails if the frame-6 call never runs.
  size_t answersAfterInput = 99;
  bool aliveLater = true;
  Scenario s;
  s.Base("tests/game/fixtures/minimal").WithoutFirstScreen().FrameLimit(45);
  s.WriteFile(kPauseScriptPath, kPauseScript);
  // The screen is made at frame 1 inside the running program. Its opacity and fade state are read
  // at once, before any update, so the expected values are 0 and fading in.
  s.Call(1, [&] {
    pause = new CPauseScreen(&listener);
    opacityAtStart = pause->GetOpacity();
    fadingIn = pause->IsFadingIn();
  });
  c.input(s, 4);
  // Read two frames after the input, so the state reflects that input alone and not the x press at
  // frame 7.
  s.Call(6, [&] {
    closingAfterInput = pause->IsClosing();
    answersAfterInput = listener.answers.size();
  });
  // A key now closes a screen that is still open, and answers nothing
  // more from one that is closing.
  s.KeyPress(7, SDLK_x);
  // In the cases whose input does not close it, the x press at frame 7 closes the screen. The y
  // press at frame 8 then shows that a closing screen answers nothing more, so every case ends
  // with one "yes".
  s.KeyPress(8, SDLK_y);
  // Frames of 20 ms: the half-second fade is over well before frame 40.
  s.Call(40, [&] { aliveLater = ScreensNamed("PauseScreen") > 0; });
  const Result r = s.Run();
  EXPECT_FLOAT_EQ(opacityAtStart, 0.0f);
  EXPECT_TRUE(fadingIn);
  EXPECT_EQ(closingAfterInput, c.closes);
  EXPECT_EQ(answersAfterInput, c.closes ? 1u : 0u);
  EXPECT_EQ(listener.answers, std::vector<std::string>{"PauseScreen yes"});
  EXPECT_FALSE(aliveLater) << "the closed screen fades out and is deleted";
  EXPECT_TRUE(r.HasRow("Info", "Lua: OnCreateContent PauseScreen")) << "the global holds the screen";
  EXPECT_TRUE(r.HasRow("Info", "Lua: OnFreeContent"));
  // Each error row fails the test with its own text.
  for (const std::string& row : r.Rows("Error")) ADD_FAILURE() << row;
}

void PrintTo(const InputCase& c, std::ostream* os) { *os << c.title; }

INSTANTIATE_TEST_SUITE_P(
    Cases, PauseScreenInputTest,
    ::testing::Values(InputCase{"a_key_press", [](Scenario& s, int f) { s.KeyPress(f, SDLK_SPACE); }, true},
                      InputCase{"a_right_button_press",
                                [](Scenario& s, int f) {
                                  // The press and its release go in the same frame, at the same
                                  // point.
                                  s.MouseButton(f, 900, 700, SDL_BUTTON_RIGHT, true);
                                  s.MouseButton(f, 900, 700, SDL_BUTTON_RIGHT, false);
                                },
                                true},
                      InputCase{"a_mouse_move_does_not_close_it",
                                [](Scenario& s, int f) { s.MouseMove(f, 300, 200); }, false},
                      InputCase{"a_key_released_without_its_press_does_not_close_it",
                                [](Scenario& s, int f) { s.Key(f, SDLK_SPACE, KMOD_NONE, false); }, false}),
    [](const ::testing::TestParamInfo<InputCase>& info) { return std::string(info.param.title); });

// With a null listener, the Return key still closes the screen, and the run ends with exit code 0.
TEST(PauseScreenTest, WithoutAListenerAKeyClosesItTellingNoOne) {
  CPauseScreen* pause = nullptr;
  bool closing = false, aliveLater = true;
  Scenario s;
  s.Base("tests/game/fixtures/minimal").WithoutFirstScreen().FrameLimit(40);
  s.WriteFile(kPauseScriptPath, kPauseScript);
  s.Call(1, [&] { pause = new CPauseScreen(nullptr); });
  s.KeyPress(4, SDLK_RETURN);
  s.Call(5, [&] { closing = pause->IsClosing(); });
  s.Call(38, [&] { aliveLater = ScreensNamed("PauseScreen") > 0; });
  const Result r = s.Run();
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(closing);
  EXPECT_FALSE(aliveLater);
  for (const std::string& row : r.Rows("Error")) ADD_FAILURE() << row;
}

// No script is written here. The first error row must name PauseScreen.lua, yet the key still
// answers "yes" once and the screen is gone by frame 38.
TEST(PauseScreenTest, AMissingScriptIsAnErrorRowAndAKeyStillClosesIt) {
  RecordingListener listener;
  bool aliveLater = true;
  Scenario s;
  s.Base("tests/game/fixtures/minimal").WithoutFirstScreen().FrameLimit(40);
  s.Call(1, [&] { new CPauseScreen(&listener); });
  s.KeyPress(4, SDLK_a);
  s.Call(38, [&] { aliveLater = ScreensNamed("PauseScreen") > 0; });
  const Result r = s.Run();
  const std::vector<std::string> errors = r.Rows("Error");
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors.front().find("PauseScreen.lua"), std::string::npos) << errors.front();
  EXPECT_EQ(listener.answers, std::vector<std::string>{"PauseScreen yes"});
  EXPECT_FALSE(aliveLater);
  EXPECT_EQ(r.exitCode, 0);
}

}  // namespace
