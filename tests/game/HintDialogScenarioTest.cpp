// The tutorial hint windows in the shipped first level, played through the
// real program at 20 ms frames: the hint on the book at the first start,
// which only a click on the book closes (the same click finds the book),
// its check box turning the hints off and on, an arrow's tip on its point
// in a snapshot, and the game-object form asked for without an object.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/hint/HintDialog.h"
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
// The arrow's dark outline lies close to the study's dark wood, so "a
// little" is small.
bool Differs(uint32_t a, uint32_t b) {
  for (int shift = 0; shift < 24; shift += 8)
    if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 8) return true;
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

// One click on the button it points at does what the hint says: the
// window closes and the toolbar opens (the window takes the press, the
// panel under it is stopped; the click reaches the button all the same).
TEST(HintDialogScenarioTest, TheFirstToolToReachThePanelBringsAHintPointingAtTheToolbarButton) {
  Scenario s;
  StartNewGame(s);
  s.Lua(2, "GetGameApp():SetCustomCursorVisible(false)");
  // The book and then the key are clicked as soon as the opening comic has
  // faded out (half a second after its closing click) and the study runs
  // again: the book's hint, which comes later, does not open with the
  // book found, and the toolbar's hint has no window to wait for.
  const int kStudyRuns = ClickThroughOpeningComic(s) + 26;
  const int kKeyClick = kStudyRuns + 4, kArrived = kStudyRuns + 140;
  Click(s, kStudyRuns + 1, kBookX, kBookY);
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
  // The player reads the hint for half a second, then clicks the button
  // where the arrow ends.
  constexpr int kToolbarX = 63, kToolbarY = 636;
  const int kButtonClick = kArrived + 25, kOpened = kButtonClick + 45;
  Click(s, kButtonClick, kToolbarX, kToolbarY);
  bool hintAfter = true, openAfter = false;
  float toolbarY = 0.0f;
  s.Call(kOpened, [&] {
    hintAfter = false;
    for (OrvexFramework::CScreenEntity* screen : Manager()->GetScreens())
      hintAfter = hintAfter || dynamic_cast<CHintDialog*>(screen) != nullptr;
    openAfter = LevelPanel()->ToolBar()->IsOpen();
    toolbarY = LevelPanel()->ToolBar()->GetY();
  });
  s.Lua(kOpened + 1, "GetGameApp():Shutdown(true)");
  s.FrameLimit(kOpened + 8);
  const Result r = s.Run();
  ASSERT_EQ(r.exitCode, 0);
  for (const std::string& e : r.Rows("Error")) ADD_FAILURE() << e;
  EXPECT_EQ(text.rfind("You found a tool!", 0), 0u) << "[" << text << "]";
  EXPECT_FALSE(withButtons) << "any click closes it";
  ASSERT_EQ(tips.size(), 1u);
  EXPECT_NEAR(tips[0].x, button.x, 1.0f);
  EXPECT_NEAR(tips[0].y, button.y, 1.0f);
  EXPECT_NEAR(button.x, float(kToolbarX), 1.0f);
  EXPECT_NEAR(button.y, float(kToolbarY), 1.0f);

  EXPECT_FALSE(hintAfter) << "the click closed the hint";
  EXPECT_TRUE(openAfter) << "the same click opened the toolbar";
  EXPECT_FLOAT_EQ(toolbarY, 200.0f) << "the toolbar slid all the way in";
  const std::vector<std::string> level = SceneRows(r, "Level1.lua");
  EXPECT_TRUE(Has(level, "OnDialogButtonPress HintDialog true"));
  EXPECT_EQ(std::count(level.begin(), level.end(), "OnDialogButtonPress GAME_PANEL MSG_OPEN_TOOLBAR"), 1);
  EXPECT_FALSE(Has(level, "OnDialogButtonPress GAME_PANEL MSG_CLOSE_TOOLBAR"));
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

namespace {

using namespace levelscenario;

// The hint windows on the screen stack, bottom to top, by their text's
// first words.
std::vector<std::string> HintWindows() {
  std::vector<std::string> texts;
  for (OrvexFramework::CScreenEntity* screen : Manager()->GetScreens())
    if (auto* hint = dynamic_cast<CHintDialog*>(screen)) texts.push_back(hint->GetQuestion().substr(0, 17));
  return texts;
}

// A new game in which the key is found while the book's hint waits for
// the book: the key's arrival brings the toolbar's hint. It never opens
// over the book's window (which would then miss the click on the book
// that closes it); it waits, and follows once the book is found. After
// one more click no window is left over the study.
TEST(HintDialogScenarioTest, TheKeyFoundBeforeTheBookLeavesNoWindowThatCannotBeClosed) {
  Scenario s;
  StartNewGame(s);
  s.Lua(2, "GetGameApp():SetCustomCursorVisible(false)");
  const int kStudyRuns = ClickThroughOpeningComic(s) + 26;
  const int kShown = kStudyRuns + 120;
  const int kKey = kShown + 5, kArrived = kKey + 130, kBook = kArrived + 5, kNext = kBook + 25,
            kWall = kNext + 5, kEnd = kWall + 40;
  std::vector<std::string> atShown, atArrived, afterBook, atEnd;
  size_t mostAtOnce = 0;
  bool bookFound = false;
  s.EachFrame([&](int frame) {
    if (frame > kStudyRuns && Manager()) mostAtOnce = std::max(mostAtOnce, HintWindows().size());
  });
  s.Call(kShown, [&] { atShown = HintWindows(); });
  ClickObject(s, kKey, "Key");
  s.Call(kArrived, [&] { atArrived = HintWindows(); });
  ClickObject(s, kBook, "Book");
  s.Call(kNext, [&] {
    bookFound = !Field()->HasObject("Book");
    afterBook = HintWindows();
  });
  Click(s, kWall, 560, 60);
  s.Call(kEnd, [&] { atEnd = HintWindows(); });
  std::string topAtEnd;
  s.Call(kEnd, [&] { topAtEnd = TopScreenName(); });
  s.Lua(kEnd + 1, "GetGameApp():Shutdown(true)");
  s.FrameLimit(kEnd + 8);
  const Result r = s.Run();
  ASSERT_EQ(r.exitCode, 0);
  for (const std::string& e : r.Rows("Error")) ADD_FAILURE() << e;
  const std::string book = "The panel lists w", tool = "You found a tool!";
  EXPECT_EQ(atShown, std::vector<std::string>{book});
  EXPECT_EQ(atArrived, std::vector<std::string>{book}) << "the toolbar's hint waits for the book's";
  EXPECT_TRUE(bookFound);
  EXPECT_EQ(afterBook, std::vector<std::string>{tool}) << "the book's window closed and the toolbar's followed";
  EXPECT_EQ(atEnd, std::vector<std::string>{}) << "a window stayed over the study";
  EXPECT_EQ(topAtEnd, kLevel1);
  EXPECT_EQ(mostAtOnce, 1u) << "two hint windows lay over each other";
}

// The book's window closes only on the book. Once the book has left the
// scene by any road, nothing is left to click: the next click anywhere
// closes the window.
TEST(HintDialogScenarioTest, AWindowWhoseObjectHasLeftTheSceneClosesOnTheNextClick) {
  struct Case {
    const char* road;
    const char* lua;
    const char* player;  // a new one each time: a new game every time
  };
  const Case cases[] = {
      {"found by the scene", "playField:OnObjectFound(playField:GetObject('Book'))", "Ann"},
      {"deleted", "playField:DeleteObject('Book')", "Ben"},
      {"removed", "playField:RemoveObject('Book')", "Cat"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.road);
    Scenario s;
    StartNewGame(s, c.player);
    s.Lua(2, "GetGameApp():SetCustomCursorVisible(false)");
    const int kShown = ClickThroughOpeningComic(s) + 26 + 120;
    const int kGone = kShown + 2, kWall = kShown + 10, kEnd = kWall + 40;
    std::vector<std::string> atShown, beforeClick, atEnd;
    s.Call(kShown, [&] { atShown = HintWindows(); });
    s.Lua(kGone, c.lua);
    s.Call(kWall - 1, [&] { beforeClick = HintWindows(); });
    Click(s, kWall, 560, 60);
    s.Call(kEnd, [&] { atEnd = HintWindows(); });
    s.Lua(kEnd + 1, "GetGameApp():Shutdown(true)");
    s.FrameLimit(kEnd + 8);
    const Result r = s.Run();
    ASSERT_EQ(r.exitCode, 0);
    for (const std::string& e : r.Rows("Error")) ADD_FAILURE() << e;
    EXPECT_EQ(atShown.size(), 1u);
    EXPECT_EQ(beforeClick.size(), 1u) << "the window waits for a click";
    EXPECT_EQ(atEnd, std::vector<std::string>{}) << "the click left the window open";
  }
}

// A window covered while it fades in is whole under the screen over it,
// not held half transparent until it is in front again.
TEST(HintDialogScenarioTest, AWindowCoveredWhileItFadesInIsNotLeftHalfTransparent) {
  constexpr int kOpen = 31, kCover = 34, kLook = 80;
  Scenario s;
  StartLevel(s);
  s.Lua(kOpen, "playField:GetLevelScreen():ShowHintDialog(600, 400, 300, 300, 'Under', true)");
  s.Lua(kCover, "playField:GetLevelScreen():ShowDialog(0, 0, 'Over', 'Notice')");
  float opacity = -1.0f;
  std::string top;
  s.Call(kLook, [&] {
    top = TopScreenName();
    for (OrvexFramework::CScreenEntity* screen : Manager()->GetScreens())
      if (dynamic_cast<CHintDialog*>(screen)) opacity = screen->GetScrOpacity();
  });
  s.Lua(kLook + 1, "GetGameApp():Shutdown(true)");
  s.FrameLimit(kLook + 8);
  const Result r = s.Run();
  ASSERT_EQ(r.exitCode, 0);
  for (const std::string& e : r.Rows("Error")) ADD_FAILURE() << e;
  EXPECT_EQ(top, "MSG_DIALOG");
  EXPECT_FLOAT_EQ(opacity, 1.0f);
}

}  // namespace
