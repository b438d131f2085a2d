// The game panel on the shipped study, through the real program at 20 ms
// frames: the slide in, the counter, the cubes turning, emptying, breaking
// into fragments and dropping, the toolbar, the hint and the menu button.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "engine/kes.h"
#include "framework/SpriteExEntity.h"
#include "framework/TextEntity.h"
#include "src/Base/Entity/ButtonExEntity.h"
#include "src/Screens/GameGUI/Panel/GamePanel.h"
#include "src/Screens/GameGUI/Panel/TaskGroup.h"
#include "src/Screens/GameGUI/Panel/ToolBar.h"
#include "support/LevelScenario.h"
#include "support/test_support.h"

namespace {

using namespace levelscenario;

// The panel's buttons once it is in place.
constexpr int kHintX = 137, kHintY = 689;
constexpr int kMenuX = 60, kMenuY = 752;
constexpr int kToolBarX = 63, kToolBarY = 636;

CGamePanel* Panel() {
  CLevelScreen* level = Level();
  return level ? level->GetGamePanel() : nullptr;
}

CTaskGroup* Group(const std::string& name) {
  CGamePanel* panel = Panel();
  if (!panel) return nullptr;
  const auto found = panel->GetTaskGroups().find(name);
  return found == panel->GetTaskGroups().end() ? nullptr : found->second;
}

std::vector<std::string> CubeNames(const std::string& group) {
  std::vector<std::string> names;
  CTaskGroup* g = Group(group);
  for (int i = 0; g && i < CTaskGroup::kCubes; ++i) names.push_back(g->IsCubeGone(i) ? "<gone>" : g->GetCubeObjectName(i));
  return names;
}

std::vector<OrvexFramework::CEntity*> Fragments() {
  std::vector<OrvexFramework::CEntity*> found;
  if (EntityManager* manager = Manager())
    for (OrvexFramework::CEntity* e : manager->GetEntities())
      if (e->GetName() == "fragment" && !e->IsDead()) found.push_back(e);
  return found;
}

TEST(GamePanelScenarioTest, ThePanelSlidesInCountsAndItsCubesTurnEmptyBreakAndDrop) {
  constexpr int kBook = 40, kClock = 160, kCup = 230, kHat = 233;
  constexpr int kHatX = 470, kHatY = 690;
  Scenario s;
  StartLevel(s);
  s.Lua(2, "GetGameApp():SetCustomCursorVisible(false)");
  std::map<int, float> rootX;
  std::map<int, float> cube0Y, cube1Y;
  std::map<int, float> keyIconOpacity;
  s.EachFrame([&](int f) {
    CGamePanel* panel = Panel();
    if (panel) rootX[f] = panel->GetRoot()->GetX();
    if (CTaskGroup* g = Group("RootZoomZone")) {
      cube0Y[f] = g->GetCube(0).cube->GetY();
      cube1Y[f] = g->GetCube(1).cube->GetY();
      keyIconOpacity[f] = g->GetCube(1).icon->GetOpacity();
    }
  });
  std::string counterAtStart, counterAfterBook, counterAfterCup;
  std::vector<std::string> mainAtStart, deskAtStart, mainAfterBook, mainAfterBreaks;
  s.Call(3, [&] {
    counterAtStart = Panel()->GetCounterText();
    mainAtStart = CubeNames("RootZoomZone");
    deskAtStart = CubeNames("Desk");
  });
  s.SnapshotAfter(2);
  s.SnapshotAfter(32);
  Click(s, kBook, kBookX, kBookY);
  s.Call(kBook + 2, [&] {
    counterAfterBook = Panel()->GetCounterText();
    mainAfterBook = CubeNames("RootZoomZone");
  });
  // The clock's cube has no object to take: it breaks.
  Click(s, kClock, kClockX, kClockY);
  size_t fragmentsAtBreak = 0;
  std::vector<float> fragmentStartY, fragmentLateY;
  std::vector<OrvexFramework::CEntity*> fragments;
  s.Call(kClock + 1, [&] {
    fragments = Fragments();
    fragmentsAtBreak = fragments.size();
    for (auto* f : fragments) fragmentStartY.push_back(f->GetScrY());
  });
  s.SnapshotAfter(kClock + 15);
  // 0.98 s after the break, just before the fragments go.
  s.Call(kClock + 50, [&] {
    for (auto* f : fragments)
      fragmentLateY.push_back(OrvexFramework::CEntity::IsLive(f) && !f->IsDead() ? f->GetScrY() : -1.0f);
  });
  size_t fragmentsLeft = 99;
  s.Call(kClock + 60, [&] { fragmentsLeft = Fragments().size(); });
  // Two breaks 60 ms apart: the cubes above drop twice.
  Click(s, kCup, kCupX, kCupY);
  Click(s, kHat, kHatX, kHatY);
  s.Call(kHat + 60, [&] {
    counterAfterCup = Panel()->GetCounterText();
    mainAfterBreaks = CubeNames("RootZoomZone");
  });
  s.Lua(kHat + 62, "GetGameApp():Shutdown(true)");
  s.FrameLimit(kHat + 66);
  const Result r = s.Run();
  ASSERT_EQ(r.exitCode, 0);
  for (const std::string& e : r.Rows("Error")) ADD_FAILURE() << e;

  // The slide: from -190, about half way at 0.25 s, in place by 0.6 s.
  ASSERT_TRUE(rootX.count(2) && rootX.count(13) && rootX.count(30));
  EXPECT_LT(rootX[2], -170.0f);
  EXPECT_NEAR(rootX[13], -95.0f, 12.0f);
  EXPECT_FLOAT_EQ(rootX[30], 0.0f);
  // The bar (wood) shows at x 150 only once the panel is in.
  const uint32_t early = r.frames.at(2).image.At(150, 682), late = r.frames.at(32).image.At(150, 682);
  EXPECT_NE(early, late);
  // For a look at the panel: PANEL_SHOT_DIR names a folder for two frames.
  if (const char* dir = std::getenv("PANEL_SHOT_DIR")) {
    r.frames.at(32).image.WritePng(std::string(dir) + "/panel_in_place.png");
    r.frames.at(kClock + 15).image.WritePng(std::string(dir) + "/panel_cube_break.png");
  }

  // Twelve open tasks; the first six objects of the main group; the desk's
  // tool only after its plain objects, and its sixth cube broken.
  EXPECT_EQ(counterAtStart, "12");
  EXPECT_EQ(mainAtStart, (std::vector<std::string>{"Apple", "Book", "Clock", "Cup", "Hat", "Feather"}));
  EXPECT_EQ(deskAtStart, (std::vector<std::string>{"CandleLit", "Lamp", "Rope", "Coin", "Matches", "<gone>"}));
  // The book's cube turns to the key, the tool left once no plain object
  // waits; its icon appears between 1.5 and 2.0 s.
  EXPECT_EQ(counterAfterBook, "11");
  EXPECT_EQ(mainAfterBook, (std::vector<std::string>{"Apple", "Key", "Clock", "Cup", "Hat", "Feather"}));
  EXPECT_LT(keyIconOpacity[kBook + 74], 0.05f);
  EXPECT_GT(keyIconOpacity[kBook + 103], 0.95f);
  EXPECT_TRUE(r.HasRow("Debug", "Object added to panel: Book"));

  // The break: six fragments falling 700 to 800 px within the second.
  EXPECT_EQ(fragmentsAtBreak, 6u);
  ASSERT_EQ(fragmentLateY.size(), 6u);
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_GT(fragmentLateY[i] - fragmentStartY[i], 600.0f) << i;
    EXPECT_LE(fragmentLateY[i] - fragmentStartY[i], 800.0f) << i;
  }
  EXPECT_EQ(fragmentsLeft, 0u) << "the fragments go after one second";

  // Cube 1 (0.05 s delay): 150 -> 250 in 0.25 s, then bounces up 10 px and
  // 2 px. Then cube 0 is dropped twice, 200 px in all.
  float bounceTop = 1e9f;
  int firstDown = -1;
  EXPECT_FLOAT_EQ(cube1Y[kClock - 1], 150.0f);
  for (int f = kClock; f <= kClock + 40; ++f) {
    if (firstDown < 0 && cube1Y[f] >= 249.9f) firstDown = f;
    if (firstDown >= 0) bounceTop = std::min(bounceTop, cube1Y[f]);
  }
  ASSERT_GE(firstDown, 0);
  EXPECT_NEAR(bounceTop, 240.0f, 3.0f) << "the first bounce lifts it by 10 px";
  EXPECT_FLOAT_EQ(cube1Y[kClock + 40], 250.0f);
  EXPECT_FLOAT_EQ(cube0Y[kCup - 1], 150.0f);
  EXPECT_FLOAT_EQ(cube0Y[kHat + 59], 350.0f);
  EXPECT_EQ(mainAfterBreaks, (std::vector<std::string>{"Apple", "Key", "<gone>", "<gone>", "<gone>", "Feather"}));
  EXPECT_EQ(counterAfterCup, "8");
}

TEST(GamePanelScenarioTest, TheToolbarOpensLocksAndNamesItsToolsAndTheMenuButtonReports) {
  constexpr int kKey = 40, kMatches = 44, kOpen = 170, kClose = 240, kLockedTry = 280;
  Scenario s;
  StartLevel(s);
  s.Lua(2, "GetGameApp():SetCustomCursorVisible(false)");
  Click(s, kKey, kKeyX, kKeyY);
  Click(s, kMatches, kMatchesX, kMatchesY);
  std::map<int, float> toolbarY;
  s.EachFrame([&](int f) {
    if (CGamePanel* panel = Panel()) toolbarY[f] = panel->ToolBar()->GetY();
  });
  std::string keySlot, matchesSlot;
  uint32_t keyColourInFlight = 0, keyColourArrived = 0;
  s.Call(kKey + 2, [&] { keyColourInFlight = Panel()->ToolBar()->GetToolIconColor("Key"); });
  s.Call(kMatches + 125, [&] {
    keySlot = Panel()->ToolBar()->GetToolNameAt(0);
    matchesSlot = Panel()->ToolBar()->GetToolNameAt(1);
    keyColourArrived = Panel()->ToolBar()->GetToolIconColor("Key");
  });
  Click(s, kOpen, kToolBarX, kToolBarY);
  // Hover the key's slot once the toolbar is open.
  s.MouseMove(kOpen + 30, 60, 60);
  std::string caption;
  float captionOpacity = 0.0f;
  s.Call(kOpen + 55, [&] {
    caption = Panel()->ToolBar()->GetSlot(0).caption->GetText();
    captionOpacity = Panel()->ToolBar()->GetSlot(0).caption->GetOpacity();
  });
  Click(s, kClose, kToolBarX, kToolBarY);
  s.Lua(kLockedTry - 2, "playField:GetLevelScreen():GetGamePanel():LockToolBarButton(true)");
  Click(s, kLockedTry, kToolBarX, kToolBarY);
  Click(s, kLockedTry + 20, kMenuX, kMenuY);
  s.Lua(kLockedTry + 40, "GetGameApp():Shutdown(true)");
  s.FrameLimit(kLockedTry + 44);
  const Result r = s.Run();
  ASSERT_EQ(r.exitCode, 0);
  for (const std::string& e : r.Rows("Error")) ADD_FAILURE() << e;

  EXPECT_EQ(keyColourInFlight, CToolBar::kFlying);
  EXPECT_EQ(keyColourArrived, CToolBar::kAvailable);
  EXPECT_EQ(keySlot, "Key");
  EXPECT_EQ(matchesSlot, "Matches");
  EXPECT_TRUE(r.HasRow("Warning", "CToolBar::CToolInfo::SetObjectInfo : Failed to retrieve tool object \"Matches\" "
                                  "name from localization file."));
  EXPECT_FALSE(r.HasRow("Warning", "CToolBar::CToolInfo::SetObjectInfo : Failed to retrieve tool object \"Key\" "
                                   "name from localization file."));
  // Opens from 850 to 200 in 0.5 s, closes the same way; locked it stays.
  EXPECT_FLOAT_EQ(toolbarY[kOpen - 1], 850.0f);
  EXPECT_NEAR(toolbarY[kOpen + 13], 525.0f, 30.0f);
  EXPECT_FLOAT_EQ(toolbarY[kOpen + 27], 200.0f);
  EXPECT_EQ(caption, "Brass key");
  EXPECT_GT(captionOpacity, 0.95f);
  EXPECT_FLOAT_EQ(toolbarY[kClose + 27], 850.0f);
  EXPECT_FLOAT_EQ(toolbarY[kLockedTry + 15], 850.0f);
  const std::vector<std::string> scene = SceneRows(r, "Level1.lua");
  for (const char* button : {"MSG_OPEN_TOOLBAR", "MSG_CLOSE_TOOLBAR", "MSG_INGAME_MENU"})
    EXPECT_TRUE(Has(scene, std::string("OnDialogButtonPress GAME_PANEL ") + button)) << button;
}

TEST(GamePanelScenarioTest, TheHintSparksToAShownObjectAndRecharges) {
  constexpr int kPress = 40, kRearm = 130, kCarried = 160, kEnd = 240;
  Scenario s;
  StartLevel(s, kLevel1, kCheatPlayer);
  s.Lua(2, "GetGameApp():SetCustomCursorVisible(false)");
  Click(s, kPress, kHintX, kHintY);
  bool enabledDuringFlight = false, enabledAfter = true;
  float remaining = 0.0f;
  s.Call(kPress + 30, [&] { enabledDuringFlight = Panel()->IsHintButtonEnabled(); });
  s.Call(kPress + 80, [&] {
    enabledAfter = Panel()->IsHintButtonEnabled();
    remaining = Panel()->GetHintRemaining();
  });
  // H in cheat mode re-arms it at once.
  s.KeyPress(kRearm, SDLK_h);
  bool rearmed = false;
  s.Call(kRearm + 2, [&] { rearmed = Panel()->IsHintButtonEnabled(); });
  // With a tool carried, a press is only reported.
  Click(s, kCarried - 80, kKeyX, kKeyY);
  s.Lua(kCarried - 2, "playField:SetToolByName('Key')");
  Click(s, kCarried, kHintX, kHintY);
  bool enabledWhileCarried = false;
  s.Call(kCarried + 70, [&] { enabledWhileCarried = Panel()->IsHintButtonEnabled(); });
  s.Lua(kEnd, "GetGameApp():Shutdown(true)");
  s.FrameLimit(kEnd + 4);
  const Result r = s.Run();
  ASSERT_EQ(r.exitCode, 0);
  for (const std::string& e : r.Rows("Error")) ADD_FAILURE() << e;

  const std::vector<std::string> scene = SceneRows(r, "Level1.lua");
  std::vector<std::string> asked;
  for (const std::string& row : scene)
    if (row.rfind("GetObjectHintPosition ", 0) == 0) asked.push_back(row.substr(22));
  ASSERT_EQ(asked.size(), 1u) << "one hint while the button was there, none while a tool was carried";
  const std::vector<std::string> shown{"Apple", "Book", "Clock", "Cup", "Hat", "Feather"};
  EXPECT_NE(std::find(shown.begin(), shown.end(), asked[0]), shown.end()) << asked[0];
  EXPECT_TRUE(enabledDuringFlight) << "the button stays while the spark flies";
  EXPECT_FALSE(enabledAfter);
  EXPECT_NEAR(remaining, 40.0f - (80 - 61) * kFrameSeconds, 0.1f);
  EXPECT_TRUE(rearmed) << "H in cheat mode";
  EXPECT_TRUE(enabledWhileCarried) << "not spent while a tool was carried";
  int presses = 0;
  for (const std::string& row : scene) presses += row == "OnDialogButtonPress GAME_PANEL MSG_HINT" ? 1 : 0;
  EXPECT_EQ(presses, 2);
}

}  // namespace

namespace {

// A scene that cannot say where the object lies costs no hint: the button
// stays, and an Error row says why.
TEST(GamePanelScenarioTest, AHintPositionTheSceneCannotGiveSpendsNoHint) {
  struct Case {
    const char* what;
    const char* lua;  // replaces the scene's function
    const char* row;  // the panel's Error row ends with this
  };
  const Case cases[] = {
      {"missing", "GetObjectHintPosition = nil", "is not a function of the scene; no hint is given"},
      {"failing", "function GetObjectHintPosition(name) error('no place for ' .. name) end",
       "failed; no hint is given"},
      {"wrong type", "function GetObjectHintPosition(name) return 'left' end",
       "did not answer a point; no hint is given"},
  };
  for (const Case& c : cases) {
    constexpr int kPress = 40;
    Scenario s;
    StartLevel(s);
    s.Lua(2, "GetGameApp():SetCustomCursorVisible(false)");
    s.Lua(kPress - 2, c.lua);
    Click(s, kPress, kHintX, kHintY);
    bool enabled = false;
    s.Call(kPress + 80, [&] { enabled = Panel()->IsHintButtonEnabled(); });
    s.Lua(kPress + 82, "GetGameApp():Shutdown(true)");
    s.FrameLimit(kPress + 86);
    const Result r = s.Run();
    ASSERT_EQ(r.exitCode, 0) << c.what;
    EXPECT_TRUE(enabled) << c.what;
    bool panelRow = false;
    for (const std::string& e : r.Rows("Error")) {
      const std::string tail = c.row;
      if (e.rfind("CGamePanel::ApplyHint : GetObjectHintPosition(\"", 0) == 0 && e.size() > tail.size() &&
          e.compare(e.size() - tail.size(), tail.size(), tail) == 0)
        panelRow = true;
    }
    EXPECT_TRUE(panelRow) << c.what;
  }
}

}  // namespace
