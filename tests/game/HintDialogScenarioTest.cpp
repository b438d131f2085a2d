// The tutorial hint windows in the shipped first level, played through the
// real program at 20 ms frames: the hint on the book at the first start,
// which only a click on the book closes (the same click finds the book),
// its check box turning the hints off and on, an arrow's tip on its point
// in a snapshot, and the game-object form asked for without an object.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/level/HintDialog.h"
#include "game/level/GamePanel.h"
#include "support/LevelScenario.h"

namespace {

using namespace levelscenario;

// The first hint's window stands centred on (740, 215); its check box lies
// 176 px left of and 72 px below the centre.
constexpr int kBoxX = 740 - 176, kBoxY = 215 + 72;
// A spot of the bare wall above the window.
constexpr int kWallX = 560, kWallY = 60;
constexpr int kAnswerFrames = 11;  // 0.2 s and the frame that closes

bool HintOnTop() { return Scenario::ScreenOnTop(CHintDialog::kScreenName)(); }

std::string HintsActive() { return luatest::Eval("tostring(playField:GetLevelScreen():IsHintsActive())"); }

TEST(HintDialogScenarioTest, TheBookHintClosesOnlyOnTheBookAndItsCheckBoxSwitchesTheHints) {
  Scenario s;
  StartNewGame(s);
  s.Lua(2, "GetGameApp():SetCustomCursorVisible(false)");
  // A new game opens with the comic; the tutorial starts as it closes, and
  // the study's clock runs again once the comic has faded out (half a
  // second, 25 frames).
  const int kStudyRuns = ClickThroughOpeningComic(s) + 26;
  // The hint waits 2.2 s (110 frames) on the level's clock for the panel.
  const int kShown = kStudyRuns + 120;
  const int kWallClick = kShown + 2, kBox1 = kShown + 16, kBox2 = kShown + 30, kBox3 = kShown + 44,
            kBookClick = kShown + 58;
  const int kAfterBook = kBookClick + kAnswerFrames + 2;
  bool openAtStart = true, openAfterWait = false, openAfterWall = false;
  s.Call(kStudyRuns + 100, [&] { openAtStart = HintOnTop(); });
  s.Call(kShown, [&] { openAfterWait = HintOnTop(); });
  Click(s, kWallClick, kWallX, kWallY);
  s.Call(kWallClick + kAnswerFrames + 2, [&] { openAfterWall = HintOnTop(); });
  // The check box, three times: off, on, off.
  std::vector<std::string> active;
  std::vector<bool> openAfterBox;
  for (int frame : {kBox1, kBox2, kBox3}) {
    Click(s, frame, kBoxX, kBoxY);
    s.Call(frame + kAnswerFrames + 2, [&] {
      active.push_back(HintsActive());
      openAfterBox.push_back(HintOnTop());
    });
  }
  Click(s, kBookClick, kBookX, kBookY);
  bool bookFoundInTheClick = false, openAfterBook = true;
  s.Call(kBookClick + 1, [&] { bookFoundInTheClick = !Field()->HasObject("Book"); });
  s.Call(kAfterBook, [&] { openAfterBook = HintOnTop(); });
  // With the hints off no hint window opens; a message dialog still does.
  std::string topAfterHint, topAfterDialog;
  s.Lua(kAfterBook + 1, "playField:GetLevelScreen():ShowHintDialog(600, 400, 300, 300, 'ignored', true)");
  s.Call(kAfterBook + 3, [&] { topAfterHint = Manager()->GetScreens().back()->GetName(); });
  s.Lua(kAfterBook + 4, "playField:GetLevelScreen():ShowDialog(0, 0, 'Still here', 'Notice')");
  s.Call(kAfterBook + 6, [&] { topAfterDialog = Manager()->GetScreens().back()->GetName(); });
  s.Lua(kAfterBook + 8, "GetGameApp():Shutdown(true)");
  s.FrameLimit(kAfterBook + 15);
  const Result r = s.Run();
  ASSERT_EQ(r.exitCode, 0);
  for (const std::string& e : r.Rows("Error")) ADD_FAILURE() << e;

  EXPECT_FALSE(openAtStart) << "the panel slides in and fills first";
  EXPECT_TRUE(openAfterWait) << "a new game opens the book hint";
  EXPECT_TRUE(openAfterWall) << "a click beside the book leaves it open";
  EXPECT_EQ(active, (std::vector<std::string>{"false", "true", "false"}));
  EXPECT_EQ(openAfterBox, (std::vector<bool>{true, true, true})) << "the check box never closes the window";
  const std::vector<std::string> hintRows = SceneRows(r, "HintScreenWithoutButtons2.lua");
  std::vector<std::string> boxStates;
  for (const std::string& row : hintRows)
    if (row.rfind("HintDialogChangeCheckboxState", 0) == 0) boxStates.push_back(row);
  EXPECT_EQ(boxStates, (std::vector<std::string>{"HintDialogChangeCheckboxState true",
                                                 "HintDialogChangeCheckboxState false",
                                                 "HintDialogChangeCheckboxState true"}));
  EXPECT_TRUE(Has(hintRows, "OnSetCaptionText [Tutorial]"));

  EXPECT_TRUE(bookFoundInTheClick) << "the click that closes the hint also finds the book";
  EXPECT_FALSE(openAfterBook);
  const std::vector<std::string> level = SceneRows(r, "Level1.lua");
  EXPECT_TRUE(Has(level, "OnObjectFound Book"));
  EXPECT_TRUE(Has(level, "OnDialogButtonPress HintDialog true"));
  EXPECT_EQ(topAfterHint, kLevel1) << "no hint window while the hints are off";
  EXPECT_EQ(topAfterDialog, "MSG_DIALOG");
}

// Whether two snapshot pixels differ by more than a little in any channel.
bool Differs(uint32_t a, uint32_t b) {
  for (int shift = 0; shift < 24; shift += 8)
    if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 24) return true;
  return false;
}

TEST(HintDialogScenarioTest, APointHintsArrowEndsOnItsPoint) {
  // The window stands right of the point on the same row: the arrow runs
  // leftwards and its tip is the leftmost pixel it changes.
  constexpr int kPointX = 350, kPointY = 560, kWindowX = 700;
  constexpr int kBefore = 30, kOpen = 31, kAfter = 60;
  Scenario s;
  StartLevel(s);
  s.Lua(2, "GetGameApp():SetCustomCursorVisible(false)");
  s.MouseMove(3, 1000, 20);
  s.SnapshotAfter(kBefore);
  s.Lua(kOpen, "playField:GetLevelScreen():ShowHintDialog(" + std::to_string(kWindowX) + ", " +
                   std::to_string(kPointY) + ", " + std::to_string(kPointX) + ", " + std::to_string(kPointY) +
                   ", 'Here', false, false)");
  s.SnapshotAfter(kAfter);
  s.Lua(kAfter + 1, "GetGameApp():Shutdown(true)");
  s.FrameLimit(kAfter + 8);
  const Result r = s.Run();
  ASSERT_EQ(r.exitCode, 0);
  for (const std::string& e : r.Rows("Error")) ADD_FAILURE() << e;
  const programtest::Image& before = r.frames.at(kBefore).image;
  const programtest::Image& after = r.frames.at(kAfter).image;
  // Left of the window (which starts 220 px left of its centre), within
  // the arrow's half height of the row.
  int tipX = 1024, tipY = -1;
  for (int y = kPointY - 24; y <= kPointY + 24; ++y)
    for (int x = 0; x < kWindowX - 220; ++x)
      if (Differs(before.At(x, y), after.At(x, y)) && x < tipX) {
        tipX = x;
        tipY = y;
      }
  EXPECT_LE(std::hypot(float(tipX - kPointX), float(tipY - kPointY)), 3.0f)
      << "tip at (" << tipX << ", " << tipY << ")" << programtest::SavePng(r, kAfter, "arrow");
  // The shaft reaches on towards the window: 350 px away, the arrow is
  // 36 + 150 px long.
  EXPECT_TRUE(Differs(before.At(kPointX + 170, kPointY), after.At(kPointX + 170, kPointY)));
}

// The game-object form closes only on a click on its object: asked for
// with nil instead of an object it is the script's error, and no window
// that nothing could close opens over the level.
TEST(HintDialogScenarioTest, AGameObjectHintWithoutAnObjectIsAScriptErrorAndOpensNothing) {
  constexpr int kAsk = 31;
  Scenario s;
  StartLevel(s);
  s.Lua(kAsk,
        "playField:GetLevelScreen():ShowHintDialog(600, 400, CPoints(300, 300), 'Nowhere', nil, false)\n"
        "Log('after the hint')");
  std::string top;
  s.Call(kAsk + 3, [&] { top = TopScreenName(); });
  s.Lua(kAsk + 4, "GetGameApp():Shutdown(true)");
  s.FrameLimit(kAsk + 10);
  const Result r = s.Run();
  ASSERT_EQ(r.exitCode, 0);
  const std::vector<std::string> errors = r.Rows("Error");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("ShowHintDialog : the game object is nil"), std::string::npos) << errors[0];
  EXPECT_FALSE(r.HasRow("Info", "Lua: after the hint")) << "the error stops the script";
  EXPECT_EQ(top, kLevel1) << "no hint window opened";
}

}  // namespace

namespace {

using namespace levelscenario;

TEST(HintDialogScenarioTest, TheFirstToolToReachThePanelBringsAHintPointingAtTheToolbarButton) {
  Scenario s;
  StartNewGame(s);
  s.Lua(2, "GetGameApp():SetCustomCursorVisible(false)");
  // The key is clicked as soon as the opening comic has faded out (half a
  // second after its closing click) and the study runs again.
  const int kStudyRuns = ClickThroughOpeningComic(s) + 26;
  const int kKeyClick = kStudyRuns + 4, kArrived = kStudyRuns + 140;
  Click(s, kKeyClick, kKeyX, kKeyY);
  std::string text;
  bool withButtons = true;
  std::vector<kesVector> tips;
  kesVector button;
  s.Call(kArrived, [&] {
    auto* hint = dynamic_cast<CHintDialog*>(Manager()->GetScreens().back());
    if (!hint) return;
    text = hint->GetQuestion();
    withButtons = hint->HasButtons();
    for (const CHintDialog::CPointer* arrow : hint->GetPointers())
      tips.emplace_back(arrow->GetScrX(), arrow->GetScrY());
    button = Level()->GetGamePanel()->GetToolTargetPosition();
  });
  s.Lua(kArrived + 1, "GetGameApp():Shutdown(true)");
  s.FrameLimit(kArrived + 8);
  const Result r = s.Run();
  ASSERT_EQ(r.exitCode, 0);
  for (const std::string& e : r.Rows("Error")) ADD_FAILURE() << e;
  EXPECT_EQ(text.rfind("You found a tool!", 0), 0u) << "[" << text << "]";
  EXPECT_FALSE(withButtons) << "any click closes it";
  ASSERT_EQ(tips.size(), 1u);
  EXPECT_NEAR(tips[0].x, button.x, 1.0f);
  EXPECT_NEAR(tips[0].y, button.y, 1.0f);
}

// A window the level opened answers the level. Quitting to the main menu
// takes the open hint window away with the level, and the level, on its
// way out, opens no more: none is left over the menu to answer a level
// that is gone (its check box would switch the hints of a freed level).
TEST(HintDialogScenarioTest, QuittingTheLevelTakesItsHintWindowsAlong) {
  Scenario s;
  StartLevel(s);
  s.Lua(2, "GetGameApp():SetCustomCursorVisible(false)");
  constexpr int kShow = 20, kQuit = 40, kLate = 42, kGone = 120;
  const auto hints = [] {
    int n = 0;
    for (OrvexFramework::CScreenEntity* screen : Manager()->GetScreens())
      n += dynamic_cast<CHintDialog*>(screen) != nullptr;
    return n;
  };
  s.Call(kShow, [] { Level()->ShowHintDialog(740.0f, 215.0f, float(kBookX), float(kBookY), "Look", false, false); });
  int shown = -1, afterQuit = -1, afterLate = -1, atEnd = -1;
  bool levelAtEnd = true;
  std::string topAtEnd;
  CLevelScreen* closing = nullptr;
  s.Call(kQuit - 1, [&] { shown = hints(); });
  // What the in-game menu's confirmed "Exit" tells the panel.
  s.Call(kQuit, [&] {
    closing = Level();
    LevelPanel()->OnAnswer("MSG_QUIT_CONFIRMATION", true);
    afterQuit = hints();
  });
  s.Call(kLate, [&] {
    ASSERT_NE(closing, nullptr);
    ASSERT_EQ(Level(), closing) << "the level fades out before it goes";
    closing->ShowHintDialog(740.0f, 215.0f, float(kBookX), float(kBookY), "Late", false, false);
    closing->ShowYesNoDialog("LATE_QUESTION", "Late?", "Late");
    afterLate = hints() + int(TopScreenName() == "LATE_QUESTION");
  });
  s.Call(kGone, [&] {
    atEnd = hints();
    levelAtEnd = Level() != nullptr;
    topAtEnd = TopScreenName();
  });
  s.FrameLimit(kGone + 2);
  const Result r = s.Run();
  ASSERT_EQ(r.exitCode, 0);
  for (const std::string& e : r.Rows("Error")) ADD_FAILURE() << e;
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(afterQuit, 0) << "the open hint stayed after the quit";
  EXPECT_EQ(afterLate, 0) << "the closing level opened a window";
  EXPECT_FALSE(levelAtEnd);
  EXPECT_EQ(atEnd, 0);
  EXPECT_EQ(topAtEnd, "MainMenuScreen");
}

}  // namespace
