// The application's own screens in the running program: the pause screen
// that focus loss opens, the quit question of a close request made with
// ask-before-exit, and the warning message.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/kesFont.h"
#include "framework/Engine.h"
#include "framework/EntityManager.h"
#include "framework/FontTable.h"
#include "framework/TextUtils.h"
#include "platform/Files.h"
#include "game/application/GameApp.h"
#include "game/screens/InfoScreen.h"
#include "game/screens/PauseScreen.h"
#include "game/screens/ScriptedDialog.h"
#include "support/ProgramHarness.h"
#include "support/QuestionListenerTestSupport.h"
#include "support/ShippedSequencePlayer.h"
#include "support/test_support.h"

using gametest::RecordingListener;
using programtest::Result;
using programtest::Scenario;
using startsequence::App;
using startsequence::CurrentProfile;
using startsequence::ScreensNamed;
using startsequence::TopScreen;

namespace {

// Every fixture screen script: content only logs.
const char kScreenScript[] = R"(
function OnCreateContent() Log("OnCreateContent") end
function OnSetCaptionText(text) end
function OnSetQuestionText(text) end
function OnUpdate(dt) end
function OnFreeContent() end
)";

// A game screen over which focus loss may pause the game, or not.
class FixtureScreen : public VuskScreen {
 public:
  // The flag is fixed at construction and is all that CanPauseOnFocusLoss reports.
  FixtureScreen(bool pausable) : VuskScreen("fixture"), m_pausable(pausable) {}
  bool CanPauseOnFocusLoss() override { return m_pausable; }

 private:
  bool m_pausable;
};

// Every scenario built here starts from the minimal base with no first screen, and gives each of
// the four screen names kScreenScript as its script file. Callers add frame limits and steps to
// the returned copy.
Scenario FixtureScenario() {
  Scenario s;
  s.Base("tests/game/fixtures/minimal").WithoutFirstScreen();
  for (const char* name : {"PauseScreen", "InfoScreen", "DialogScreen", "OKScreen"})
    s.WriteFile(std::string("data/Scripts/Screens/") + name + ".lua", kScreenScript);
  return s;
}

// ---- ShowPauseScreen ----

enum class Current { kNone, kNotPausable, kPausable, kPausableAlreadyPaused };

// One row of the pause table. The title names the generated test, current chooses which screen
// exists by frame 2, and opens is the expected answer of the recorded ShowPauseScreen call.
struct PauseCase {
  const char* title;
  Current current;
  bool opens;
};

class GameAppPauseTest : public ::testing::TestWithParam<PauseCase> {};

TEST_P(GameAppPauseTest, OpensThePauseScreenOnlyOverAScreenThatAllowsItAndOnlyOnce) {
  const PauseCase& c = GetParam();
  // The start values are the opposite of the expected results (answer = !opens, pausedAfterKey =
  // true, pauseScreens = -1). If a step never runs, the checks fail rather than pass by default.
  bool answer = !c.opens, pausedAfter = false, pausedAfterKey = true;
  int pauseScreens = -1;
  float layer = 0.0f;
  std::string top;
  Scenario s = FixtureScenario();
  s.FrameLimit(12);
  s.Call(1, [&] {
    // kNotPausable makes a screen whose flag is false; both pausable cases make one whose flag is
    // true.
    if (c.current != Current::kNone) new FixtureScreen(c.current != Current::kNotPausable);
  });
  s.Call(2, [&] {
    // In the already-paused case, this first call opens the pause screen. The second call, whose
    // answer is recorded, is the one that must refuse.
    if (c.current == Current::kPausableAlreadyPaused) App()->ShowPauseScreen();
    answer = App()->ShowPauseScreen();
    pausedAfter = App()->IsPaused();
    pauseScreens = ScreensNamed("PauseScreen");
    top = TopScreen() ? TopScreen()->GetName() : "";
    layer = TopScreen() ? TopScreen()->GetLayer() : 0.0f;
  });
  // The space press at frame 5 answers the pause screen, so by frame 7 no case may still be
  // paused.
  s.KeyPress(5, SDLK_SPACE);
  s.Call(7, [&] { pausedAfterKey = App()->IsPaused(); });
  const Result r = s.Run();
  EXPECT_EQ(answer, c.opens);
  // The game is paused when the recorded call opened the screen, or when the extra call did in the
  // already-paused case. Either way exactly one pause screen must exist.
  const bool paused = c.opens || c.current == Current::kPausableAlreadyPaused;
  EXPECT_EQ(pausedAfter, paused);
  EXPECT_EQ(pauseScreens, paused ? 1 : 0);
  if (paused) {
    EXPECT_EQ(top, "PauseScreen");
    EXPECT_FLOAT_EQ(layer, 102000.0f);
  }
  EXPECT_FALSE(pausedAfterKey) << "the pause screen's answer ends the paused state";
  for (const std::string& row : r.Rows("Error")) ADD_FAILURE() << row;
}

// Prints the case as its title in gtest's messages.
void PrintTo(const PauseCase& c, std::ostream* os) { *os << c.title; }

// The generated test names are the titles, so each title must be unique and made only of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, GameAppPauseTest,
    ::testing::Values(PauseCase{"without_a_current_screen_it_refuses", Current::kNone, false},
                      PauseCase{"over_a_screen_that_does_not_allow_it_it_refuses", Current::kNotPausable,
                                false},
                      PauseCase{"over_a_screen_that_allows_it_it_opens", Current::kPausable, true},
                      PauseCase{"while_paused_it_refuses", Current::kPausableAlreadyPaused, false}),
    [](const ::testing::TestParamInfo<PauseCase>& info) { return std::string(info.param.title); });

TEST(GameAppTest, FocusLossOverAnInfoScreenPausesAndTheClickThatEndsThePauseDoesNotReachTheInfoScreen) {
  RecordingListener infoListener;
  std::string topWhileLost, topAfterClick, topLater;
  bool pausedWhileLost = false, pausedAfterClick = true;
  // The start value of 99 cannot pass the later check for zero answers unless the frame-32 step
  // actually ran.
  size_t infoAnswersBeforeItsClick = 99;
  Scenario s = FixtureScenario();
  // Frames of 100 ms: the loop runs ten more frames after the loss.
  s.FrameMs(100).FrameLimit(45);
  // The info screen is centred at (512, 384) with the recording listener, so its answers can be
  // counted.
  s.Call(1, [&] { new CInfoScreen(512.0f, 384.0f, "Info", &infoListener); });
  s.FocusLost(3);
  s.Call(5, [&] {
    topWhileLost = TopScreen()->GetName();
    pausedWhileLost = App()->IsPaused();
  });
  // While the loop is suspended by the focus loss, a focus-gained window event is pushed so the
  // run can continue.
  s.WhileSuspended([] { Scenario::PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED); });
  // The press at frame 20 and the release at frame 21 are the click that ends the pause.
  s.MouseButton(20, 900, 700, SDL_BUTTON_LEFT, true);
  s.MouseButton(21, 900, 700, SDL_BUTTON_LEFT, false);
  s.Call(22, [&] {
    topAfterClick = TopScreen()->GetName();
    pausedAfterClick = App()->IsPaused();
  });
  s.Call(32, [&] {
    topLater = TopScreen()->GetName();
    infoAnswersBeforeItsClick = infoListener.answers.size();
  });
  // Once the pause screen is gone, a click reaches the info screen.
  s.MouseButton(33, 900, 700, SDL_BUTTON_LEFT, true);
  s.MouseButton(34, 900, 700, SDL_BUTTON_LEFT, false);
  const Result r = s.Run();
  EXPECT_TRUE(r.suspendedSeen);
  EXPECT_EQ(topWhileLost, "PauseScreen");
  EXPECT_TRUE(pausedWhileLost);
  EXPECT_FALSE(pausedAfterClick);
  // At frame 22 the game is no longer paused, yet the pause screen is still the top screen.
  EXPECT_EQ(topAfterClick, "PauseScreen") << "the pause screen leaves the stack after its fade";
  EXPECT_EQ(topLater, "InfoScreen");
  // Zero answers at frame 32 means the click at frames 20 and 21 was taken by the pause screen.
  // The single "InfoScreen yes" then comes from the click at frames 33 and 34.
  EXPECT_EQ(infoAnswersBeforeItsClick, 0u) << "the click that ended the pause did not reach the info screen";
  EXPECT_EQ(infoListener.answers, std::vector<std::string>{"InfoScreen yes"});
  for (const std::string& row : r.Rows("Error")) ADD_FAILURE() << row;
}

// The Alt key press and the focus loss both fall in frame 3. By frame 6 the pause screen must
// still be on top with the game paused.
TEST(GameAppTest, TheAltPressOfAnAltTabDoesNotCloseThePauseItsFocusLossOpens) {
  std::string top;
  bool paused = false;
  Scenario s = FixtureScenario();
  s.FrameLimit(10);
  s.Call(1, [] { new FixtureScreen(true); });
  s.Key(3, SDLK_LALT, KMOD_LALT, true);
  s.FocusLost(3);
  s.Call(6, [&] {
    top = TopScreen()->GetName();
    paused = App()->IsPaused();
  });
  s.Run();
  EXPECT_EQ(top, "PauseScreen");
  EXPECT_TRUE(paused);
}

// ---- ExitRequested ----

struct QuitCase {
  // title names the generated test, button is the name passed to ButtonPress, and quitsAtTheAnswer
  // tells which frame-count check applies.
  const char* title;
  const char* button;
  bool quitsAtTheAnswer;
};

class GameAppQuitQuestionTest : public ::testing::TestWithParam<QuitCase> {};

TEST_P(GameAppQuitQuestionTest, ACloseRequestWithAskBeforeExitOpensTheQuestionOnce) {
  const QuitCase& c = GetParam();
  // question starts as "unset" so the empty-text check fails if the frame-4 step found no dialog.
  std::string top, caption, question = "unset";
  float layer = 0.0f, depth = 0.0f;
  bool askAfter = true, listenerIsApp = false;
  Scenario s = FixtureScenario();
  s.FrameLimit(200);
  s.Call(1, [&] {
    CurrentProfile();  // the profile the quit saves
    App()->SetAskBeforeExit(true);
  });
  // The close request at frame 2 opens the question; frame 4 inspects it and presses the case's
  // button.
  s.CloseWindow(2);
  s.Call(4, [&] {
    auto* dialog = dynamic_cast<ScriptedDialog*>(TopScreen());
    if (!dialog) return;
    top = dialog->GetName();
    caption = dialog->GetCaption();
    question = dialog->GetQuestion();
    layer = dialog->GetLayer();
    depth = dialog->GetZ();
    listenerIsApp = dialog->GetListener() == App();
    // The ask-before-exit flag is already false while the question is shown, so the second close
    // at frame 40 quits without asking.
    askAfter = App()->GetAskBeforeExit();
    dialog->ButtonPress(c.button);
  });
  // Without the quit, the run reaches this close, which quits at once.
  s.CloseWindow(40);
  const Result r = s.Run();
  EXPECT_EQ(top, "Q_EXIT");
  EXPECT_EQ(caption, "Exit");
  EXPECT_EQ(question, "") << "a key missing from the string table is the empty text";
  EXPECT_FLOAT_EQ(layer, 102400.0f);
  EXPECT_FLOAT_EQ(depth, 500000.0f);
  EXPECT_TRUE(listenerIsApp);
  EXPECT_FALSE(askAfter);
  EXPECT_EQ(r.exitCode, 0);
  if (c.quitsAtTheAnswer) {
    // The answer comes 0.2 s (ten frames) after the press.
    EXPECT_GE(r.framesRendered, 14);
    EXPECT_LE(r.framesRendered, 17);
  } else {
    // After "NO" the run continues until the close at frame 40 and ends one frame later, at 41.
    EXPECT_EQ(r.framesRendered, 41) << "the next close request quits at the end of the next frame";
  }
  // Both answers must leave a saved profiles.lua that contains the profile set up at frame 1.
  EXPECT_NE(testsupport::ReadFile(r.saveFolder + "profiles.lua").find("Tester"), std::string::npos)
      << "the profiles are saved";
  for (const std::string& row : r.Rows("Error")) ADD_FAILURE() << row;
}

void PrintTo(const QuitCase& c, std::ostream* os) { *os << c.title; }

INSTANTIATE_TEST_SUITE_P(Cases, GameAppQuitQuestionTest,
                         ::testing::Values(QuitCase{"yes_saves_and_quits", "YES", true},
                                           QuitCase{"no_keeps_the_game_running", "NO", false}),
                         [](const ::testing::TestParamInfo<QuitCase>& info) {
                           // The generated test name is the case title.
                           return std::string(info.param.title);
                         });

// ---- ShowMessage ----

TEST(GameAppTest, AWarningIsAScriptedMessageWrappedTo450PixelsThatSwitchesTheProfileToFullScreen) {
  // The text contains one "\n" and one "\r\n". Both must end up as spaces, with only the wrapper's
  // own line feeds left in the question.
  const std::string text =
      "The game cannot be switched to windowed mode\nbecause your screen resolution\r\nis not supported by "
      "this computer.";
  std::string top, caption, question;
  float layer = 0.0f;
  bool hasListener = true, fullScreenBefore = true, fullScreenAfter = false;
  std::vector<float> lineWidths;
  Scenario s = FixtureScenario();
  // The message's font, from the shipped fonts.
  for (const char* file : {"GUITextFont.fnt", "GUITextFont.png"})
    s.WriteFile(std::string("data/Font/") + file,
                testsupport::ReadFile(testsupport::SourceDir() + "data/Font/" + file));
  s.FrameLimit(6);
  s.Call(1, [&] {
    // Full screen is turned off before the message, so a true value at frame 3 shows that showing
    // the message switched it back on.
    CurrentProfile()->SetFullScreenModeEnabled(false);
    fullScreenBefore = CurrentProfile()->IsFullScreenModeEnabled();
    App()->ShowMessage("Warning!", text);
  });
  s.Call(3, [&] {
    auto* dialog = dynamic_cast<ScriptedDialog*>(TopScreen());
    if (!dialog) return;
    top = dialog->GetName();
    caption = dialog->GetCaption();
    question = dialog->GetQuestion();
    layer = dialog->GetLayer();
    hasListener = dialog->GetListener() != nullptr;
    fullScreenAfter = CurrentProfile()->IsFullScreenModeEnabled();
    // If the font is not found, the tracking is taken as 0.0f rather than looked up on a null
    // font.
    const float tracking = FindFont("GUITextFont") ? FindFont("GUITextFont")->GetTracking() : 0.0f;
    // The question is split at its line feeds and each line is measured in GUITextFont. At least
    // two lines are expected, each wider than 0 and at most 450 pixels.
    for (const std::string& line : ExplodeString("\n", question))
      lineWidths.push_back(GetTextWidth("GUITextFont", tracking, line));
  });
  const Result r = s.Run();
  EXPECT_EQ(top, "MSG_WARNING");
  EXPECT_EQ(caption, "Warning!");
  EXPECT_FLOAT_EQ(layer, 25000.0f);
  EXPECT_FALSE(hasListener);
  EXPECT_FALSE(fullScreenBefore);
  EXPECT_TRUE(fullScreenAfter);
  // The text's own breaks became spaces; the wrap only put line feeds in.
  EXPECT_EQ(
      startsequence::WithoutLineFeeds(question),
      "The game cannot be switched to windowed mode because your screen resolution is not supported by this "
      "computer.");
  // Besides the check above, no carriage return may remain in the question.
  EXPECT_EQ(question.find('\r'), std::string::npos);
  ASSERT_GE(lineWidths.size(), 2u) << question;
  for (float width : lineWidths) {
    EXPECT_GT(width, 0.0f);
    EXPECT_LE(width, 450.0f) << question;
  }
  // The warning must be shown only as a scripted dialog, with no native message box.
  EXPECT_TRUE(r.boxes.empty()) << "no message box";
  for (const std::string& row : r.Rows("Error")) ADD_FAILURE() << row;
}

}  // namespace
