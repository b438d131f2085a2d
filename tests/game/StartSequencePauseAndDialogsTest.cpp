// The shipped start sequence (the shipped data/, the first screen on, 20 ms
// frames) when the window loses the focus in the first level (where
// "Play" leads), while the menu fades out after "Play", during a logo and
// during the intro, and the application's own dialogs (the quit question
// and the warning) over that level.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/startup/IntroScreen.h"
#include "game/screens/ScriptedDialog.h"
#include "game/menu/MenuScreen.h"
#include "support/ShippedSequencePlayer.h"
#include "support/test_support.h"

using namespace startsequence;

namespace {

// ---- Focus ----

// Focus lost before frame L: the frames from L make up the second the
// loop runs on (a float sum decides whether 50 steps reach it, so one
// either side), and the loop sleeps before the frame after the one in
// which the second passed.
constexpr int kFramesUntilSuspension = 51;

// A pixel of the level's picture outside the pause panel, and the panel's
// own colour (its title, hint and blank rows are read over it).
constexpr int kLevelX = 290, kLevelY = 490;
constexpr Rgb kPausePanel{20, 30, 50};
// The game panel's menu button once the panel has slid in.
constexpr int kPanelMenuX = 60, kPanelMenuY = 752;
constexpr char kLevelLoaded[] = "Play field loaded - data/Scripts/Levels/Level1.lua";

int InGameMenus() { return ScreensNamed("IngameMenu"); }

struct ResumeCase {
  const char* title;
  SDL_Keycode key;  // 0: a click
};
void PrintTo(const ResumeCase& c, std::ostream* os) { *os << c.title; }

class StartSequencePauseTest : public ::testing::TestWithParam<ResumeCase> {};

// Frames of 20 ms: the loop runs 50 frames after the loss, then sleeps.
// The click that ends the pause lands on the game panel's menu button:
// it must not open the in-game menu, while the level's own click there
// later does.
TEST_P(StartSequencePauseTest, FocusLossInTheLevelPausesAndThePressThatEndsThePauseGoesNoFurther) {
  const ResumeCase& c = GetParam();
  Player p;
  int lostAt = -1, resumedAt = -1;
  bool woken = false, pausedWhileLost = false, pausedAfterPress = true;
  std::string topWhileLost, topAfterPause;
  int inGameMenusAfterPause = -1;
  Scenario s;
  s.WallClockLimit(300);
  p.reactions.push_back([&](int n) {
    if (p.levelFrom >= 0 && lostAt < 0 && n == p.levelFrom + 30) {
      lostAt = n;
      Scenario::PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    }
    if (lostAt >= 0 && n == lostAt + 30) {
      topWhileLost = TopKind();
      pausedWhileLost = App()->IsPaused();
    }
    if (woken && resumedAt < 0) resumedAt = n;
    if (resumedAt >= 0 && n == resumedAt + 3) pausedAfterPress = App()->IsPaused();
    if (resumedAt >= 0 && n == resumedAt + 45) {
      topAfterPause = TopKind();
      inGameMenusAfterPause = InGameMenus();
      // The level still takes its own click, which opens the in-game menu.
      p.ClickFrom(n, kPanelMenuX, kPanelMenuY);
    }
  });
  s.WhileSuspended([&] {
    woken = true;
    Scenario::PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    if (c.key) {
      Scenario::PushEvent(Scenario::KeyEvent(c.key, true));
      Scenario::PushEvent(Scenario::KeyEvent(c.key, false));
    } else {
      Scenario::PushClick(kPanelMenuX, kPanelMenuY);
    }
  });
  p.Attach(s);
  s.SnapshotWhen("level", p.AtFrame(p.levelFrom, 29));
  s.SnapshotWhen("pause", p.AtFrame(lostAt, 40));
  s.RunUntil([&] { return resumedAt >= 0 && InGameMenus() == 1; }, 1000);
  const Result r = s.Run();
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_FALSE(r.timedOut);
  for (const std::string& row : r.Rows("Error")) ADD_FAILURE() << row;
  ASSERT_GE(lostAt, 0);
  EXPECT_TRUE(r.suspendedSeen);
  EXPECT_NEAR(r.framesAtFirstSuspension - lostAt, kFramesUntilSuspension, 1)
      << "one second of frames after the loss";
  EXPECT_EQ(topWhileLost, "PauseScreen");
  EXPECT_TRUE(pausedWhileLost);
  EXPECT_FALSE(pausedAfterPress) << "the press ended the pause";
  EXPECT_EQ(CountRows(r, "Info", kLevelLoaded), 1);
  EXPECT_EQ(topAfterPause, "level");
  EXPECT_EQ(inGameMenusAfterPause, 0) << "the press that ended the pause did not reach the level";
  EXPECT_GE(r.conditionFrame, 0) << "the level's own click opened the in-game menu";
  EXPECT_EQ(CountRows(r, "Info", "Lua: PauseScreen.lua: OnCreateContent"), 1);

  ASSERT_EQ(r.named.count("level"), 1u);
  ASSERT_EQ(r.named.count("pause"), 1u);
  const Image& level = r.named.at("level").second.image;
  const Image& pause = r.named.at("pause").second.image;
  const uint32_t before = level.At(kLevelX, kLevelY), after = pause.At(kLevelX, kLevelY);
  EXPECT_GT(Brightness(before), 60) << std::hex << before << " the level's picture";
  EXPECT_LT(Brightness(after) * 10, Brightness(before) * 7) << std::hex << after << " the shade darkens it";
  // "Paused" on the panel; the panel's blank rows stay blank.
  EXPECT_GT(Marked(pause, 412, 316, 612, 352, kPausePanel), 150) << "the title";
  EXPECT_GT(Marked(pause, 332, 388, 692, 410, kPausePanel), 100) << "the hint";
  EXPECT_LT(Marked(pause, 332, 425, 692, 455, kPausePanel), 10) << "the panel's blank rows";
  if (HasFailure()) {
    level.WritePng(testsupport::TempDir() + "level.png");
    pause.WritePng(testsupport::TempDir() + "pause.png");
    ADD_FAILURE() << "frames written to " << testsupport::TempDir();
  }
}

INSTANTIATE_TEST_SUITE_P(Presses, StartSequencePauseTest,
                         ::testing::Values(ResumeCase{"a_key", SDLK_SPACE}, ResumeCase{"a_click", 0}),
                         [](const ::testing::TestParamInfo<ResumeCase>& info) {
                           return std::string(info.param.title);
                         });

// The main menu frees the loading screen's resource groups when it is
// destroyed, at the end of its fade-out after "Play". A focus loss within
// that half second pauses the new game at once: the pause screen's shade
// and panel, made before the menu went, must still be drawn after it.
TEST(StartSequenceFadingMenuPauseTest, APauseThatBeginsWhileTheMenuFadesOutKeepsItsShadeAndPanel) {
  constexpr int kPlay = 80, kLost = kPlay + 3, kLook = kLost + 40;
  bool menuGone = false;
  std::string top;
  Scenario s;
  s.WithoutFirstScreen().FrameMs(20).FrameLimit(kLook + 2).WallClockLimit(200);
  s.Lua(1, "GetGameApp():SetCustomCursorVisible(false)");
  s.Call(1, [] {
    CurrentProfile();
    new CMenuScreen("MenuScreen");
  });
  s.MouseMove(kPlay - 1, kMenuX, kPlayY);
  s.MouseButton(kPlay, kMenuX, kPlayY, SDL_BUTTON_LEFT, true);
  s.MouseButton(kPlay + 1, kMenuX, kPlayY, SDL_BUTTON_LEFT, false);
  s.SnapshotAfter(kLost - 1);
  s.FocusLost(kLost);
  s.Call(kLook, [&] {
    menuGone = ScreensNamed("MenuScreen") == 0;
    top = TopKind();
  });
  s.SnapshotAfter(kLook);
  const Result r = s.Run();
  for (const std::string& row : r.Rows("Error")) ADD_FAILURE() << row;
  EXPECT_TRUE(menuGone) << "the menu was destroyed, freeing its groups, while the pause showed";
  EXPECT_EQ(top, "PauseScreen");
  ASSERT_EQ(r.frames.count(kLost - 1), 1u);
  ASSERT_EQ(r.frames.count(kLook), 1u);
  const Image& before = r.frames.at(kLost - 1).image;
  const Image& pause = r.frames.at(kLook).image;
  // Away from the panel the shade darkens whatever lay below; white would
  // be brighter than anything of the game's.
  for (const auto& spot : {std::pair<int, int>{kLevelX, kLevelY}, std::pair<int, int>{100, 100},
                           std::pair<int, int>{900, 650}}) {
    const uint32_t under = before.At(spot.first, spot.second), shaded = pause.At(spot.first, spot.second);
    EXPECT_LT(Brightness(shaded), 600) << std::hex << shaded << " at " << std::dec << spot.first << ", "
                                       << spot.second;
    EXPECT_LE(Brightness(shaded), Brightness(under)) << std::hex << shaded << " over " << under;
  }
  EXPECT_LT(Marked(pause, 332, 425, 692, 455, kPausePanel), 10) << "the panel's blank rows in its own colour";
  if (HasFailure()) {
    pause.WritePng(testsupport::TempDir() + "pause.png");
    ADD_FAILURE() << "frames written to " << testsupport::TempDir();
  }
}

// Where no pause is allowed, the sequence sleeps with the window and goes
// on where it was: the logo keeps its 3 s, the intro its clock.
struct UnpausedCase {
  const char* title;
  std::function<void(Player&)> setUp;
  std::function<bool(const Player&, int n)> lossAt;
  const char* expectedTop;
};
void PrintTo(const UnpausedCase& c, std::ostream* os) { *os << c.title; }

class StartSequenceUnpausedTest : public ::testing::TestWithParam<UnpausedCase> {};

TEST_P(StartSequenceUnpausedTest, FocusLossDuringALogoOrTheIntroSuspendsWithoutPauseAndResumesWhereItWas) {
  const UnpausedCase& c = GetParam();
  Player p;
  c.setUp(p);
  int lostAt = -1, resumedAt = -1, makerFrom = -1;
  bool woken = false, everPaused = false, pauseScreenSeen = false;
  OrvexFramework::CScreenEntity* topAtLoss = nullptr;
  OrvexFramework::CScreenEntity* topAtResume = nullptr;
  std::string kindAtLoss;
  float introElapsedAtLoss = -1.0f, introElapsedAtResume = -1.0f;
  auto introElapsed = [] {
    CIntroScreen* intro = FindScreen<CIntroScreen>();
    return intro ? intro->GetElapsed() : -1.0f;
  };
  Scenario s;
  s.WallClockLimit(300);
  p.reactions.push_back([&](int n) {
    everPaused = everPaused || App()->IsPaused();
    pauseScreenSeen = pauseScreenSeen || ScreensNamed("PauseScreen") > 0;
    if (makerFrom < 0 && TopKind() == "maker") makerFrom = n;
    if (lostAt < 0 && c.lossAt(p, n)) {
      lostAt = n;
      topAtLoss = TopScreen();
      kindAtLoss = TopKind();
      introElapsedAtLoss = introElapsed();
      Scenario::PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    }
    if (woken && resumedAt < 0) {
      resumedAt = n;
      topAtResume = TopScreen();
      introElapsedAtResume = introElapsed();
      // The intro goes on to its click.
      if (kindAtLoss == "IntroScreen") p.ClickFrom(n + 10, kAwayX, kAwayY);
    }
  });
  s.WhileSuspended([&] {
    woken = true;
    Scenario::PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  });
  p.Attach(s);
  s.RunUntil([&] { return p.frame >= 0 && TopKind() == c.expectedTop; }, 900);
  const Result r = s.Run();
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_FALSE(r.timedOut);
  for (const std::string& row : r.Rows("Error")) ADD_FAILURE() << row;
  ASSERT_GE(lostAt, 0);
  EXPECT_TRUE(r.suspendedSeen);
  EXPECT_NEAR(r.framesAtFirstSuspension - lostAt, kFramesUntilSuspension, 1);
  EXPECT_FALSE(everPaused);
  EXPECT_FALSE(pauseScreenSeen);
  EXPECT_EQ(topAtResume, topAtLoss) << "the screen of the loss is on top again after the sleep";
  EXPECT_GE(r.conditionFrame, 0) << "the sequence went on to " << c.expectedTop;
  if (kindAtLoss == "distributor") {
    // The logo counted only the frames it ran: 3 s of them in all.
    EXPECT_NEAR(makerFrom, 151, 1);
  } else {
    EXPECT_EQ(kindAtLoss, "IntroScreen");
    // The intro's clock went on through the frames before the sleep only.
    EXPECT_NEAR(introElapsedAtResume - introElapsedAtLoss, (resumedAt - lostAt) * kFrameSeconds, 0.03f);
    EXPECT_LT(introElapsedAtResume, 8.0f);
    EXPECT_EQ(CountRows(r, "Info", kLevelLoaded), 1);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Stages, StartSequenceUnpausedTest,
    ::testing::Values(UnpausedCase{"during_the_first_logo", [](Player& p) { p.logoKeys.clear(); },
                                   [](const Player&, int n) { return n == 20; }, "maker"},
                      UnpausedCase{
                          "during_the_intro", [](Player& p) { p.introClickAfter = -1; },
                          [](const Player& p, int n) { return p.introFrom >= 0 && n == p.introFrom + 50; },
                          "level"}),
    [](const ::testing::TestParamInfo<UnpausedCase>& info) { return std::string(info.param.title); });

// ---- The application's dialogs over the level ----

struct QuitCase {
  const char* title;
  int buttonX;
  bool quitsAtTheAnswer;
};
void PrintTo(const QuitCase& c, std::ostream* os) { *os << c.title; }

class StartSequenceQuitQuestionTest : public ::testing::TestWithParam<QuitCase> {};

TEST_P(StartSequenceQuitQuestionTest, WithAskBeforeExitACloseRequestAsksFirst) {
  const QuitCase& c = GetParam();
  Player p;
  int firstClose = -1, answeredAt = -1, secondClose = -1;
  std::string topAfterClose, caption, question, topAfterAnswer;
  Scenario s;
  s.WallClockLimit(300).FrameLimit(1000);
  p.reactions.push_back([&](int n) {
    if (p.levelFrom >= 0 && firstClose < 0 && n == p.levelFrom + 30) {
      firstClose = n;
      App()->SetAskBeforeExit(true);
      Scenario::PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    }
    if (firstClose >= 0 && n == firstClose + 2) {
      topAfterClose = TopKind();
      if (auto* dialog = dynamic_cast<ScriptedDialog*>(TopScreen())) {
        caption = dialog->GetCaption();
        question = dialog->GetQuestion();
      }
    }
    if (firstClose >= 0 && n == firstClose + 32) {
      answeredAt = n + 2;  // the button comes up two frames on
      p.ClickFrom(n, c.buttonX, kButtonY);
    }
    // The answer comes 0.2 s after the press, the question fades out.
    if (answeredAt >= 0 && n == answeredAt + 40) {
      topAfterAnswer = TopKind();
      secondClose = n;
      Scenario::PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    }
  });
  p.Attach(s);
  s.SnapshotWhen("question", p.AtFrame(firstClose, 30));
  const Result r = s.Run();
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_FALSE(r.timedOut);
  for (const std::string& row : r.Rows("Error")) ADD_FAILURE() << row;
  ASSERT_GE(firstClose, 0);
  EXPECT_EQ(topAfterClose, "Q_EXIT");
  EXPECT_EQ(caption, "Exit");
  EXPECT_EQ(question, "Do you really want to quit the game?");
  if (c.quitsAtTheAnswer) {
    EXPECT_NEAR(r.framesRendered - answeredAt, 11, 2) << "the answer 0.2 s after the press quit";
    EXPECT_EQ(secondClose, -1);
  } else {
    EXPECT_EQ(topAfterAnswer, "level") << "the game runs on";
    EXPECT_EQ(r.framesRendered, secondClose + 1) << "the next close quits at once";
  }
  EXPECT_EQ(CountRows(r, "Info", "Lua: DialogScreen.lua: OnCreateContent"), 1) << "one question";
  EXPECT_TRUE(Saved(r));
  EXPECT_EQ(IniValue(testsupport::ReadFile(r.saveFolder + "app.ini"), "Windowed"), "0");

  ASSERT_EQ(r.named.count("question"), 1u);
  const Image& image = r.named.at("question").second.image;
  EXPECT_TRUE(Near(image.At(250, 470), kDialogWindow, 12)) << std::hex << image.At(250, 470) << " the window";
  EXPECT_GT(Marked(image, 262, 240, 762, 290, kDialogWindow), 60) << "the caption";
  EXPECT_GT(Marked(image, 262, 318, 762, 350, kDialogWindow), 100) << "the question";
  if (HasFailure()) {
    image.WritePng(testsupport::TempDir() + "question.png");
    ADD_FAILURE() << "frame written to " << testsupport::TempDir();
  }
}

INSTANTIATE_TEST_SUITE_P(Answers, StartSequenceQuitQuestionTest,
                         ::testing::Values(QuitCase{"yes_saves_and_quits", kYesX, true},
                                           QuitCase{"no_keeps_the_game_running", kNoX, false}),
                         [](const ::testing::TestParamInfo<QuitCase>& info) {
                           return std::string(info.param.title);
                         });

TEST(StartSequenceWarningTest, AltEnterInHeadlessFullScreenInTheLevelOpensTheWrappedWarning) {
  Player p;
  int pressedAt = -1;
  std::string top, question;
  bool profileFullScreenBefore = true, profileFullScreenAfter = false, fullScreenAfter = false;
  Scenario s;
  s.WallClockLimit(300);
  p.reactions.push_back([&](int n) {
    if (p.levelFrom >= 0 && pressedAt < 0 && n == p.levelFrom + 30) {
      pressedAt = n;
      CurrentProfile()->SetFullScreenModeEnabled(false);
      profileFullScreenBefore = CurrentProfile()->IsFullScreenModeEnabled();
      Scenario::PushEvent(Scenario::KeyEvent(SDLK_LALT, true, KMOD_LALT));
      Scenario::PushEvent(Scenario::KeyEvent(SDLK_RETURN, true, KMOD_LALT));
    }
    if (pressedAt >= 0 && n == pressedAt + 2) {
      top = TopKind();
      if (auto* dialog = dynamic_cast<ScriptedDialog*>(TopScreen())) question = dialog->GetQuestion();
      profileFullScreenAfter = CurrentProfile()->IsFullScreenModeEnabled();
      fullScreenAfter = App()->IsFullScreen();
    }
  });
  p.Attach(s);
  s.RunUntil(p.AtFrame(pressedAt, 3), 900);
  const Result r = s.Run();
  EXPECT_EQ(r.exitCode, 0);
  for (const std::string& row : r.Rows("Error")) ADD_FAILURE() << row;
  ASSERT_GE(pressedAt, 0);
  EXPECT_EQ(top, "MSG_WARNING");
  EXPECT_NE(question.find('\n'), std::string::npos) << "wrapped: " << question;
  EXPECT_EQ(WithoutLineFeeds(question),
            "The game cannot be switched to windowed mode because your screen resolution is not supported.");
  EXPECT_FALSE(profileFullScreenBefore);
  EXPECT_TRUE(profileFullScreenAfter);
  EXPECT_TRUE(fullScreenAfter);
  EXPECT_EQ(CountRows(r, "Info", "Lua: OKScreen.lua: OnCreateContent"), 1);
}

}  // namespace
