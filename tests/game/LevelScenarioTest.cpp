// The shipped demo levels played through the real program at 20 ms frames:
// loading, finding objects and their flight to the panel with the timing of
// the arrival, a screen over the level holding the flight, tools carried
// and applied, the cheat key, the move to the second level, and the saved
// level state.
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <csignal>
#include <functional>
#include <cstring>
#include <locale>
#include <string>
#include <vector>

#include "framework/AudioManager.h"
#include "framework/Engine.h"
#include "framework/TextEntity.h"
#include "platform/Paths.h"
#include "game/base/GameManager.h"
#include "game/base/ProfileManager.h"
#include "game/menu/MenuScreen.h"
#include "game/base/VuskScreen.h"
#include "support/LevelScenario.h"
#include "support/LuaTestSupport.h"
#include "support/ShippedSequencePlayer.h"
#include "support/test_support.h"

namespace {

using namespace levelscenario;

// A spot of the bare wall: the room's picture, no listed object.
constexpr int kWallX = 560, kWallY = 60;

bool Red(uint32_t argb) {
  const int r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
  return r > 120 && r > 2 * g && r > 2 * b;
}

// The first frame after whose update a row of that text exists, watched
// over a window of frames (reading the log every frame would be slow).
struct RowWatch {
  std::string level, text;
  int from = 0, to = 0;
  int frame = -1;
  void Check(int f) {
    if (frame >= 0 || f < from || f > to) return;
    for (const std::string& row : luatest::LogTexts(level))
      if (row == text) {
        frame = f - 1;  // checked before frame f: the row came in frame f - 1
        return;
      }
  }
};

TEST(LevelScenarioTest, FindingAnObjectPulsesItFliesItAndArrivesAfterTwoPointThreeFiveSeconds) {
  constexpr int kAppleClick = 10, kBookClick = 35;  // 0.5 s apart
  Scenario s;
  StartLevel(s);
  s.Lua(2, "GetGameApp():SetCustomCursorVisible(false)");
  std::string musicName, playFieldGlobal, isLevel, currentLevel;
  s.Call(5, [&] {
    musicName = GetCurrentlyPlayingMusicName();
    playFieldGlobal = luatest::Eval("tostring(play_field == playField and playField ~= nil)");
    isLevel = luatest::Eval("tostring(IsLevelScreen(playField:GetLevelScreen()))");
    currentLevel = luatest::Eval(
        "tostring(GetGameManager():GetProfileManager():GetCurrentLevelScreen() == playField:GetLevelScreen())");
  });
  // Outside cheat mode F8 does nothing.
  s.KeyPress(6, SDLK_F8);
  s.SnapshotAfter(8);
  Click(s, kAppleClick, kAppleX, kAppleY);
  bool foundAtOnce = false, goneFromIndex = true;
  s.Call(kAppleClick + 1, [&] {
    foundAtOnce = Has(luatest::LogTexts("Info"), "Lua: Level1.lua: OnObjectFound Apple");
    goneFromIndex = Field() && !Field()->HasObject("Apple");
  });
  // 0.28 s after the find (the nearest frame to the first pulse's top).
  float pulseScale = 0.0f, pulseX = 0.0f, pulseY = 0.0f;
  CGameObject* apple = nullptr;
  s.Call(kAppleClick, [&] { apple = Object("Apple"); });
  s.Call(kAppleClick + 15, [&] {
    pulseScale = apple->GetScaleX();
    pulseX = apple->GetScrX();
    pulseY = apple->GetScrY();
  });
  s.SnapshotAfter(kAppleClick + 14);
  Click(s, kBookClick, kBookX, kBookY);
  RowWatch appleArrives{"Debug", "Object added to panel: Apple", kAppleClick + 110, kAppleClick + 125};
  RowWatch bookArrives{"Debug", "Object added to panel: Book", kBookClick + 110, kBookClick + 125};
  RowWatch appleReaches{"Info", "Lua: Level1.lua: OnObjectReachPanel Apple", kAppleClick + 110, kAppleClick + 125};
  s.EachFrame([&](int f) {
    appleArrives.Check(f);
    bookArrives.Check(f);
    appleReaches.Check(f);
  });
  s.Lua(kBookClick + 127, "GetGameApp():Shutdown(true)");
  s.FrameLimit(kBookClick + 135);
  const Result r = s.Run();
  ASSERT_EQ(r.exitCode, 0);
  for (const std::string& e : r.Rows("Error")) ADD_FAILURE() << e;

  EXPECT_TRUE(r.HasRow("Info", std::string("Play field loading - ") + kLevel1));
  EXPECT_TRUE(r.HasRow("Info", std::string("Play field loaded - ") + kLevel1));
  EXPECT_TRUE(musicName == "music1" || musicName == "music2" || musicName == "music3" || musicName == "music4")
      << "[" << musicName << "]";
  EXPECT_EQ(playFieldGlobal, "true") << "play_field is set at the first load";
  EXPECT_EQ(isLevel, "true");
  EXPECT_EQ(currentLevel, "true");
  const std::string saved = testsupport::ReadFile(r.saveFolder + "profiles.lua");
  EXPECT_NE(saved.find(std::string("profile:SetLastLevelName('") + kLevel1 + "');"), std::string::npos)
      << "the profile file names the level";
  EXPECT_FALSE(Has(SceneRows(r, "Level1.lua"), "OnWin"));

  EXPECT_TRUE(foundAtOnce);
  EXPECT_TRUE(goneFromIndex) << "the found object is out of the play field's index at the next frame";
  // The flight's effector runs from the frame after the find: 14 steps.
  EXPECT_NEAR(pulseScale, 1.5f - 0.5f * (0.28f - 0.275f) / 0.275f, 0.02f);
  EXPECT_FLOAT_EQ(pulseX, float(kAppleX));
  EXPECT_FLOAT_EQ(pulseY, float(kAppleY));
  // Beyond the apple's drawn radius (about 14) but inside one and a half
  // times it: the bowl's rim before, the grown apple in front of it while
  // it pulses.
  const programtest::Image& before = r.frames.at(8).image;
  const programtest::Image& pulsing = r.frames.at(kAppleClick + 14).image;
  EXPECT_FALSE(Red(before.At(kAppleX - 17, kAppleY + 4)));
  EXPECT_TRUE(Red(pulsing.At(kAppleX - 17, kAppleY + 4))) << std::hex << pulsing.At(kAppleX - 17, kAppleY + 4);

  // 2.35 s is 117.5 frames: the arrival comes with the 118th step after the
  // frame of the find, or the 119th when the float steps leave a rounding
  // remainder; never before.
  EXPECT_GE(appleArrives.frame - kAppleClick, 118);
  EXPECT_LE(appleArrives.frame - kAppleClick, 119);
  EXPECT_EQ(appleReaches.frame, appleArrives.frame);
  EXPECT_EQ(bookArrives.frame - appleArrives.frame, kBookClick - kAppleClick) << "two finds arrive as far apart";
  const std::vector<std::string> debug = r.Rows("Debug");
  const auto at = [&](const std::string& t) { return std::find(debug.begin(), debug.end(), t) - debug.begin(); };
  EXPECT_LT(at("Object added to panel: Apple"), at("Object added to panel: Book"));
}

TEST(LevelScenarioTest, AScreenOverTheLevelHoldsTheFlightAndDelaysTheArrivalByThePausedTime) {
  constexpr int kClick = 10, kCover = 30, kUncover = 55;
  Scenario s;
  StartLevel(s);
  s.Lua(2, "GetGameApp():SetCustomCursorVisible(false)");
  Click(s, kClick, kAppleX, kAppleY);
  CGameObject* apple = nullptr;
  VuskScreen* cover = nullptr;
  s.Call(kClick, [&] { apple = Object("Apple"); });
  s.Call(kCover, [&] { cover = new VuskScreen("Cover"); });
  float scaleHeld = 0.0f, scaleLater = -1.0f;
  bool fieldStopped = false;
  s.Call(kCover + 5, [&] {
    scaleHeld = apple->GetScaleX();
    fieldStopped = Field()->IsPaused();
  });
  s.Call(kUncover - 1, [&] { scaleLater = apple->GetScaleX(); });
  s.Call(kUncover, [&] {
    Manager()->RemoveScreen(cover);
    cover->Destroy();
  });
  RowWatch arrives{"Debug", "Object added to panel: Apple", kClick + 110, kClick + 150};
  s.EachFrame([&](int f) { arrives.Check(f); });
  s.Lua(kClick + 152, "GetGameApp():Shutdown(true)");
  s.FrameLimit(kClick + 160);
  const Result r = s.Run();
  ASSERT_EQ(r.exitCode, 0);
  for (const std::string& e : r.Rows("Error")) ADD_FAILURE() << e;
  EXPECT_TRUE(fieldStopped);
  EXPECT_EQ(scaleHeld, scaleLater) << "the flight stands still under the screen";
  // The unpaused arrival's 118 or 119 steps (see above), plus the pause.
  const int steps = arrives.frame - kClick - (kUncover - kCover);
  EXPECT_TRUE(steps == 118 || steps == 119) << arrives.frame;
}

// The key taken from its icon in the open toolbar, then a quick hand: the
// mouse lands on the chest and presses in the same frame. The press goes
// to the chest under the mouse, not to the toolbar it came from, so the
// key opens the chest instead of going back to its slot.
TEST(LevelScenarioTest, AToolTakenFromTheToolbarOpensItsTargetOnAPressRightAfterTheMove) {
  constexpr int kArrived = 132, kTake = kArrived + 40, kPress = kTake + 6;
  Scenario s;
  StartLevel(s);
  s.Lua(2, "GetGameApp():SetCustomCursorVisible(false)");
  Click(s, 5, kKeyX, kKeyY);
  // The panel's toolbar button, pressed once the key has arrived.
  s.Call(kArrived + 2, [] {
    if (!LevelPanel()->ToolBar()->IsOpen()) LevelPanel()->ButtonPress("MSG_OPEN_TOOLBAR");
  });
  bool toolbarOpen = false;
  s.Call(kTake, [&] {
    CToolBar* bar = LevelPanel()->ToolBar();
    toolbarOpen = bar->IsOpen() && !bar->IsMoving();
    const kesVector icon = bar->GetToolPosition("Key");
    Scenario::PushEvent(Scenario::MouseMoveEvent(int(icon.x), int(icon.y)));
    Scenario::PushEvent(Scenario::MouseButtonEvent(int(icon.x), int(icon.y), SDL_BUTTON_LEFT, true));
  });
  s.MouseButton(kTake + 1, 0, 0, SDL_BUTTON_LEFT, false);
  bool carried = false;
  s.Call(kPress - 1, [&] { carried = Field()->GetTool() && Field()->GetTool()->GetName() == "Key"; });
  Click(s, kPress, kChestX, kChestY);
  std::string chestOpen;
  s.Call(kPress + 2, [&] { chestOpen = luatest::Eval("tostring(gameState.chestOpen)"); });
  s.Lua(kPress + 3, "GetGameApp():Shutdown(true)");
  s.FrameLimit(kPress + 8);
  const Result r = s.Run();
  ASSERT_EQ(r.exitCode, 0);
  for (const std::string& e : r.Rows("Error")) ADD_FAILURE() << e;
  ASSERT_TRUE(toolbarOpen);
  ASSERT_TRUE(carried) << "the click on the icon picks the key up";
  const std::vector<std::string> rows = SceneRows(r, "Level1.lua");
  EXPECT_TRUE(Has(rows, "OnToolApply Key Chest"));
  EXPECT_FALSE(Has(rows, "OnObjectMouseDown Chest")) << "the key went back before the press reached the chest";
  EXPECT_EQ(chestOpen, "true");
}

TEST(LevelScenarioTest, ToolsAreCarriedAppliedUsedUpAndSentBack) {
  constexpr int kArrived = 132;
  Scenario s;
  StartLevel(s);
  s.Lua(2, "GetGameApp():SetCustomCursorVisible(false)");
  Click(s, 5, kKeyX, kKeyY);
  Click(s, 8, kMatchesX, kMatchesY);
  CGameObject* key = nullptr;
  bool keyKept = false, keyIsTool = false;
  s.Call(kArrived, [&] {
    key = Field()->GetToolByName("Key");
    keyKept = key && !key->IsDead();
    keyIsTool = key && key->IsToolObject();
  });
  s.Lua(kArrived, "playField:SetToolByName('Key')");
  s.MouseMove(kArrived + 2, 600, 300);
  float keyX = 0, keyY = 0;
  s.Call(kArrived + 4, [&] {
    keyX = key->GetScrX();
    keyY = key->GetScrY();
  });
  // A wrong target: the press reaches the scene and the key stays carried.
  Click(s, kArrived + 6, kAppleX, kAppleY);
  bool stillCarried = false, appleStays = false;
  s.Call(kArrived + 8, [&] {
    stillCarried = Field()->GetTool() == key;
    appleStays = Field()->HasObject("Apple");
  });
  // Its target: the chest opens, the coin shows, the key is used up.
  Click(s, kArrived + 10, kChestX, kChestY);
  std::string chestState;
  bool usedUp = false;
  s.Call(kArrived + 12, [&] {
    chestState = luatest::Eval("tostring(gameState.chestOpen) .. ' ' .. playField:GetObject('Coin'):GetOpacity()");
    usedUp = Field()->GetTool() == nullptr && Field()->GetToolByName("Key") == nullptr;
  });
  bool keyDestroyed = false;
  s.Call(kArrived + 28, [&] { keyDestroyed = Manager() && [&] {
                                for (auto* e : Manager()->GetEntities())
                                  if (e == key) return false;
                                return true;
                              }(); });
  // The matches picked up and sent back with a right click.
  s.Lua(kArrived + 30, "playField:SetToolByName('Matches')");
  RightClick(s, kArrived + 33, 500, 500);
  bool matchesBack = false;
  s.Call(kArrived + 36, [&] {
    matchesBack = Field()->GetTool() == nullptr && Field()->GetToolByName("Matches") != nullptr;
  });
  s.Lua(kArrived + 40, "GetGameApp():Shutdown(true)");
  s.FrameLimit(kArrived + 45);
  const Result r = s.Run();
  ASSERT_EQ(r.exitCode, 0);
  for (const std::string& e : r.Rows("Error")) ADD_FAILURE() << e;
  const std::vector<std::string> rows = SceneRows(r, "Level1.lua");
  EXPECT_TRUE(keyKept) << "a found tool is not destroyed on arrival";
  EXPECT_TRUE(keyIsTool);
  EXPECT_TRUE(Has(rows, "OnSetTool Key"));
  EXPECT_FLOAT_EQ(keyX, 600.0f) << "the carried tool follows the mouse";
  EXPECT_FLOAT_EQ(keyY, 300.0f);
  EXPECT_TRUE(Has(rows, "CanToolBeApplied Key Apple"));
  EXPECT_TRUE(Has(rows, "OnObjectMouseDown Apple"));
  EXPECT_TRUE(stillCarried);
  EXPECT_TRUE(appleStays);
  EXPECT_TRUE(Has(rows, "OnToolApply Key Chest"));
  EXPECT_EQ(chestState, "true 1");
  EXPECT_TRUE(usedUp);
  EXPECT_TRUE(keyDestroyed) << "the used tool goes 0.3 s later";
  EXPECT_TRUE(Has(rows, "OnSetTool Matches"));
  EXPECT_TRUE(matchesBack);
  EXPECT_FALSE(Has(rows, "OnToolApply Matches Room")) << "a right click applies nothing";
}

// With the toolbar open, a click on empty space (beside the scene, whose
// room picture is an object too) puts the carried tool away; a click on
// an object is the play field's. The mouse may reach the
// object in the very frame it is pressed (a quick player, or a pointer
// that jumps): the object under the mouse then, not the one of the frame
// before, decides.
TEST(LevelScenarioTest, WithTheToolbarOpenAToolCarriedOntoItsTargetInOneMoveIsApplied) {
  constexpr int kArrived = 132;
  Scenario s;
  StartLevel(s);
  s.Lua(2, "GetGameApp():SetCustomCursorVisible(false)");
  Click(s, 5, kKeyX, kKeyY);
  s.Call(kArrived, [] { LevelPanel()->ButtonPress("MSG_OPEN_TOOLBAR"); });
  // Carried, then put away by a click beside the scene (the panel's mask
  // lies under the open toolbar).
  constexpr int kBesideX = 60, kBesideY = 500;
  s.Lua(kArrived + 30, "playField:SetToolByName('Key')");
  s.MouseMove(kArrived + 32, kBesideX, kBesideY);
  Click(s, kArrived + 34, kBesideX, kBesideY);
  bool open = false, putAway = false;
  s.Call(kArrived + 36, [&] {
    open = LevelPanel()->ToolBar()->IsOpen();
    putAway = Field()->GetTool() == nullptr && Field()->GetToolByName("Key") != nullptr;
  });
  // Carried again; the mouse rests beside the scene, then jumps onto the
  // chest and presses there in the same frame.
  s.Lua(kArrived + 50, "playField:SetToolByName('Key')");
  s.MouseMove(kArrived + 51, kBesideX, kBesideY);
  Click(s, kArrived + 54, kChestX, kChestY);
  std::string chestOpen;
  s.Call(kArrived + 56, [&] { chestOpen = luatest::Eval("tostring(gameState.chestOpen)"); });
  s.Lua(kArrived + 60, "GetGameApp():Shutdown(true)");
  s.FrameLimit(kArrived + 65);
  const Result r = s.Run();
  ASSERT_EQ(r.exitCode, 0);
  for (const std::string& e : r.Rows("Error")) ADD_FAILURE() << e;
  EXPECT_TRUE(open);
  EXPECT_TRUE(putAway) << "a click on empty space sends the tool back";
  EXPECT_TRUE(Has(SceneRows(r, "Level1.lua"), "OnToolApply Key Chest"));
  EXPECT_EQ(chestOpen, "true");
}

TEST(LevelScenarioTest, AWrongClickGivesATipUnknownTasksAreScriptErrorsAndAKeepRunningRequestServesOneScreen) {
  Scenario s;
  StartLevel(s);
  s.Lua(2, "GetGameApp():SetCustomCursorVisible(false)");
  Click(s, 5, kWallX, kWallY);
  bool tipShown = false;
  std::string tipText;
  s.Call(5 + 36, [&] {
    tipShown = Level()->IsTipShown() && Level()->GetTipRoot()->GetOpacity() == 1.0f;
    tipText = Level()->GetTipText()->GetText();
  });
  std::string unknownTask, knownTask;
  s.Call(8, [&] {
    unknownTask = luatest::Eval("select(2, pcall(function() return playField:GetLevelScreen():GetTask('Nope') end))");
    knownTask = luatest::Eval("playField:GetLevelScreen():GetTask('Pear'):GetTextSingular()");
  });
  // The scene reports an object that no task holds: no task changes, the
  // flight goes to the screen origin and ends as any other.
  s.Lua(9, "playField:OnObjectFound(playField:GetObject('Chest'))");
  // Told to keep running, the level runs under the next screen only; a
  // request that no screen used is gone once the level is on top again.
  VuskScreen* cover = nullptr;
  std::vector<bool> paused;
  const auto uncover = [&] {
    Manager()->RemoveScreen(cover);
    cover->Destroy();
  };
  s.Call(132, [&] {
    Level()->SkipNextPause();
    cover = new VuskScreen("Cover");
    paused.push_back(Field()->IsPaused());
    uncover();
    cover = new VuskScreen("Cover");
    paused.push_back(Field()->IsPaused());
    uncover();
    Level()->SkipNextPause();
    cover = new VuskScreen("Cover");  // deactivates the level: the request is used
    paused.push_back(Field()->IsPaused());
    VuskScreen* first = cover;
    Level()->SkipNextPause();  // made while the level is not on top
    cover = new VuskScreen("Cover2");
    Manager()->RemoveScreen(cover);
    cover->Destroy();
    cover = first;
    uncover();  // the level is on top again: the stale request goes
    cover = new VuskScreen("Cover");
    paused.push_back(Field()->IsPaused());
    uncover();
  });
  s.Lua(140, "GetGameApp():Shutdown(true)");
  s.FrameLimit(145);
  const Result r = s.Run();
  ASSERT_EQ(r.exitCode, 0);
  for (const std::string& e : r.Rows("Error")) ADD_FAILURE() << e;
  EXPECT_TRUE(Has(SceneRows(r, "Level1.lua"), "OnObjectMouseDown Room"));
  EXPECT_TRUE(tipShown) << "in full view within 0.7 s";
  EXPECT_TRUE(tipText == "Nothing of interest there." || tipText == "Look for the objects shown on the panel." ||
              tipText == "That is not what you are looking for.")
      << tipText;
  EXPECT_NE(unknownTask.find("No task holds the object \"Nope\""), std::string::npos) << unknownTask;
  EXPECT_EQ(knownTask, "L1_TASK_FRUIT");
  EXPECT_TRUE(r.HasRow("Debug", "Object added to panel: Chest"));
  EXPECT_EQ(paused, (std::vector<bool>{false, true, false, true}));
}

TEST(LevelScenarioTest, F8InCheatModeWinsAndTheSecondLevelFollowsWithoutCallsIntoTheFirst) {
  Scenario s;
  StartLevel(s, kLevel1, kCheatPlayer);
  s.Lua(2, "GetGameApp():SetCustomCursorVisible(false)");
  s.KeyPress(10, SDLK_F8);
  // The question has faded in by then; "YES" goes on to the kitchen.
  Click(s, 45, 402, 484);
  std::string playFieldAfter, lastLevel;
  s.Call(90, [&] {
    playFieldAfter = luatest::Eval("tostring(play_field == playField and playField:GetLevelScreen():GetName())");
    lastLevel = luatest::Eval("GetGameManager():GetProfileManager():GetCurrentProfile():GetLastLevelName()");
  });
  s.Lua(92, "GetGameApp():Shutdown(true)");
  s.FrameLimit(96);
  const Result r = s.Run();
  ASSERT_EQ(r.exitCode, 0);
  for (const std::string& e : r.Rows("Error")) ADD_FAILURE() << e;
  const std::vector<std::string> rows = SceneRows(r, "Level1.lua");
  EXPECT_TRUE(Has(rows, "OnWin"));
  EXPECT_TRUE(Has(rows, "OnDialogButtonPress L1_NEXT_LEVEL true"));
  EXPECT_TRUE(r.HasRow("Info", std::string("Play field loaded - ") + kLevel2));
  EXPECT_TRUE(Has(SceneRows(r, "Level2.lua"), "OnSceneLoad false"));
  EXPECT_EQ(playFieldAfter, kLevel2) << "play_field names the second level's play field";
  EXPECT_EQ(lastLevel, kLevel2);
  // Once the second level's file ran, nothing of the first is called.
  const std::vector<std::string> all = r.Rows("Info");
  const auto loaded = std::find(all.begin(), all.end(), std::string("Play field loaded - ") + kLevel2);
  ASSERT_NE(loaded, all.end());
  for (auto it = loaded; it != all.end(); ++it)
    EXPECT_EQ(it->find("Lua: Level1.lua: "), std::string::npos) << *it;
}

}  // namespace

namespace {

using namespace levelscenario;

// A scene whose own state text does not compile: the save keeps what the
// profile held before, with an Error row naming the level.
const char kBrokenDumpScene[] = R"(
function OnSceneLoad(restore) gameState = {zoomZones = {}, toolMap = {}} end
function OnSceneFree() end
function OnObjectMouseDown(object) end
function OnObjectMouseUp(object) end
function OnObjectRightMouseDown(object) end
function OnObjectRightMouseUp(object) end
function OnMouseMove(oldX, oldY, x, y) end
function OnObjectMouseEnter(object) end
function OnObjectMouseLeave(object) end
function DefaultOnObjectMouseEnter(object) end
function OnUpdate(dt) end
function OnObjectFound(object) return true end
function CanToolBeApplied(tool, object) return false end
function OnToolApply(tool, object) return false end
function OnSetTool(object) end
function OnButtonPress(name) end
function OnDialogButtonPress(id, value) end
function OnObjectReachPanel(object) end
function GetObjectHintPosition(name) return Vector(0, 0) end
function OnWin() end
)";

TEST(LevelSaveScenarioTest, AStateThatCannotBeSavedKeepsThePreviousSave) {
  struct Case {
    const char* what;
    std::string function;  // the scene's GetLevelState
    std::string why;       // a part of the Error row's reason
  };
  const Case cases[] = {
      {"a function in the state", "function GetLevelState() return {f = function() end} end", "holds a function"},
      {"the call fails", "function GetLevelState() error('no state') end", "no state"},
      {"no table", "function GetLevelState() return 'state' end", "no table"},
      {"a number too large", "function GetLevelState() return {n = 1e308} end", "holds the number"},
  };
  for (const Case& c : cases) {
  SCOPED_TRACE(c.what);
  const std::string broken = "data/Scripts/Levels/BrokenDump.lua";
  Scenario s;
  s.WriteFile(broken, kBrokenDumpScene + c.function);
  StartLevel(s);
  std::string afterFirst;
  s.Call(4, [&] { afterFirst = luatest::Eval("GetGameManager():GetProfileManager():GetCurrentProfile():GetLastLevelName()"); });
  s.Lua(5, ListedLevel(broken) + " playField:GetLevelScreen():ScreenDestroy() load_level('" + broken + "', false)");
  s.Lua(12, "GetGameApp():Shutdown(true)");
  s.FrameLimit(16);
  const Result r = s.Run();
  ASSERT_EQ(r.exitCode, 0);
  EXPECT_EQ(afterFirst, kLevel1);
  const std::vector<std::string> errors = r.Rows("Error");
  ASSERT_FALSE(errors.empty());
  EXPECT_EQ(errors.front().rfind("CLevelScreen::SaveLevelState : The state of the level \"" + broken +
                                     "\" cannot be saved; the previous state stays: ",
                                 0),
            0u)
      << errors.front();
  EXPECT_NE(errors.front().find(c.why), std::string::npos) << errors.front();
  const std::string saved = testsupport::ReadFile(r.saveFolder + "profiles.lua");
  EXPECT_NE(saved.find(std::string("profile:SetLastLevelName('") + kLevel1 + "');"), std::string::npos);
  EXPECT_NE(saved.find("chestOpen = false"), std::string::npos) << "the first level's state stays";
  EXPECT_EQ(saved.find("BrokenDump"), std::string::npos);
  }
}

// A scene written to the level-state interface that gives its state as
// Lua text ("GetLevelGameStateDump", no "GetLevelState"): its level and
// its text are saved when the player quits to the menu, and "Play"
// continues it with the state the text assigns, read in the sandbox. A
// scene that gives no state at all still records its level; its saved
// level is refused when continued and starts new.
TEST(LevelSaveScenarioTest, AScenesOwnStateTextIsSavedWithItsLevelAndContinued) {
  struct Case {
    const char* what;
    std::string function;  // the scene's GetLevelGameStateDump, if any
    std::string continued;  // gameState.count once continued
  };
  const Case cases[] = {
      {"a state text",
       "function GetLevelGameStateDump() "
       "return 'gameState = {zoomZones = {}, toolMap = {}, count = ' .. gameState.count .. '}' end",
       "7"},
      {"no state", "", "0"},
  };
  const std::string scene = "data/Scripts/Levels/TextState.lua";
  const std::string text = std::string(kBrokenDumpScene) +
                           "function OnSceneLoad(restore)\n"
                           "  gameState = {zoomZones = {}, toolMap = {}, count = 0}\n"
                           "  if restore then\n"
                           "    local saved = playField:GetLevelScreen():RestoreSavedState({'RootZoomZone'})\n"
                           "    if saved ~= nil then gameState = saved end\n"
                           "  end\n"
                           "end\n";
  const std::string listed = ListedLevel(scene);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string saved;
    {
      Scenario s;
      s.WriteFile(scene, text + c.function);
      // After the study, whose state functions are others.
      StartLevel(s);
      s.Lua(3, listed + " playField:GetLevelScreen():ScreenDestroy() load_level('" + scene + "', false)");
      s.Lua(4, "gameState.count = 7");
      s.Lua(5, "playField:GetLevelScreen():ExitToMenu()");
      s.Call(8, [&] { saved = testsupport::ReadFile(OrvexFramework::GetGameApp()->GetSaveFolder() + "profiles.lua"); });
      s.Lua(10, "GetGameApp():Shutdown(true)");
      s.FrameLimit(14);
      const Result r = s.Run();
      ASSERT_EQ(r.exitCode, 0);
      for (const std::string& e : r.Rows("Error"))
        EXPECT_EQ(e.find("cannot be saved"), std::string::npos) << e;
    }
    EXPECT_NE(saved.find("profile:SetLastLevelName('" + scene + "');"), std::string::npos) << "the level is recorded";
    if (!c.function.empty()) {
      EXPECT_NE(saved.find("count = 7"), std::string::npos);
    }

    Scenario s;
    s.WriteUserFile("Tavik Works/Nela Tarrow/profiles.lua", saved);
    s.WriteFile(scene, text + c.function);
    s.FrameMs(kFrameMs).WithoutFirstScreen();
    s.Lua(1, listed + " GetGameManager():GetProfileManager():SetCurrentProfile('Alice') load_level('" + scene +
                 "', true)");
    std::string count;
    s.Call(4, [&] { count = luatest::Eval("tostring(gameState.count)"); });
    s.Lua(6, "GetGameApp():Shutdown(true)");
    s.FrameLimit(10);
    const Result r = s.Run();
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_EQ(count, c.continued);
    const std::vector<std::string> warnings = r.Rows("Warning");
    const bool refused = std::any_of(warnings.begin(), warnings.end(), [](const std::string& w) {
      return w.find("is refused, and the level starts new") != std::string::npos;
    });
    EXPECT_EQ(refused, c.function.empty());
  }
}

// A scene written to the level-state interface that restores its level
// as that interface says: in OnSceneLoad(true) it runs what its profile's
// GetLastLevelStateDump(false) answers. It gives its state as Lua text and
// keeps a count in it; it has three objects, each a task of its own.
const char kStatementsScene[] = R"(
function AssignZoneMethods(zone) end
function auxAttachInPlace(object, field) end
function OnSceneLoad(restore)
  for i, name in ipairs({'Apple', 'Cup', 'Clock'}) do
    local picture = CreateAnimationByPath('data/Textures/Levels/Objects/' .. string.lower(name) .. '.png')
    playField:CreateObject(name, picture, 200 + 150 * i, 400, 10, 0, 1, 1)
  end
  if restore then
    DoString(GetGameManager():GetProfileManager():GetCurrentProfile():GetLastLevelStateDump(false))
  else
    gameState = {zoomZones = {}, toolMap = {}, count = 0}
    for _, name in ipairs({'Apple', 'Cup', 'Clock'}) do
      local task = Task('RootZoomZone', 'T_' .. name, '')
      task:AddObject(name)
      playField:GetLevelScreen():AddTask(task)
    end
  end
end
function GetLevelGameStateDump()
  return 'gameState = {zoomZones = {}, toolMap = {}, count = ' .. gameState.count .. '}'
end
)";

// Such a scene saves when the player leaves for the menu, and "Play"
// continues it: its text compiles, the count comes back, the found object
// stays found and the two others are still to find, with nothing logged
// as an error.
TEST(LevelSaveScenarioTest, ASceneThatRunsItsSavedStateAsTheInterfaceSaysGetsItBack) {
  const std::string scene = "data/Scripts/Levels/Statements.lua";
  const std::string text = std::string(kBrokenDumpScene) + kStatementsScene;
  std::string saved;
  {
    Scenario s;
    s.WriteFile(scene, text);
    StartLevel(s);
    s.Lua(3, ListedLevel(scene) + " playField:GetLevelScreen():ScreenDestroy() load_level('" + scene + "', false)");
    s.Lua(4, "gameState.count = 7 playField:OnObjectFound(playField:GetObject('Apple'))");
    s.Lua(6, "playField:GetLevelScreen():ExitToMenu()");
    s.Call(8, [&] { saved = testsupport::ReadFile(OrvexFramework::GetGameApp()->GetSaveFolder() + "profiles.lua"); });
    s.Lua(10, "GetGameApp():Shutdown(true)");
    s.FrameLimit(14);
    const Result r = s.Run();
    ASSERT_EQ(r.exitCode, 0);
    for (const std::string& e : r.Rows("Error")) ADD_FAILURE() << e;
  }
  ASSERT_NE(saved.find("profile:SetLastLevelName('" + scene + "');"), std::string::npos);

  Scenario s;
  s.WriteUserFile("Tavik Works/Nela Tarrow/profiles.lua", saved);
  s.WriteFile(scene, text);
  s.FrameMs(kFrameMs).WithoutFirstScreen();
  s.Lua(1, ListedLevel(scene) + " GetGameManager():GetProfileManager():SetCurrentProfile('Alice') load_level('" +
               scene + "', true)");
  std::string count;
  size_t tasks = 0, open = 0;
  bool apple = true, cup = false;
  s.Call(4, [&] {
    count = luatest::Eval("tostring(gameState.count)");
    if (Level()) {
      tasks = Level()->GetTaskList().size();
      open = size_t(std::count_if(Level()->GetTaskList().begin(), Level()->GetTaskList().end(),
                                  [](const CTask& t) { return !t.IsComplete(); }));
    }
    apple = Field() && Field()->HasObject("Apple");
    cup = Field() && Field()->HasObject("Cup");
  });
  s.Lua(6, "GetGameApp():Shutdown(true)");
  s.FrameLimit(10);
  const Result r = s.Run();
  ASSERT_EQ(r.exitCode, 0);
  for (const std::string& e : r.Rows("Error")) ADD_FAILURE() << e;
  EXPECT_EQ(count, "7");
  EXPECT_EQ(tasks, 3u);
  EXPECT_EQ(open, 2u);
  EXPECT_FALSE(apple) << "the found object is out of the scene again";
  EXPECT_TRUE(cup);
}

}  // namespace

namespace {

using namespace levelscenario;

struct ThingToFind {
  const char* name;
  int x, y;
};

// An object of the study or the kitchen, at its centre as the level file
// places it.
ThingToFind FindInStudy(const char* name) {
  const levellayout::Place p = levellayout::Study(name);
  return {name, p.x, p.y};
}
ThingToFind FindInKitchen(const char* name) {
  const levellayout::Place p = levellayout::Kitchen(name);
  return {name, p.x, p.y};
}

// The study played to the end as a player would: every listed object
// clicked, the key and the matches picked up (the script's SetToolByName
// stands for the toolbar) and applied, the puzzle box's mini-game solved
// (its dials turned until every arrow points up) for the rope inside, the coin's
// info screen closed with a click, and "NO" on the closing question, which
// leaves for the menu.
TEST(LevelPlayThroughTest, TheStudyIsPlayedToTheEndByFindingEveryObject) {
  std::vector<ThingToFind> plain;
  for (const char* name : {"Apple", "Pear", "Book", "Clock", "Cup", "Hat", "Feather", "Key", "Matches", "Lamp"})
    plain.push_back(FindInStudy(name));
  const ThingToFind chest = FindInStudy("Chest"), coin = FindInStudy("Coin"), candle = FindInStudy("Candle"),
             box = FindInStudy("PuzzleBox");
  // The mini-game's dials: the first turned once, the third twice, the
  // fourth once.
  const std::vector<ThingToFind> tiles = {{"Dial1", 317, 360}, {"Dial3", 577, 360}, {"Dial3", 577, 360},
                                   {"Dial4", 707, 360}};
  Scenario s;
  StartLevel(s);
  s.Lua(2, "GetGameApp():SetCustomCursorVisible(false)");
  int frame = 5;
  for (const ThingToFind& f : plain) {
    Click(s, frame, f.x, f.y);
    frame += 3;
  }
  // The tools have arrived by then.
  s.Lua(150, "playField:SetToolByName('Key')");
  Click(s, 152, chest.x, chest.y);
  Click(s, 156, coin.x, coin.y);  // inside the open chest
  s.Lua(158, "playField:SetToolByName('Matches')");
  Click(s, 160, candle.x, candle.y);  // the cold candle
  Click(s, 164, candle.x, candle.y);  // the lit candle
  Click(s, 168, box.x, box.y);
  frame = 172;
  for (const ThingToFind& f : tiles) {
    Click(s, frame, f.x, f.y);
    frame += 3;
  }
  // The open box stays on the board for 1.2 s (60 frames) before the
  // mini-game closes.
  const ThingToFind rope = FindInStudy("Rope");
  Click(s, frame + 3 + 62, rope.x - 25, rope.y);  // the rope in the open box, on its coil
  bool infoClosed = false, questionAnswered = false;
  s.EachFrame([&](int) {
    CLevelScreen* level = Level();
    EntityManager* manager = Manager();
    OrvexFramework::CScreenEntity* top = manager ? manager->GetTopScreen() : nullptr;
    if (!level || !top || top == level || top->GetScrOpacity() < 1.0f) return;
    if (!infoClosed && top->GetName() == "InfoScreen") {
      Scenario::PushClick(512, 600);
      infoClosed = true;
    } else if (!questionAnswered && top->GetName() == "L1_NEXT_LEVEL") {
      Scenario::PushClick(622, 484);  // "NO"
      questionAnswered = true;
    }
  });
  s.RunUntil(Scenario::RowWritten("Info", "Play field scene free - " + std::string(kLevel1)), 500);
  const Result r = s.Run();
  ASSERT_EQ(r.exitCode, 0);
  EXPECT_GE(r.conditionFrame, 0) << "the level ended";
  for (const std::string& e : r.Rows("Error")) ADD_FAILURE() << e;
  const std::vector<std::string> rows = SceneRows(r, "Level1.lua");
  for (const char* name : {"Apple", "Pear", "Book", "Clock", "Cup", "Hat", "Feather", "Key", "Matches", "Lamp",
                           "Rope", "Coin", "CandleLit"})
    EXPECT_TRUE(Has(rows, std::string("OnObjectReachPanel ") + name)) << name;
  EXPECT_TRUE(infoClosed);
  EXPECT_TRUE(Has(rows, "OnWin"));
  EXPECT_TRUE(Has(rows, "OnDialogButtonPress L1_NEXT_LEVEL false"));
}

}  // namespace

namespace {

using namespace levelscenario;

// A fixed sequence in the study: half of the fruit task (the apple), the
// key found and used on the chest, the book and the clock found (their
// cubes have nothing left to show and break), the matches found and kept
// in the toolbar; then the in-game menu opens (the menu button, or Escape
// with `escape`), "MSG_EXIT" and "YES" save and leave for the main menu,
// and the program quits. With `german`, the process runs in a German
// locale (decimal commas) from the second frame on, for C and C++
// formatting alike.
constexpr int kMenuOpen = 142, kExitPress = 175, kYesPress = 200, kQuit = 250;

struct QuitRun {
  Result result;
  bool germanActive = false;
  std::string topAfterOpen, topAfterYes;
  std::string savedAtYes;  // the save file just after "YES"
  std::vector<std::string> mainCubes, deskCubes, tools;
  std::string counter;
  std::string extras;  // the tutorial's and the puzzle box's state (ExtrasState)
};

// The level's state beyond tasks and tools: the tutorial's (the toolbar hint
// still to come, hints turned off, hints active on the screen) and the puzzle
// box's (solved, the rope's and the closed box's opacity).
std::string ExtrasState() {
  return luatest::Eval(
      "tostring(gameState.tutorial.toolHint) .. ' ' .. tostring(gameState.tutorial.hintsOff) .. ' ' .. "
      "tostring(playField:GetLevelScreen():IsHintsActive()) .. ' ' .. tostring(gameState.miniGame.solved) .. ' ' .. "
      "playField:GetObject('Rope'):GetOpacity() .. ' ' .. playField:GetObject('PuzzleBox'):GetOpacity()");
}

QuitRun PlayAndQuit(bool german, bool escape) {
  QuitRun run;
  Scenario s;
  StartLevel(s);
  if (german)
    s.Call(2, [&run] {
      bool active = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
      try {
        std::locale::global(std::locale("de_DE.UTF-8"));
      } catch (const std::exception&) {
        active = false;
      }
      run.germanActive = active && std::strcmp(std::localeconv()->decimal_point, ",") == 0;
    });
  s.Lua(2, "GetGameApp():SetCustomCursorVisible(false)");
  Click(s, 5, kAppleX, kAppleY);
  Click(s, 8, kKeyX, kKeyY);
  Click(s, 11, kBookX, kBookY);
  Click(s, 14, kClockX, kClockY);
  Click(s, 17, kMatchesX, kMatchesY);
  s.Lua(132, "playField:SetToolByName('Key')");
  Click(s, 134, kChestX, kChestY);
  s.Call(kMenuOpen - 1, [&run] {
    run.mainCubes = ShownOnCubes("RootZoomZone");
    run.deskCubes = ShownOnCubes("Desk");
    run.tools = ToolsHeld();
    run.counter = LevelPanel()->GetCounterText();
    run.extras = ExtrasState();
  });
  if (escape)
    s.Key(kMenuOpen, SDLK_ESCAPE).Key(kMenuOpen + 2, SDLK_ESCAPE, KMOD_NONE, false);
  else
    Click(s, kMenuOpen, 60, 752);  // the panel's menu button
  s.Call(kMenuOpen + 3, [&run] { run.topAfterOpen = TopScreenName(); });
  Click(s, kExitPress, 512, 490);  // "MSG_EXIT"
  Click(s, kYesPress, 402, 484);   // "YES"
  s.Call(kYesPress + 20, [&run] {
    run.topAfterYes = TopScreenName();
    run.savedAtYes = testsupport::ReadFile(OrvexFramework::GetGameApp()->GetSaveFolder() + "profiles.lua");
  });
  s.Lua(kQuit, "GetGameApp():Shutdown(true)");
  s.FrameLimit(kQuit + 4);
  run.result = s.Run();
  return run;
}

// The part of the player's block in the save file that holds the level:
// its name and its dump.
std::string LevelLines(const std::string& saved) {
  const size_t block = saved.find("-- Profile: 'Alice'");
  const size_t from = saved.find("\t\t\tprofile:SetLastLevelName(", block == std::string::npos ? 0 : block);
  const size_t to = saved.find("\tGetGameManager():GetProfileManager():SetCurrentProfile(");
  return from == std::string::npos || to == std::string::npos ? std::string() : saved.substr(from, to - from);
}

TEST(LevelSaveScenarioTest, QuittingThroughTheInGameMenuSavesTheExpectedTextInAnyLocaleAndPlayContinuesIt) {
  const QuitRun plain = PlayAndQuit(false, false);
  ASSERT_EQ(plain.result.exitCode, 0);
  for (const std::string& e : plain.result.Rows("Error")) ADD_FAILURE() << e;
  EXPECT_EQ(plain.topAfterOpen, "IngameMenu") << "the menu button opens the in-game menu";
  EXPECT_EQ(plain.topAfterYes, "MainMenuScreen");
  EXPECT_TRUE(Has(SceneRows(plain.result, "Level1.lua"), "OnDialogButtonPress GAME_PANEL MSG_INGAME_MENU"));
  const std::string saved = LevelLines(testsupport::ReadFile(plain.result.saveFolder + "profiles.lua"));
  EXPECT_EQ(LevelLines(plain.savedAtYes), saved) << "\"YES\" saved the level before the menu came";
  const std::string expected =
      testsupport::ReadFile(testsupport::SourceDir() + "tests/game/fixtures/levels/level1_saved.txt");
  EXPECT_EQ(saved, expected);
  // What the level showed when the player left it.
  EXPECT_EQ(plain.mainCubes, (std::vector<std::string>{"Pear", "<gone>", "<gone>", "Cup", "Hat", "Feather"}));
  EXPECT_EQ(plain.tools, std::vector<std::string>{"Matches"});
  EXPECT_EQ(plain.counter, "8");
  EXPECT_EQ(plain.extras, "false false true false 0 1")
      << "a returning player: no toolbar hint to come, hints on, the box closed over the hidden rope";

  // "Play" in a new main menu over the same save folder continues the level.
  {
    Scenario s;
    s.FrameMs(kFrameMs).WithoutFirstScreen();
    s.Lua(1, "GetGameApp():SetCustomCursorVisible(false)");
    s.Call(1, [] { new CMenuScreen("MenuScreen"); });
    Click(s, 40, 512, 290);  // "Play"
    std::vector<std::string> gone, mainCubes, deskCubes, tools;
    std::string counter, chest, restored, extras;
    s.Call(100, [&] {
      for (const char* name : {"Apple", "Key", "Book", "Clock", "Matches"})
        if (Field() && !Field()->HasObject(name)) gone.push_back(name);
      mainCubes = ShownOnCubes("RootZoomZone");
      deskCubes = ShownOnCubes("Desk");
      tools = ToolsHeld();
      counter = LevelPanel()->GetCounterText();
      chest = luatest::Eval("tostring(gameState.chestOpen) .. ' ' .. playField:GetObject('ChestOpen'):GetOpacity() .. ' ' "
                            ".. playField:GetObject('Coin'):GetOpacity()");
      restored = Field()->GetToolByName("Matches") ? "Matches held" : "";
      extras = ExtrasState();
    });
    s.Lua(104, "GetGameApp():Shutdown(true)");
    s.FrameLimit(108);
    const Result r = s.Run();
    ASSERT_EQ(r.exitCode, 0);
    for (const std::string& e : r.Rows("Error")) ADD_FAILURE() << e;
    EXPECT_TRUE(r.HasRow("Info", std::string("Lua: MainMenu.lua: StartLevel [") + kLevel1 + "] true"));
    EXPECT_TRUE(Has(SceneRows(r, "Level1.lua"), "OnSceneLoad true"));
    EXPECT_EQ(gone, (std::vector<std::string>{"Apple", "Key", "Book", "Clock", "Matches"}));
    EXPECT_EQ(mainCubes, plain.mainCubes);
    EXPECT_EQ(deskCubes, plain.deskCubes);
    EXPECT_EQ(tools, plain.tools);
    EXPECT_EQ(restored, "Matches held");
    EXPECT_EQ(counter, plain.counter);
    EXPECT_EQ(chest, "true 1 1") << "the chest stays open with the coin inside";
    EXPECT_EQ(extras, plain.extras) << "the tutorial and the puzzle box come back as they were";
  }

  // Escape opens the same menu; a decimal comma changes no byte.
  const QuitRun comma = PlayAndQuit(true, true);
  std::setlocale(LC_ALL, "C");
  std::locale::global(std::locale::classic());
  ASSERT_EQ(comma.result.exitCode, 0);
  EXPECT_EQ(comma.topAfterOpen, "IngameMenu") << "Escape opens the in-game menu";
  EXPECT_EQ(comma.topAfterYes, "MainMenuScreen");
  if (!comma.germanActive) GTEST_SKIP() << "no German locale installed";
  EXPECT_EQ(LevelLines(testsupport::ReadFile(comma.result.saveFolder + "profiles.lua")), saved)
      << "a locale with a decimal comma writes the same bytes";
}

// The program asked to close during a level, by the window or by SIGTERM
// (which SDL turns into a quit event): the shut-down's save holds the
// level as it is then, and a restart over the same save folder continues
// it with the same finds, counter and cubes.
TEST(LevelSaveScenarioTest, ClosingTheProgramDuringALevelSavesItAndARestartContinuesIt) {
  struct Case {
    const char* what;
    std::function<void(Scenario&, int)> close;
  };
  const Case cases[] = {
      {"window close", [](Scenario& s, int frame) { s.CloseWindow(frame); }},
      {"SIGTERM", [](Scenario& s, int frame) { s.Call(frame, [] { std::raise(SIGTERM); }); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts without a save of the one before.
    std::remove((plat::UserDataFolder() + "Tavik Works/Nela Tarrow/profiles.lua").c_str());
    constexpr int kClose = 140;
    std::vector<std::string> cubes;
    std::string counter;
    {
      Scenario s;
      StartLevel(s);
      s.Lua(2, "GetGameApp():SetCustomCursorVisible(false)");
      Click(s, 5, kAppleX, kAppleY);
      Click(s, 8, kBookX, kBookY);
      s.Call(kClose - 1, [&] {
        cubes = ShownOnCubes("RootZoomZone");
        counter = LevelPanel()->GetCounterText();
      });
      c.close(s, kClose);
      s.FrameLimit(kClose + 20);
      const Result r = s.Run();
      ASSERT_EQ(r.exitCode, 0);
      for (const std::string& e : r.Rows("Error")) ADD_FAILURE() << e;
      EXPECT_LE(r.framesRendered, kClose + 2) << "the close ended the run";
    }
    ASSERT_EQ(cubes, (std::vector<std::string>{"Pear", "Key", "Clock", "Cup", "Hat", "Feather"}));
    ASSERT_EQ(counter, "11");
    Scenario s;
    s.FrameMs(kFrameMs).WithoutFirstScreen();
    s.Lua(1, "local profile = GetGameManager():GetProfileManager():GetCurrentProfile() "
             "load_level(profile:GetLastLevelName(), true)");
    bool appleGone = false, bookGone = false;
    std::vector<std::string> cubesAfter;
    std::string counterAfter;
    s.Call(40, [&] {
      appleGone = !Field()->HasObject("Apple");
      bookGone = !Field()->HasObject("Book");
      cubesAfter = ShownOnCubes("RootZoomZone");
      counterAfter = LevelPanel()->GetCounterText();
    });
    s.Lua(42, "GetGameApp():Shutdown(true)");
    s.FrameLimit(46);
    const Result r = s.Run();
    ASSERT_EQ(r.exitCode, 0);
    for (const std::string& e : r.Rows("Error")) ADD_FAILURE() << e;
    EXPECT_TRUE(r.HasRow("Info", std::string("Play field loaded - ") + kLevel1));
    EXPECT_TRUE(appleGone);
    EXPECT_TRUE(bookGone);
    EXPECT_EQ(cubesAfter, cubes);
    EXPECT_EQ(counterAfter, counter);
  }
}

// A fixture level whose object, tool and column names hold quotes: the
// shut-down saves it, and continuing it in a second run brings back the
// found object gone, the found tool in the toolbar and the column with the
// object still to find, with no error on the way.
TEST(LevelSaveScenarioTest, NamesWithQuotesRoundTripThroughSaveAndContinue) {
  const std::string scene = "data/Scripts/Levels/QuotedNames.lua";
  const std::string text =
      testsupport::ReadFile(testsupport::SourceDir() + "tests/game/fixtures/levels/QuotedNames.lua");
  ASSERT_FALSE(text.empty());
  {
    Scenario s;
    s.WriteFile(scene, text);
    StartLevel(s, scene);
    s.Lua(5, "playField:OnObjectFound(playField:GetObject(\"Ann's apple\")) "
             "playField:OnObjectFound(playField:GetObject(\"Tom's key\"))");
    s.Lua(130, "GetGameApp():Shutdown(true)");
    s.FrameLimit(134);
    const Result r = s.Run();
    ASSERT_EQ(r.exitCode, 0);
    for (const std::string& e : r.Rows("Error")) ADD_FAILURE() << e;
    EXPECT_TRUE(r.HasRow("Info", "Lua: QuotedNames.lua: OnObjectReachPanel Tom's key"));
  }
  Scenario s;
  s.WriteFile(scene, text);
  s.FrameMs(kFrameMs).WithoutFirstScreen();
  // The fixture level is one of the game's levels here.
  s.Lua(1, ListedLevel(scene) + " load_level('" + scene + "', true)");
  bool appleGone = false;
  std::vector<std::string> cubes, tools;
  std::string counter;
  s.Call(30, [&] {
    appleGone = !Field()->HasObject("Ann's apple");
    cubes = ShownOnCubes("Ann's desk");
    tools = ToolsHeld();
    counter = LevelPanel()->GetCounterText();
  });
  s.Lua(32, "GetGameApp():Shutdown(true)");
  s.FrameLimit(36);
  const Result r = s.Run();
  ASSERT_EQ(r.exitCode, 0);
  for (const std::string& e : r.Rows("Error")) ADD_FAILURE() << e;
  EXPECT_TRUE(r.HasRow("Info", "Lua: QuotedNames.lua: OnSceneLoad true"));
  EXPECT_TRUE(appleGone);
  EXPECT_EQ(tools, std::vector<std::string>{"Tom's key"});
  ASSERT_EQ(cubes.size(), size_t(CTaskGroup::kCubes));
  EXPECT_NE(std::find(cubes.begin(), cubes.end(), "Plain"), cubes.end());
  EXPECT_EQ(std::find(cubes.begin(), cubes.end(), "Ann's apple"), cubes.end());
  EXPECT_EQ(counter, "1");
}

// Once nothing is left to find in the room's column, the desk's column is
// shown, during play and again when the level is continued.
TEST(LevelSaveScenarioTest, TheDeskColumnFollowsTheFinishedRoomColumnAndComesBackOnContinue) {
  std::string during;
  {
    Scenario s;
    StartLevel(s);
    s.Lua(5, "for _, name in ipairs({'Apple', 'Pear', 'Book', 'Clock', 'Cup', 'Hat', 'Feather', 'Key'}) do "
             "playField:OnObjectFound(playField:GetObject(name)) end");
    s.Call(150, [&] { during = LevelPanel()->GetCurrentTaskGroupName(); });
    s.Lua(152, "GetGameApp():Shutdown(true)");
    s.FrameLimit(156);
    const Result r = s.Run();
    ASSERT_EQ(r.exitCode, 0);
    for (const std::string& e : r.Rows("Error")) ADD_FAILURE() << e;
  }
  EXPECT_EQ(during, "Desk");
  Scenario s;
  s.FrameMs(kFrameMs).WithoutFirstScreen();
  s.Lua(1, std::string("load_level('") + kLevel1 + "', true)");
  std::string current;
  float deskX = -1.0f, roomX = 0.0f;
  s.Call(40, [&] {
    current = LevelPanel()->GetCurrentTaskGroupName();
    deskX = PanelGroup("Desk")->GetX();
    roomX = PanelGroup("RootZoomZone")->GetX();
  });
  s.Lua(42, "GetGameApp():Shutdown(true)");
  s.FrameLimit(46);
  const Result r = s.Run();
  ASSERT_EQ(r.exitCode, 0);
  for (const std::string& e : r.Rows("Error")) ADD_FAILURE() << e;
  EXPECT_EQ(current, "Desk");
  EXPECT_FLOAT_EQ(deskX, 0.0f);
  EXPECT_FLOAT_EQ(roomX, -80.0f);
}

}  // namespace

namespace {

using namespace levelscenario;

// Where the kitchen's objects lie (their centres), as Level2.lua places
// them; the cog is clicked on its rim, as its axle hole lets clicks through.
const int kOvenX = levellayout::Kitchen("Oven").x, kOvenY = levellayout::Kitchen("Oven").y;
const int kCogRimX = levellayout::Kitchen("Cog").x, kCogRimY = levellayout::Kitchen("Cog").y - 10;
const std::vector<ThingToFind> kKitchenThings = {FindInKitchen("Teapot"), FindInKitchen("Jar"),    FindInKitchen("Spoon"),
                                          FindInKitchen("Bread"),  FindInKitchen("Cheese"), FindInKitchen("Mitt")};

// The oven as the player sees it: the shut door's, the open oven's and
// the cog's opacity.
std::string OvenState() {
  return luatest::Eval("playField:GetObject('Oven'):GetOpacity() .. ' ' .. "
                       "playField:GetObject('OvenOpen'):GetOpacity() .. ' ' .. "
                       "playField:GetObject('Cog'):GetOpacity()");
}

// The kitchen's own rules: the hot oven gives a tip and hides the cog (a
// click over the cog reaches the shut door); a thing that is no task gives
// one of the wrong-click tips; once the kitchen's things are found, the
// lamp's column follows; the oven mitt opens the oven and is used up. The
// shut-down saves it all, and continuing in a second run brings back the
// open oven with the cog to find, the lens gone and the lamp's column.
TEST(LevelSaveScenarioTest, TheKitchenMittOpensTheOvenTheLampColumnFollowsAndContinueRestoresThem) {
  std::string tipAtOven, tipAtThing, tipAfterApply, columnDuring, ovenBefore, ovenAfter;
  std::vector<std::string> toolsBefore, toolsAfter;
  {
    Scenario s;
    StartLevel(s, kLevel2);
    s.Lua(2, "GetGameApp():SetCustomCursorVisible(false)");
    Click(s, 5, kCogRimX, kCogRimY);  // the shut oven, over the hidden cog
    s.Call(7, [&] {
      tipAtOven = Level()->GetTipText()->GetText();
      ovenBefore = OvenState();
    });
    Click(s, 9, FindInKitchen("SugarBowl").x, FindInKitchen("SugarBowl").y);  // a thing that is no task
    s.Call(11, [&] { tipAtThing = Level()->GetTipText()->GetText(); });
    int frame = 13;
    for (const ThingToFind& f : kKitchenThings) {
      Click(s, frame, f.x, f.y);
      frame += 3;
    }
    // The last of them has arrived by then, and the mitt waits in the
    // toolbar.
    s.Call(150, [&] {
      columnDuring = LevelPanel()->GetCurrentTaskGroupName();
      toolsBefore = ToolsHeld();
    });
    s.Lua(152, "playField:SetToolByName('Mitt')");
    Click(s, 154, kOvenX, kOvenY);
    s.Call(158, [&] {
      ovenAfter = OvenState();
      toolsAfter = ToolsHeld();
      tipAfterApply = Level()->GetTipText()->GetText();
    });
    Click(s, 160, FindInKitchen("Lens").x, FindInKitchen("Lens").y);  // the lens among the plates
    s.Lua(300, "GetGameApp():Shutdown(true)");
    s.FrameLimit(304);
    const Result r = s.Run();
    ASSERT_EQ(r.exitCode, 0);
    for (const std::string& e : r.Rows("Error")) ADD_FAILURE() << e;
    for (const std::string& w : r.Rows("Warning"))
      EXPECT_EQ(w.find("Mitt"), std::string::npos) << "the toolbar names the mitt: " << w;
    const std::vector<std::string> rows = SceneRows(r, "Level2.lua");
    EXPECT_TRUE(Has(rows, "OnObjectMouseDown Oven")) << "the hidden cog takes no click";
    EXPECT_FALSE(Has(rows, "OnObjectFound Cog"));
    EXPECT_TRUE(Has(rows, "OnToolApply Mitt Oven"));
    EXPECT_TRUE(Has(rows, "OnObjectReachPanel Lens"));
  }
  EXPECT_EQ(tipAtOven, "The oven is hot. Find something to hold it.");
  EXPECT_TRUE(tipAtThing == "That belongs in the kitchen. Look again." ||
              tipAtThing == "Not on the list. Check the panel." || tipAtThing == "Only a kitchen thing. Keep looking.")
      << tipAtThing;
  EXPECT_EQ(ovenBefore, "1 0 0");
  EXPECT_EQ(columnDuring, "LampParts");
  EXPECT_EQ(toolsBefore, std::vector<std::string>{"Mitt"});
  EXPECT_EQ(ovenAfter, "0 1 1");
  EXPECT_TRUE(toolsAfter.empty()) << "the mitt is used up";
  EXPECT_EQ(tipAfterApply, "The door is open. Something glints inside.");

  Scenario s;
  s.FrameMs(kFrameMs).WithoutFirstScreen();
  s.Lua(1, std::string("load_level('") + kLevel2 + "', true)");
  s.Lua(2, "GetGameApp():SetCustomCursorVisible(false)");
  std::string column, oven;
  float lampX = -1.0f, kitchenX = 0.0f;
  bool lensGone = false;
  std::vector<std::string> cubes, tools;
  s.Call(40, [&] {
    column = LevelPanel()->GetCurrentTaskGroupName();
    lampX = PanelGroup("LampParts")->GetX();
    kitchenX = PanelGroup("RootZoomZone")->GetX();
    oven = OvenState();
    lensGone = !Field()->HasObject("Lens");
    cubes = ShownOnCubes("LampParts");
    tools = ToolsHeld();
  });
  Click(s, 42, kCogRimX, kCogRimY);
  s.Lua(46, "GetGameApp():Shutdown(true)");
  s.FrameLimit(50);
  const Result r = s.Run();
  ASSERT_EQ(r.exitCode, 0);
  for (const std::string& e : r.Rows("Error")) ADD_FAILURE() << e;
  EXPECT_EQ(column, "LampParts");
  EXPECT_FLOAT_EQ(lampX, 0.0f);
  EXPECT_FLOAT_EQ(kitchenX, -80.0f);
  EXPECT_EQ(oven, "0 1 1");
  EXPECT_TRUE(lensGone);
  EXPECT_TRUE(tools.empty());
  EXPECT_NE(std::find(cubes.begin(), cubes.end(), "Cog"), cubes.end());
  EXPECT_EQ(std::find(cubes.begin(), cubes.end(), "Lens"), cubes.end());
  EXPECT_TRUE(Has(SceneRows(r, "Level2.lua"), "OnObjectFound Cog")) << "the restored cog can be found";
}

}  // namespace

// The list of the game's levels and the story's last level: a level that
// no saved game could continue (not listed in GameLevels, or no such list)
// says so with an Error row as it is loaded, and still plays; a third
// level made the story's last by its table alone ends the story with the
// comics and the ending over the main menu.
namespace {

using namespace levelscenario;

// The small fixture level that the cases below load.
constexpr char kListFixtureLevel[] = "data/Scripts/Levels/OneColumn.lua";

std::string ListFixtureText(const std::string& file) {
  return testsupport::ReadFile(testsupport::SourceDir() + "tests/game/fixtures/levels/" + file);
}

TEST(LevelListScenarioTest, ALevelNoSavedGameCouldContinueSaysSoAsItIsLoadedAndStillPlays) {
  struct Case {
    const char* what;
    std::string before;  // Lua run before the level is loaded
    std::string scene;
    std::string error;  // the Error row's start; empty: none
  };
  const std::string fixture = kListFixtureLevel;
  const Case cases[] = {
      {"a level missing from the list", "", fixture,
       "load_level : The level \"" + fixture + "\" is not listed in GameLevels (data/Scripts/GameInit.lua): "
       "a saved game cannot continue it"},
      {"no list at all", "GameLevels = nil", kLevel1,
       "load_level : The level \"" + std::string(kLevel1) + "\" is loaded, but there is no list GameLevels "
       "(data/Scripts/GameInit.lua): no saved game can continue any level"},
      {"a list under another name", "LevelList = GameLevels GameLevels = nil", kLevel2,
       "load_level : The level \"" + std::string(kLevel2) + "\" is loaded, but there is no list GameLevels"},
      {"a listed level", ListedLevel(fixture), fixture, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scenario s;
    s.WriteFile(fixture, ListFixtureText("OneColumn.lua"));
    s.FrameMs(kFrameMs).WithoutFirstScreen();
    s.Lua(1, MakePlayer("Alice"));
    s.Lua(1, c.before);
    s.Lua(1, "load_level('" + c.scene + "', false)");
    s.Lua(4, "GetGameApp():Shutdown(true)");
    s.FrameLimit(8);
    const Result r = s.Run();
    ASSERT_EQ(r.exitCode, 0);
    const std::vector<std::string> errors = r.Rows("Error");
    if (c.error.empty()) {
      for (const std::string& e : errors) ADD_FAILURE() << e;
    } else {
      ASSERT_EQ(errors.size(), 1u);
      EXPECT_EQ(errors.front().rfind(c.error, 0), 0u) << errors.front();
    }
    // The level plays all the same, and the shut-down saves it.
    EXPECT_TRUE(r.HasRow("Info", "Play field loaded - " + c.scene));
    EXPECT_NE(testsupport::ReadFile(r.saveFolder + "profiles.lua").find("SetLastLevelName('" + c.scene + "')"),
              std::string::npos);
  }
}

// A third level whose table sets ENDS_STORY, won: the victory comic, the
// closing comic, then the main menu with the ending, and the player's
// profile records the finished story, as after the shipped kitchen.
TEST(LevelListScenarioTest, AThirdLevelMadeTheLastEndsTheStory) {
  const std::string scene = "data/Scripts/Levels/Level3.lua";
  const std::string text = ListFixtureText("Level3.lua");
  ASSERT_FALSE(text.empty());
  Scenario s;
  s.WriteFile(scene, text);
  StartLevel(s, scene);
  s.FrameMs(50);
  s.Lua(2, "OnWin()");
  // Each comic's two steps, as the player clicks through them.
  for (int frame : {16, 28, 44, 56}) Click(s, frame, 600, 640);
  std::string lastLevel;
  bool ending = false;
  s.Call(70, [&] {
    lastLevel = CProfileManager::GetInstance()->GetCurrentProfile()->GetLastLevelName();
    ending = startsequence::TopKind() == "MenuScreen" && luatest::Eval("MainMenu.ending ~= nil") == "true";
  });
  s.Lua(72, "GetGameApp():Shutdown(true)");
  s.FrameLimit(76);
  const Result r = s.Run();
  ASSERT_EQ(r.exitCode, 0);
  for (const std::string& e : r.Rows("Error")) ADD_FAILURE() << e;
  std::vector<std::string> story;
  for (const std::string& row : r.Rows("Info"))
    for (const char* step : {"Lua: Level3.lua: TellVictory", "Lua: Level3.lua: OnDialogButtonPress ComicScreen COMIC_CLOSED",
                             "Lua: Level3.lua: FinishStory", "Lua: MainMenu.lua: ShowEnding"})
      if (row == step) story.push_back(row);
  EXPECT_EQ(story, (std::vector<std::string>{"Lua: Level3.lua: TellVictory",
                                             "Lua: Level3.lua: OnDialogButtonPress ComicScreen COMIC_CLOSED",
                                             "Lua: Level3.lua: OnDialogButtonPress ComicScreen COMIC_CLOSED",
                                             "Lua: Level3.lua: FinishStory", "Lua: MainMenu.lua: ShowEnding"}));
  EXPECT_EQ(lastLevel, std::string(CProfile::kStoryEndLevelName));
  EXPECT_TRUE(ending) << "the ending stands over the main menu";
}

}  // namespace
