// The study's puzzle box through the real program at 20 ms frames: the box
// opens the mini-game MiniGame1.lua over the level, whose four dials turn
// with their neighbours until every arrow points up; the lid springs open
// on the board, and a moment later the outcome reaches the level's
// "OnDialogButtonPress" and opens the box. Also its in-game menu (resume,
// quit to the main menu with the level's progress saved), its help, the
// cheat key, a level tip above it and a focus loss while it is open.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "framework/Engine.h"
#include "framework/EntityManager.h"
#include "game/base/ProfileManager.h"
#include "game/level/MiniGameScreen.h"
#include "game/level/PlayField.h"
#include "support/LevelScenario.h"
#include "support/test_support.h"

namespace {

using namespace levelscenario;

constexpr char kMiniGame[] = "data/Scripts/Levels/MiniGame1.lua";
// The closed puzzle box on the study's floor (the rope lies hidden in it).
const int kBoxX = levellayout::Study("PuzzleBox").x, kBoxY = levellayout::Study("PuzzleBox").y;
// The rope in the open box, clicked on its coil: the middle of the coil is empty.
const int kRopeX = levellayout::Study("Rope").x - 25, kRopeY = levellayout::Study("Rope").y;
// The mini-game's dials from the left, its buttons, and the in-game menu's
// and the quit question's buttons. Turning the first dial once, the third
// twice and the fourth once points every arrow up.
constexpr int kTileY = 360;
constexpr int kTileX[5] = {0, 317, 447, 577, 707};
constexpr int kSolution[4] = {1, 3, 3, 4};
// The frames the open box stays on the board (1.2 s), with a margin.
constexpr int kOpenFrames = 62;
constexpr int kMenuX = 372, kHelpX = 652, kButtonY = 530;
constexpr int kResumeX = 512, kResumeY = 330, kExitX = 512, kExitY = 490;
constexpr int kYesX = 402, kYesY = 484;

// Where a row stands among the rows of its level; -1 when it is missing.
int IndexOf(const std::vector<std::string>& rows, const std::string& text) {
  const auto found = std::find(rows.begin(), rows.end(), text);
  return found == rows.end() ? -1 : int(found - rows.begin());
}

CMiniGameScreen* MiniGame() {
  EntityManager* manager = Manager();
  if (!manager) return nullptr;
  for (OrvexFramework::CScreenEntity* screen : manager->GetScreens())
    if (auto* miniGame = dynamic_cast<CMiniGameScreen*>(screen)) return miniGame;
  return nullptr;
}

std::string TopName() {
  EntityManager* manager = Manager();
  OrvexFramework::CScreenEntity* top = manager ? manager->GetTopScreen() : nullptr;
  return top ? top->GetName() : std::string();
}

// The darkest channel: high only for the dials' ivory arrows, not for
// their brass.
int Whiteness(uint32_t argb) { return std::min({int((argb >> 16) & 0xFF), int((argb >> 8) & 0xFF), int(argb & 0xFF)}); }

int Brightness(uint32_t argb) { return std::max({int((argb >> 16) & 0xFF), int((argb >> 8) & 0xFF), int(argb & 0xFF)}); }

// The brightest pixel of a rectangle of the frame.
int BrightestIn(const programtest::Image& image, int x0, int y0, int x1, int y1) {
  int best = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) best = std::max(best, Brightness(image.At(x, y)));
  return best;
}

// The pixels of a rectangle of the frame in the rope's warm light: red
// well above blue.
int WarmPixels(const programtest::Image& image, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const uint32_t c = image.At(x, y);
      const int r = int((c >> 16) & 0xFF), b = int(c & 0xFF);
      n += r > 170 && r - b > 70;
    }
  return n;
}

// Open, a level tip, a click on a level object, help, the solution, the
// open box on the board, and the level's answer to a click right after.
TEST(MiniGameScenarioTest, TheBoxOpensTheMiniGameWhoseSolutionReachesTheLevelAndOpensTheBox) {
  // The level has faded in (0.4 s) before the box is clicked.
  constexpr int kOpen = 30, kLevelTip = 32, kApple = 35, kShot = 75, kHelp = 85, kSolve = 90;
  constexpr int kSolved = kSolve + 9, kOpenShot = kSolved + 20, kClosed = kSolved + kOpenFrames;
  constexpr int kRope = kClosed + 6;
  Scenario s;
  StartLevel(s);
  s.Lua(2, "GetGameApp():SetCustomCursorVisible(false)");
  Click(s, kOpen, kBoxX, kBoxY);
  bool fieldStopped = false, ownField = false;
  std::string top;
  s.Call(kOpen + 2, [&] {
    fieldStopped = Field()->IsPaused();
    CMiniGameScreen* miniGame = MiniGame();
    ownField = miniGame && miniGame->GetPlayField() && miniGame->GetPlayField() != Field() &&
               miniGame->GetPlayField()->GetLevelScreen() == Level();
    top = TopName();
  });
  s.Lua(kLevelTip, "playField:GetLevelScreen():ShowTip('The level speaks above the puzzle')");
  // A level object beside the board, where no dial lies over it.
  const levellayout::Place watch = levellayout::Study("PocketWatch");
  Click(s, kApple, watch.x, watch.y);
  s.SnapshotAfter(kShot);
  Click(s, kHelp, kHelpX, kButtonY);
  for (int turn = 0; turn < 4; ++turn) Click(s, kSolve + 3 * turn, kTileX[kSolution[turn]], kTileY);
  // While the box stands open on the board it is still the mini-game's:
  // a click on a dial turns nothing.
  bool openOnBoard = false;
  s.Call(kOpenShot, [&] {
    CMiniGameScreen* miniGame = MiniGame();
    openOnBoard = miniGame && !miniGame->IsFinished() && TopName() == kMiniGame &&
                  miniGame->GetPlayField()->GetObject("Lid")->GetOpacity() == 1.0f;
  });
  s.SnapshotAfter(kOpenShot);
  Click(s, kOpenShot + 2, kTileX[2], kTileY);
  // The menu button of the fading mini-game opens nothing.
  Click(s, kClosed + 2, kMenuX, kButtonY);
  bool miniGameGone = false;
  std::string topAfter;
  s.Call(kRope, [&] {
    miniGameGone = MiniGame() == nullptr || MiniGame()->IsFinished();
    topAfter = TopName();
  });
  Click(s, kRope, kRopeX, kRopeY);
  s.Lua(kRope + 4, "GetGameApp():Shutdown(true)");
  s.FrameLimit(kRope + 8);
  const Result r = s.Run();
  ASSERT_EQ(r.exitCode, 0);
  for (const std::string& e : r.Rows("Error")) ADD_FAILURE() << e;

  EXPECT_TRUE(r.HasRow("Info", std::string("Play field loading - ") + kMiniGame));
  EXPECT_TRUE(r.HasRow("Info", std::string("Play field loaded - ") + kMiniGame));
  EXPECT_TRUE(fieldStopped) << "the level's play field stops under the mini-game";
  EXPECT_TRUE(ownField) << "the mini-game plays on a field of its own that names the level";
  EXPECT_EQ(top, kMiniGame) << "the mini-game is named by its scene and on top";

  const std::vector<std::string> level = SceneRows(r, "Level1.lua");
  const std::vector<std::string> game = SceneRows(r, "MiniGame1.lua");
  EXPECT_FALSE(Has(level, "OnObjectMouseDown PocketWatch")) << "level objects do not answer under the mini-game";
  EXPECT_TRUE(Has(game, "OnShowHelp 3 1 1 1"));
  EXPECT_EQ(Count(game, "MiniGame1_BoxOpened"), 1);
  EXPECT_TRUE(Has(game, "dial 1 turns: 0 2 1 1"));
  EXPECT_TRUE(Has(game, "dial 4 turns: 0 0 0 0"));
  EXPECT_LT(IndexOf(game, "solved"), IndexOf(game, "MiniGame1_BoxOpened"));
  EXPECT_FALSE(Has(game, "dial 2 turns: 1 1 1 0")) << "the open box takes no more turns";
  EXPECT_TRUE(openOnBoard) << "the lid stands open on the board before it closes";
  const std::string done = std::string("OnDialogButtonPress ") + kMiniGame + " MSG_MINIGAME_DONE";
  EXPECT_EQ(Count(level, done), 1);
  EXPECT_EQ(Count(game, "OnSceneFree"), 1);
  EXPECT_TRUE(r.HasRow("Info", std::string("Play field scene free - ") + kMiniGame));
  EXPECT_TRUE(miniGameGone);
  EXPECT_EQ(topAfter, kLevel1) << "the level is on top again, no menu over it";
  // The rope, shown by the solution, answers a click 0.12 s later.
  EXPECT_GT(IndexOf(level, "OnObjectMouseDown Rope"), IndexOf(level, done));
  EXPECT_TRUE(Has(level, "OnObjectFound Rope"));

  ASSERT_EQ(r.frames.count(kShot), 1u);
  const programtest::Image& shot = r.frames.at(kShot).image;
  // The first dial starts a quarter short of up: its ivory arrow points
  // to the left, not up.
  EXPECT_GT(Whiteness(shot.At(kTileX[1] - 22, kTileY)), 180) << "the first dial's arrow";
  EXPECT_LT(Whiteness(shot.At(kTileX[1], kTileY - 22)), 150) << "the first dial does not point up yet";
  ASSERT_EQ(r.frames.count(kOpenShot), 1u);
  const programtest::Image& open = r.frames.at(kOpenShot).image;
  EXPECT_GT(Whiteness(open.At(kTileX[1], kTileY - 22)), 180) << "solved, the first dial points up";
  // The lit rope in the open lid (warm light, unlike the texts' ivory) is
  // above the box's front, where the closed box shows none.
  EXPECT_EQ(WarmPixels(shot, 420, 150, 600, 205), 0);
  EXPECT_GT(WarmPixels(open, 420, 150, 600, 205), 400) << "the rope lit inside the open lid";
  // The level's tip text lies above the mini-game's dark shade: its letters
  // keep their full brightness.
  EXPECT_GT(BrightestIn(shot, 300, 685, 850, 725), 200);
}

// The in-game menu resumes the mini-game; S does nothing outside the cheat
// mode; quitting from the menu saves the level's progress, frees each
// scene once and opens the main menu.
TEST(MiniGameScenarioTest, ItsMenuResumesAndQuitsToTheMainMenuWithTheLevelSaved) {
  constexpr int kBook = 5, kOpen = 10, kKeyS = 20, kMenu = 30, kResume = 60, kTile = 75, kMenuAgain = 80;
  constexpr int kExit = 110, kYes = 140;
  Scenario s;
  StartLevel(s);
  s.Lua(2, "GetGameApp():SetCustomCursorVisible(false)");
  Click(s, kBook, kBookX, kBookY);
  Click(s, kOpen, kBoxX, kBoxY);
  s.KeyPress(kKeyS, SDLK_s);
  bool stillOpen = false;
  s.Call(kKeyS + 5, [&] { stillOpen = MiniGame() != nullptr && !MiniGame()->IsClosing(); });
  Click(s, kMenu, kMenuX, kButtonY);
  std::string menuTop;
  bool menuOnLevel = false, miniGameStopped = false;
  s.Call(kMenu + 20, [&] {
    menuTop = TopName();
    EntityManager* manager = Manager();
    OrvexFramework::CScreenEntity* menu = manager ? manager->GetTopScreen() : nullptr;
    menuOnLevel = menu && menu->GetParent() == Level();
    miniGameStopped = MiniGame() && MiniGame()->GetPlayField()->IsPaused();
  });
  Click(s, kResume, kResumeX, kResumeY);
  Click(s, kTile, kTileX[2], kTileY);
  Click(s, kMenuAgain, kMenuX, kButtonY);
  Click(s, kExit, kExitX, kExitY);
  Click(s, kYes, kYesX, kYesY);
  s.RunUntil(Scenario::ScreenOnTop("MainMenuScreen"), kYes + 60);
  const Result r = s.Run();
  ASSERT_EQ(r.exitCode, 0);
  for (const std::string& e : r.Rows("Error")) ADD_FAILURE() << e;
  EXPECT_GE(r.conditionFrame, 0) << "the main menu opened";

  EXPECT_TRUE(stillOpen) << "S is no skip outside the cheat mode";
  EXPECT_EQ(menuTop, "IngameMenu_MiniGame");
  EXPECT_TRUE(menuOnLevel) << "the menu belongs to the level's tree";
  EXPECT_TRUE(miniGameStopped);
  const std::vector<std::string> level = SceneRows(r, "Level1.lua");
  const std::vector<std::string> game = SceneRows(r, "MiniGame1.lua");
  EXPECT_TRUE(Has(game, "dial 2 turns: 0 2 2 1")) << "the resumed mini-game takes moves: a dial turns its neighbours";
  EXPECT_FALSE(Has(level, std::string("OnDialogButtonPress ") + kMiniGame + " MSG_MINIGAME_SKIPPED"));
  EXPECT_EQ(Count(game, "OnSceneFree"), 1);
  EXPECT_EQ(Count(level, "OnSceneFree"), 1) << "the level is freed by its own file";

  const std::string saved = testsupport::ReadFile(r.saveFolder + "profiles.lua");
  EXPECT_NE(saved.find(std::string("SetLastLevelName('") + kLevel1 + "')"), std::string::npos);
  EXPECT_NE(saved.find("found = {\\'Book\\'}"), std::string::npos) << "the book found before the quit";
}

// In cheat mode S skips. A focus loss while the mini-game is open brings
// the pause screen; the level's timed actions (the apple's arrival) wait
// until the mini-game is gone.
TEST(MiniGameScenarioTest, AFocusLossPausesItTheLevelStaysFrozenAndSInCheatModeSkips) {
  constexpr int kApple = 5, kOpen = 8, kLost = 20, kSkip = 150;
  Scenario s;
  StartLevel(s, kLevel1, kCheatPlayer);
  s.Lua(2, "GetGameApp():SetCustomCursorVisible(false)");
  Click(s, kApple, kAppleX, kAppleY);
  Click(s, kOpen, kBoxX, kBoxY);
  s.FocusLost(kLost);
  s.WhileSuspended([] {
    Scenario::PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    Scenario::PushClick(1000, 20);
  });
  bool pauseSeen = false;
  float scaleAtOpen = -1.0f, scaleBeforeSkip = -2.0f;
  CGameObject* apple = nullptr;
  s.Call(kApple, [&] { apple = Object("Apple"); });
  s.Call(kOpen + 2, [&] { scaleAtOpen = apple->GetScaleX(); });
  s.EachFrame([&](int) { pauseSeen = pauseSeen || TopName() == "PauseScreen"; });
  s.Call(kSkip - 1, [&] { scaleBeforeSkip = apple->GetScaleX(); });
  std::string topBeforeSkip;
  s.Call(kSkip - 1, [&] { topBeforeSkip = TopName(); });
  s.KeyPress(kSkip, SDLK_s);
  s.RunUntil(Scenario::RowWritten("Debug", "Object added to panel: Apple"), kSkip + 200);
  const Result r = s.Run();
  ASSERT_EQ(r.exitCode, 0);
  for (const std::string& e : r.Rows("Error")) ADD_FAILURE() << e;
  EXPECT_TRUE(pauseSeen) << "the pause screen opened over the mini-game";
  EXPECT_EQ(topBeforeSkip, kMiniGame) << "the mini-game is on top again after the pause";
  EXPECT_EQ(scaleAtOpen, scaleBeforeSkip) << "the apple's flight stands still";
  const std::vector<std::string> level = SceneRows(r, "Level1.lua");
  EXPECT_TRUE(Has(level, std::string("OnDialogButtonPress ") + kMiniGame + " MSG_MINIGAME_SKIPPED"));
  // 2.35 s of the level's own clock after the find, of which the frames
  // between the find and the opening ran before the pause.
  ASSERT_GE(r.conditionFrame, 0);
  const int afterSkip = r.conditionFrame - kSkip;
  EXPECT_GE(afterSkip, 118 - (kOpen - kApple) - 2);
  EXPECT_LE(afterSkip, 118 - (kOpen - kApple) + 2);
}

// The open box is part of the saved level: a level rebuilt from the save
// shows the box open and the rope in it; before the solution both stay as
// the level starts. A mini-game reports one outcome only.
TEST(MiniGameScenarioTest, TheSolvedBoxIsSavedWithTheLevelAndRestoredOpen) {
  constexpr int kOpen = 30, kFinish = 40, kRestore = 60;
  Scenario s;
  StartLevel(s);
  s.Lua(2, "GetGameApp():SetCustomCursorVisible(false)");
  float ropeBefore = -1.0f, boxBefore = -1.0f;
  s.Call(kOpen - 1, [&] {
    ropeBefore = Object("Rope")->GetOpacity();
    boxBefore = Object("PuzzleBox")->GetOpacity();
  });
  Click(s, kOpen, kBoxX, kBoxY);
  // A second finish while the mini-game closes tells the level nothing more.
  s.Lua(kFinish, "miniGameScreen:FinishGame(true) miniGameScreen:FinishGame(false)");
  s.Call(kFinish + 5, [] { CProfileManager::GetInstance()->SaveProfiles(); });
  s.Lua(kRestore, "playField:GetLevelScreen():ScreenDestroy() load_level('" + std::string(kLevel1) + "', true)");
  float rope = -1.0f, box = -1.0f, open = -1.0f;
  s.Call(kRestore + 5, [&] {
    rope = Object("Rope")->GetOpacity();
    box = Object("PuzzleBox")->GetOpacity();
    open = Object("PuzzleBoxOpen")->GetOpacity();
  });
  s.Lua(kRestore + 7, "GetGameApp():Shutdown(true)");
  s.FrameLimit(kRestore + 12);
  const Result r = s.Run();
  ASSERT_EQ(r.exitCode, 0);
  for (const std::string& e : r.Rows("Error")) ADD_FAILURE() << e;
  EXPECT_EQ(ropeBefore, 0.0f) << "the rope lies hidden in the closed box";
  EXPECT_EQ(boxBefore, 1.0f);
  const std::vector<std::string> level = SceneRows(r, "Level1.lua");
  EXPECT_EQ(Count(level, std::string("OnDialogButtonPress ") + kMiniGame + " MSG_MINIGAME_DONE"), 1);
  EXPECT_FALSE(Has(level, std::string("OnDialogButtonPress ") + kMiniGame + " MSG_MINIGAME_SKIPPED"));
  EXPECT_EQ(Count(SceneRows(r, "MiniGame1.lua"), "OnSceneFree"), 1);
  EXPECT_TRUE(Has(level, "OnSceneLoad true"));
  EXPECT_EQ(rope, 1.0f);
  EXPECT_EQ(box, 0.0f);
  EXPECT_EQ(open, 1.0f);
}

}  // namespace
