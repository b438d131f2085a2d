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
#include "engine/kesAnimation.h"
#include "framework/SpriteExEntity.h"
#include "framework/TextEntity.h"
#include "game/entities/ButtonExEntity.h"
#include "game/base/ProfileManager.h"
#include "game/level/GamePanel.h"
#include "game/level/TaskGroup.h"
#include "game/level/ToolBar.h"
#include "game/base/VuskScreen.h"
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

constexpr int kBook = 40, kClock = 160, kCup = 230, kHat = 233;
// 0.9 s after the clock's cube broke.
constexpr int kCapSettled = kClock + 45;

// One run of the study, shared by the tests below (played by the first of
// them in this process): the book is found, then the clock's, the cup's and
// the hat's cubes break, the last two 60 ms apart. What the panel showed
// along the way is kept by frame.
struct PanelRun {
  std::map<int, float> rootX;
  std::map<int, float> cube0Y, cube1Y, capY;
  std::map<int, float> keyIconOpacity;
  std::string counterAtStart, counterAfterBook, counterAfterCup;
  std::vector<std::string> mainAtStart, deskAtStart, mainAfterBook, mainAfterBreaks;
  size_t fragmentsAtBreak = 0;
  std::vector<float> fragmentStartY, fragmentLateY;
  size_t fragmentsLeft = 99;
  Result result;
};

PanelRun RunThePanel() {
  PanelRun run;
  const int kHatX = levellayout::Study("Hat").x, kHatY = levellayout::Study("Hat").y;
  Scenario s;
  StartLevel(s);
  s.Lua(2, "GetGameApp():SetCustomCursorVisible(false)");
  s.EachFrame([&run](int f) {
    CGamePanel* panel = Panel();
    if (panel) run.rootX[f] = panel->GetRoot()->GetX();
    if (CTaskGroup* g = Group("RootZoomZone")) {
      run.cube0Y[f] = g->GetCube(0).cube->GetY();
      run.cube1Y[f] = g->GetCube(1).cube->GetY();
      run.capY[f] = g->GetTopCap()->GetY();
      run.keyIconOpacity[f] = g->GetCube(1).icon->GetOpacity();
    }
  });
  s.Call(3, [&run] {
    run.counterAtStart = Panel()->GetCounterText();
    run.mainAtStart = CubeNames("RootZoomZone");
    run.deskAtStart = CubeNames("Desk");
  });
  s.SnapshotAfter(2);
  s.SnapshotAfter(32);
  Click(s, kBook, kBookX, kBookY);
  s.Call(kBook + 2, [&run] {
    run.counterAfterBook = Panel()->GetCounterText();
    run.mainAfterBook = CubeNames("RootZoomZone");
  });
  // The clock's cube has no object to take: it breaks.
  Click(s, kClock, kClockX, kClockY);
  std::vector<OrvexFramework::CEntity*> fragments;
  s.Call(kClock + 1, [&run, &fragments] {
    fragments = Fragments();
    run.fragmentsAtBreak = fragments.size();
    for (auto* f : fragments) run.fragmentStartY.push_back(f->GetScrY());
  });
  s.SnapshotAfter(kClock + 15);
  // The column has settled one step lower, its cap over it.
  s.SnapshotAfter(kCapSettled);
  // 0.98 s after the break, just before the fragments go.
  s.Call(kClock + 50, [&run, &fragments] {
    for (auto* f : fragments)
      run.fragmentLateY.push_back(OrvexFramework::CEntity::IsLive(f) && !f->IsDead() ? f->GetScrY() : -1.0f);
  });
  s.Call(kClock + 60, [&run] { run.fragmentsLeft = Fragments().size(); });
  // Two breaks 60 ms apart: the cubes above drop twice.
  Click(s, kCup, kCupX, kCupY);
  Click(s, kHat, kHatX, kHatY);
  s.Call(kHat + 60, [&run] {
    run.counterAfterCup = Panel()->GetCounterText();
    run.mainAfterBreaks = CubeNames("RootZoomZone");
  });
  s.Lua(kHat + 62, "GetGameApp():Shutdown(true)");
  s.FrameLimit(kHat + 66);
  run.result = s.Run();
  return run;
}

const PanelRun& ThePanelRun() {
  static const PanelRun run = RunThePanel();
  return run;
}

TEST(GamePanelScenarioTest, TheStudyWithThePanelRunsToItsEndWithoutErrors) {
  const Result& r = ThePanelRun().result;
  ASSERT_EQ(r.exitCode, 0);
  for (const std::string& e : r.Rows("Error")) ADD_FAILURE() << e;
}

// The slide: from -190, about half way at 0.25 s, in place by 0.6 s.
TEST(GamePanelScenarioTest, ThePanelSlidesInWithinSixTenthsOfASecond) {
  const PanelRun& run = ThePanelRun();
  const Result& r = run.result;
  ASSERT_EQ(r.exitCode, 0);
  ASSERT_TRUE(run.rootX.count(2) && run.rootX.count(13) && run.rootX.count(30));
  EXPECT_LT(run.rootX.at(2), -170.0f);
  EXPECT_NEAR(run.rootX.at(13), -95.0f, 12.0f);
  EXPECT_FLOAT_EQ(run.rootX.at(30), 0.0f);
  // The bar (wood) shows at x 150 only once the panel is in.
  const uint32_t early = r.frames.at(2).image.At(150, 682), late = r.frames.at(32).image.At(150, 682);
  EXPECT_NE(early, late);
  // For a look at the panel: PANEL_SHOT_DIR names a folder for two frames.
  if (const char* dir = std::getenv("PANEL_SHOT_DIR")) {
    r.frames.at(32).image.WritePng(std::string(dir) + "/panel_in_place.png");
    r.frames.at(kClock + 15).image.WritePng(std::string(dir) + "/panel_cube_break.png");
  }
}

// Twelve open tasks; the first six objects of the main group; the desk's
// tool only after its plain objects, and its sixth cube broken.
TEST(GamePanelScenarioTest, TheCounterAndTheCubesShowTheOpenTasks) {
  const PanelRun& run = ThePanelRun();
  ASSERT_EQ(run.result.exitCode, 0);
  EXPECT_EQ(run.counterAtStart, "12");
  EXPECT_EQ(run.mainAtStart, (std::vector<std::string>{"Apple", "Book", "Clock", "Cup", "Hat", "Feather"}));
  EXPECT_EQ(run.deskAtStart, (std::vector<std::string>{"CandleLit", "Lamp", "Rope", "Coin", "Matches", "<gone>"}));
}

// The book's cube turns to the key, the tool left once no plain object
// waits; its icon appears between 1.5 and 2.0 s.
TEST(GamePanelScenarioTest, TheFoundBooksCubeTurnsToTheKeyWhoseIconFadesIn) {
  const PanelRun& run = ThePanelRun();
  ASSERT_EQ(run.result.exitCode, 0);
  EXPECT_EQ(run.counterAfterBook, "11");
  EXPECT_EQ(run.mainAfterBook, (std::vector<std::string>{"Apple", "Key", "Clock", "Cup", "Hat", "Feather"}));
  ASSERT_TRUE(run.keyIconOpacity.count(kBook + 74) && run.keyIconOpacity.count(kBook + 103));
  EXPECT_LT(run.keyIconOpacity.at(kBook + 74), 0.05f);
  EXPECT_GT(run.keyIconOpacity.at(kBook + 103), 0.95f);
  EXPECT_TRUE(run.result.HasRow("Debug", "Object added to panel: Book"));
}

// The break: six fragments falling 700 to 800 px within the second.
TEST(GamePanelScenarioTest, ACubeWithoutAnObjectBreaksIntoSixFragmentsThatFallAndGo) {
  const PanelRun& run = ThePanelRun();
  ASSERT_EQ(run.result.exitCode, 0);
  EXPECT_EQ(run.fragmentsAtBreak, 6u);
  ASSERT_EQ(run.fragmentLateY.size(), 6u);
  ASSERT_EQ(run.fragmentStartY.size(), 6u);
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_GT(run.fragmentLateY[i] - run.fragmentStartY[i], 600.0f) << i;
    EXPECT_LE(run.fragmentLateY[i] - run.fragmentStartY[i], 800.0f) << i;
  }
  EXPECT_EQ(run.fragmentsLeft, 0u) << "the fragments go after one second";
}

// Cube 1 (0.05 s delay) drops one step (90 px) in 0.25 s, then bounces up
// a tenth and a fiftieth of the step. Then cube 0 is dropped twice, two
// steps in all.
TEST(GamePanelScenarioTest, TheCubesAboveABreakDropAndBounce) {
  const PanelRun& run = ThePanelRun();
  ASSERT_EQ(run.result.exitCode, 0);
  std::map<int, float> cube0Y = run.cube0Y, cube1Y = run.cube1Y;
  const float first = CTaskGroup::kFirstCubeY, step = CTaskGroup::kCubeStep;
  float bounceTop = 1e9f;
  int firstDown = -1;
  EXPECT_FLOAT_EQ(cube1Y[kClock - 1], first + step);
  for (int f = kClock; f <= kClock + 40; ++f) {
    if (firstDown < 0 && cube1Y[f] >= first + 2 * step - 0.1f) firstDown = f;
    if (firstDown >= 0) bounceTop = std::min(bounceTop, cube1Y[f]);
  }
  ASSERT_GE(firstDown, 0);
  EXPECT_NEAR(bounceTop, first + 1.9f * step, 3.0f) << "the first bounce lifts it by a tenth of the step";
  EXPECT_FLOAT_EQ(cube1Y[kClock + 40], first + 2 * step);
  EXPECT_FLOAT_EQ(cube0Y[kCup - 1], first + step);
  EXPECT_FLOAT_EQ(cube0Y[kHat + 59], first + 3 * step);
  EXPECT_EQ(run.mainAfterBreaks, (std::vector<std::string>{"Apple", "Key", "<gone>", "<gone>", "<gone>", "Feather"}));
  EXPECT_EQ(run.counterAfterCup, "8");
}

// Whether a pixel is within a few steps of a colour in every channel.
bool CloseTo(uint32_t argb, int r, int g, int b, int by = 10) {
  return std::abs(int((argb >> 16) & 0xFF) - r) <= by && std::abs(int((argb >> 8) & 0xFF) - g) <= by &&
         std::abs(int(argb & 0xFF) - b) <= by;
}

// The column's cap stands on its top cube: at the start, over all six
// cubes, inside the screen, and once a cube has broken and the column has
// dropped a step, a step lower on the new top cube. Its green gem shows
// 22 px below its middle, over the plinth's wood; the plinth ends 50 px
// below the middle, at the top of the cube's lid (42 px above the cube's
// middle).
TEST(GamePanelScenarioTest, TheColumnsCapStandsOnItsTopCube) {
  const PanelRun& run = ThePanelRun();
  ASSERT_EQ(run.result.exitCode, 0);
  struct Moment {
    int frame;
    float topCubeY;
  };
  const float first = CTaskGroup::kFirstCubeY, step = CTaskGroup::kCubeStep;
  for (const Moment& m : {Moment{32, first}, Moment{kCapSettled, first + step}}) {
    ASSERT_TRUE(run.capY.count(m.frame) && run.cube0Y.count(m.frame) && run.result.frames.count(m.frame));
    EXPECT_FLOAT_EQ(run.cube0Y.at(m.frame), m.topCubeY) << m.frame;
    const float cap = run.capY.at(m.frame);
    ASSERT_GE(cap - 10.0f, 0.0f) << m.frame << ": the cap's arch is cut by the screen's top";
    const float gap = (m.topCubeY - 42.0f) - (cap + 50.0f);
    EXPECT_LE(gap, 0.0f) << m.frame << ": the cap floats over the cube";
    EXPECT_GE(gap, -3.0f) << m.frame << ": the cap sinks into the cube";
    const programtest::Image& image = run.result.frames.at(m.frame).image;
    const int gemY = int(cap) + 22, plinthY = int(cap) + 42;
    EXPECT_TRUE(CloseTo(image.At(56, gemY), 60, 150, 90, 16)) << std::hex << image.At(56, gemY) << " the gem";
    EXPECT_TRUE(CloseTo(image.At(30, plinthY), 92, 58, 34)) << std::hex << image.At(30, plinthY) << " the plinth";
  }
  if (const char* dir = std::getenv("PANEL_SHOT_DIR")) {
    run.result.frames.at(32).image.WritePng(std::string(dir) + "/panel_cap_six_cubes.png");
    run.result.frames.at(kCapSettled).image.WritePng(std::string(dir) + "/panel_cap.png");
  }
}

TEST(GamePanelScenarioTest, TheToolbarOpensLocksAndNamesItsToolsAndTheMenuButtonReports) {
  constexpr int kKey = 40, kMatches = 44, kHat = 48, kOpen = 170, kClose = 240, kLockedTry = 280;
  Scenario s;
  StartLevel(s);
  s.Lua(2, "GetGameApp():SetCustomCursorVisible(false)");
  // The hat made a tool: the text table has no name for it.
  s.Lua(3, "playField:GetObject('Hat'):SetToolState(true)");
  Click(s, kKey, kKeyX, kKeyY);
  Click(s, kMatches, kMatchesX, kMatchesY);
  Click(s, kHat, levellayout::Study("Hat").x, levellayout::Study("Hat").y);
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
  s.SnapshotAfter(kOpen + 28);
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
  EXPECT_TRUE(r.HasRow("Warning", "CToolBar::CToolInfo::SetObjectInfo : Failed to retrieve tool object \"Hat\" "
                                  "name from localization file."));
  for (const char* named : {"Key", "Matches"})
    EXPECT_FALSE(r.HasRow("Warning", std::string("CToolBar::CToolInfo::SetObjectInfo : Failed to retrieve tool "
                                                 "object \"") + named + "\" name from localization file."))
        << named << " is named in the shipped text";
  // Opens from 850 to 200 in 0.5 s, closes the same way; locked it stays.
  EXPECT_FLOAT_EQ(toolbarY[kOpen - 1], 850.0f);
  EXPECT_NEAR(toolbarY[kOpen + 13], 525.0f, 30.0f);
  EXPECT_FLOAT_EQ(toolbarY[kOpen + 27], 200.0f);
  // The open drawer shows its sockets, also where no tool lies: slots 3
  // to 5 are empty, their middles at (60, 60 + 97 i).
  const programtest::Image& open = r.frames.at(kOpen + 28).image;
  for (int i = 3; i < CToolBar::kSlots; ++i)
    EXPECT_TRUE(CloseTo(open.At(60, 60 + 97 * i), 46, 30, 18, 6)) << std::hex << open.At(60, 60 + 97 * i) << " slot " << i;
  if (const char* dir = std::getenv("PANEL_SHOT_DIR")) open.WritePng(std::string(dir) + "/toolbar_open.png");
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

namespace {

using namespace levelscenario;

// The first frame at or after `from` at which the button reads `enabled`.
int FirstFrame(const std::map<int, bool>& seen, int from, bool enabled) {
  for (auto it = seen.lower_bound(from); it != seen.end(); ++it)
    if (it->second == enabled) return it->first;
  return -1;
}

// At 200 ms frames: the spark flies 1.2 s (6 frames), then the button
// recharges for 40 s (200 frames); a screen over the level for 3 s holds
// the recharge, so the button comes back 15 frames later.
TEST(GamePanelScenarioTest, TheHintButtonIsBackFortySecondsAfterTheFlightAndLaterByAnyPausedTime) {
  constexpr int kFrame = 200;
  constexpr int kFlight = 6, kRecharge = 200, kCovered = 15;
  constexpr int kPress1 = 10;
  Scenario s;
  StartLevel(s);
  s.FrameMs(kFrame);
  s.Lua(2, "GetGameApp():SetCustomCursorVisible(false)");
  std::map<int, bool> enabled;
  s.EachFrame([&](int f) {
    if (CGamePanel* panel = LevelPanel()) enabled[f] = panel->IsHintButtonEnabled();
  });
  Click(s, kPress1, kHintX, kHintY);
  // The second press once the button is back, with a screen over the level
  // for 3 s while it recharges.
  constexpr int kPress2 = kPress1 + kFlight + kRecharge + 10;
  constexpr int kCover = kPress2 + 50;
  Click(s, kPress2, kHintX, kHintY);
  VuskScreen* cover = nullptr;
  s.Call(kCover, [&] { cover = new VuskScreen("Cover"); });
  s.Call(kCover + kCovered, [&] {
    Manager()->RemoveScreen(cover);
    cover->Destroy();
  });
  constexpr int kEnd = kPress2 + kFlight + kRecharge + kCovered + 6;
  s.Lua(kEnd, "GetGameApp():Shutdown(true)");
  s.FrameLimit(kEnd + 4);
  const Result r = s.Run();
  ASSERT_EQ(r.exitCode, 0);
  for (const std::string& e : r.Rows("Error")) ADD_FAILURE() << e;
  int asked = 0;
  for (const std::string& row : SceneRows(r, "Level1.lua")) asked += row.rfind("GetObjectHintPosition ", 0) == 0;
  EXPECT_EQ(asked, 2);

  // The press is handled in the frame of the button's release.
  const int gone1 = FirstFrame(enabled, kPress1, false);
  const int back1 = FirstFrame(enabled, gone1, true);
  ASSERT_GE(gone1, 0);
  ASSERT_GE(back1, 0);
  EXPECT_NEAR(gone1 - kPress1, kFlight + 1, 1) << "the button goes when the spark arrives";
  EXPECT_NEAR(back1 - gone1, kRecharge, 1) << "and is back 40 s later";
  const int gone2 = FirstFrame(enabled, kPress2, false);
  const int back2 = FirstFrame(enabled, kCover + kCovered + 1, true);
  ASSERT_GE(gone2, 0);
  ASSERT_GE(back2, 0);
  EXPECT_NEAR(gone2 - kPress2, kFlight + 1, 1);
  EXPECT_NEAR(back2 - gone2, kRecharge + kCovered, 1) << "the paused time adds to the recharge";
}

// Cheat mode: TAB tints the task objects still to find and a second TAB
// takes the tint off again; the panel's other column slides in when the
// groups switch, and a second switch goes round to the first.
TEST(GamePanelScenarioTest, TabTintsTheTaskObjectsInCheatModeAndSwitchingGroupsSlidesTheOtherIn) {
  constexpr int kTab = 40, kSwitch = 60, kSwitchBack = 100;
  Scenario s;
  StartLevel(s, kLevel1, kCheatPlayer);
  s.Lua(2, "GetGameApp():SetCustomCursorVisible(false)");
  const auto colour = [](const char* name) {
    CGameObject* object = Object(name);
    return object && object->GetAnimation() ? object->GetAnimation()->GetColor() : 0u;
  };
  uint32_t appleBefore = 0, roomBefore = 0, appleTinted = 0, roomTinted = 0, appleAfter = 0;
  s.Call(kTab - 1, [&] {
    appleBefore = colour("Apple");
    roomBefore = colour("Room");
  });
  s.KeyPress(kTab, SDLK_TAB);
  s.Call(kTab + 2, [&] {
    appleTinted = colour("Apple");
    roomTinted = colour("Room");
  });
  s.KeyPress(kTab + 4, SDLK_TAB);
  s.Call(kTab + 6, [&] { appleAfter = colour("Apple"); });
  std::map<int, float> deskX, deskOpacity, rootX;
  s.EachFrame([&](int f) {
    if (CTaskGroup* desk = PanelGroup("Desk")) {
      deskX[f] = desk->GetX();
      deskOpacity[f] = desk->GetOpacity();
    }
    if (CTaskGroup* root = PanelGroup("RootZoomZone")) rootX[f] = root->GetX();
  });
  s.Lua(kSwitch, "playField:GetLevelScreen():GetGamePanel():SwitchTaskGroup()");
  std::string current, currentBack;
  s.Call(kSwitch + 1, [&] { current = LevelPanel()->GetCurrentTaskGroupName(); });
  s.Lua(kSwitchBack, "playField:GetLevelScreen():GetGamePanel():SwitchTaskGroup()");
  s.Call(kSwitchBack + 1, [&] { currentBack = LevelPanel()->GetCurrentTaskGroupName(); });
  s.Lua(kSwitchBack + 30, "GetGameApp():Shutdown(true)");
  s.FrameLimit(kSwitchBack + 34);
  const Result r = s.Run();
  ASSERT_EQ(r.exitCode, 0);
  for (const std::string& e : r.Rows("Error")) ADD_FAILURE() << e;

  EXPECT_EQ(appleTinted, CHiddenObjectsPlayField::kCheatTint);
  EXPECT_NE(appleBefore, CHiddenObjectsPlayField::kCheatTint);
  EXPECT_EQ(roomTinted, roomBefore) << "the room is no task object";
  EXPECT_EQ(appleAfter, appleBefore);

  EXPECT_EQ(current, "Desk");
  EXPECT_EQ(currentBack, "RootZoomZone");
  // The desk's column waits hidden at x -80; it slides in over 0.5 s while
  // it fades in, and the main column goes out the same way.
  EXPECT_FLOAT_EQ(deskX[kSwitch - 1], -80.0f);
  EXPECT_FLOAT_EQ(deskOpacity[kSwitch - 1], 0.0f);
  EXPECT_NEAR(deskX[kSwitch + 12], -40.0f, 8.0f);
  EXPECT_GT(deskOpacity[kSwitch + 12], 0.3f);
  EXPECT_LT(deskOpacity[kSwitch + 12], 0.7f);
  EXPECT_FLOAT_EQ(deskX[kSwitch + 27], 0.0f);
  EXPECT_FLOAT_EQ(deskOpacity[kSwitch + 27], 1.0f);
  EXPECT_FLOAT_EQ(rootX[kSwitch - 1], 0.0f);
  EXPECT_FLOAT_EQ(rootX[kSwitch + 27], -80.0f);
  EXPECT_FLOAT_EQ(rootX[kSwitchBack + 27], 0.0f);
  EXPECT_FLOAT_EQ(deskX[kSwitchBack + 27], -80.0f);
}

// The cubes of a column, top to bottom, each as what it shows ("<gone>" for
// a broken cube, "" for an empty one) and its resting height.
std::vector<std::string> CubesWithHeights(const std::string& group) {
  std::vector<std::string> cubes = CubeNames(group);
  CTaskGroup* g = Group(group);
  for (int i = 0; g && i < CTaskGroup::kCubes; ++i)
    cubes[size_t(i)] += " @" + std::to_string(int(g->GetCubeY(i)));
  return cubes;
}

// The column's cap and its top shown cube, where they stand.
std::string CapOverTopCube(const std::string& group) {
  CTaskGroup* g = Group(group);
  if (!g) return "no column";
  int top = 0;
  while (top < CTaskGroup::kCubes && g->IsCubeGone(top)) ++top;
  const std::string cube = top < CTaskGroup::kCubes ? std::to_string(int(g->GetCube(top).cube->GetY())) : "none";
  return "cap @" + std::to_string(int(g->GetTopCap()->GetY())) + " top cube @" + cube;
}

// The fixture level's four tasks fill four of the column's six cubes; the
// start breaks one of the other two, and the last stays shown and empty.
// The shut-down saves the level; continued, the column comes back as it
// was, the empty cube still shown and empty, and the next find that leaves
// a cube with nothing to take breaks an empty cube as in an uninterrupted
// game. The column's cap stands on the top cube as it did when played. A
// saved level written before the empty cube had its own statement (it
// named the empty name as its object, and the cubes' heights of an older
// layout) still loads without an error; its empty cube comes back broken,
// and the column stands as those breaks drop it, the cap on its top.
TEST(GamePanelScenarioTest, AnEmptyCubeComesBackEmptyWhenTheLevelIsContinued) {
  const std::string level = "data/Scripts/Levels/OneColumn.lua";
  const std::string text =
      testsupport::ReadFile(testsupport::SourceDir() + "tests/game/fixtures/levels/OneColumn.lua");
  ASSERT_FALSE(text.empty());
  std::vector<std::string> saved;
  std::string playedCap;
  {
    Scenario s;
    s.WriteFile(level, text);
    StartLevel(s, level);
    s.Call(40, [&] {
      saved = CubesWithHeights("RootZoomZone");
      playedCap = CapOverTopCube("RootZoomZone");
    });
    s.Lua(42, "GetGameApp():Shutdown(true)");
    s.FrameLimit(46);
    const Result r = s.Run();
    ASSERT_EQ(r.exitCode, 0);
    for (const std::string& e : r.Rows("Error")) ADD_FAILURE() << e;
  }
  const std::vector<std::string> expected = {"Teapot @194", "Jar @284",    "Spoon @374",
                                             "Bread @464",  "<gone> @554", " @554"};
  ASSERT_EQ(saved, expected);
  EXPECT_EQ(playedCap, "cap @104 top cube @194") << "the cap on the top cube";

  // The fixture level is one of the game's levels here.
  const std::string continueLevel =
      ListedLevel(level) +
      " local profile = GetGameManager():GetProfileManager():GetCurrentProfile() "
      "load_level(profile:GetLastLevelName(), true)";
  {
    Scenario s;
    s.WriteFile(level, text);
    s.FrameMs(kFrameMs).WithoutFirstScreen();
    s.Lua(2, continueLevel);
    std::vector<std::string> continued, afterFind;
    std::string continuedCap;
    s.Call(30, [&] {
      continued = CubesWithHeights("RootZoomZone");
      continuedCap = CapOverTopCube("RootZoomZone");
    });
    // The teapot's cube has nothing to take: it breaks, and the cubes
    // above it drop; the empty cube stays.
    s.Lua(32, "playField:OnObjectFound(playField:GetObject('Teapot'))");
    s.Call(34, [&] { afterFind = CubeNames("RootZoomZone"); });
    s.Lua(36, "GetGameApp():Shutdown(true)");
    s.FrameLimit(40);
    const Result r = s.Run();
    ASSERT_EQ(r.exitCode, 0);
    for (const std::string& e : r.Rows("Error")) ADD_FAILURE() << e;
    EXPECT_TRUE(r.HasRow("Info", "Lua: OneColumn.lua: OnSceneLoad true"));
    EXPECT_EQ(continued, expected);
    EXPECT_EQ(continuedCap, playedCap) << "the cap stands as it did when played";
    EXPECT_EQ(afterFind, (std::vector<std::string>{"<gone>", "Jar", "Spoon", "Bread", "<gone>", ""}));
  }

  // The same saved level as the oldest form wrote it: Lua code, with the
  // empty cube naming the empty name as its object.
  std::string older =
      "gameState = {zoomZones = {}, toolMap = {}, won = false}\n"
      "do\n\tlocal panel = playField:GetLevelScreen():GetGamePanel();\tassert(panel ~= nil);"
      "-- Tasks on cubes -----------------------------------------\n";
  const char* const objects[] = {"Teapot", "Jar", "Spoon", "Bread"};
  for (int i = 0; i < 4; ++i)
    older += "\tpanel:AddTaskObject('RootZoomZone', " + std::to_string(i) + ", " + std::to_string(150 + 100 * i) +
             ", playField:GetObject('" + objects[i] + "'));";
  older +=
      "\tpanel:AddTaskObject('RootZoomZone', 4, 550, nil);"
      "\tpanel:AddTaskObject('RootZoomZone', 5, 550, playField:GetObject(''));end\n";
  const char* const keys[] = {"L2_TASK_TEAPOT", "L2_TASK_JAR", "L2_TASK_SPOON", "L2_TASK_BREAD"};
  for (int i = 0; i < 4; ++i)
    older += std::string("do\n\tlocal task = Task('RootZoomZone', '") + keys[i] + "', '');\ttask:AddObject('" +
             objects[i] + "');\tplayField:GetLevelScreen():AddTask(task);end\n\n";
  Scenario s;
  s.WriteFile(level, text);
  s.FrameMs(kFrameMs).WithoutFirstScreen();
  s.Lua(1, "GetGameManager():GetProfileManager():GetCurrentProfile():SetLastLevelStateDump([==[" + older +
               "]==], '', '') " + continueLevel);
  std::vector<std::string> continued;
  std::string continuedCap;
  s.Call(30, [&] {
    continued = CubesWithHeights("RootZoomZone");
    continuedCap = CapOverTopCube("RootZoomZone");
  });
  s.Lua(32, "GetGameApp():Shutdown(true)");
  s.FrameLimit(36);
  const Result r = s.Run();
  ASSERT_EQ(r.exitCode, 0);
  for (const std::string& e : r.Rows("Error")) ADD_FAILURE() << e;
  EXPECT_TRUE(r.HasRow("Info", "Lua: OneColumn.lua: OnSceneLoad true"));
  EXPECT_EQ(continued, (std::vector<std::string>{"Teapot @284", "Jar @374", "Spoon @464", "Bread @554",
                                                 "<gone> @644", "<gone> @644"}));
  EXPECT_EQ(continuedCap, "cap @194 top cube @284");
}

// A fixture level with one column, out of cheat mode: TAB tints nothing,
// a switch changes nothing, and a hint pressed while every cube of the
// column is empty (the last objects still flying) points nowhere, costs
// nothing and leaves the game running to the win.
TEST(GamePanelScenarioTest, OneGroupSwitchesToNothingAndAHintWithEveryCubeEmptyIsNotSpent) {
  constexpr int kPress = 60;
  const std::string level = "data/Scripts/Levels/OneColumn.lua";
  const std::string text =
      testsupport::ReadFile(testsupport::SourceDir() + "tests/game/fixtures/levels/OneColumn.lua");
  ASSERT_FALSE(text.empty());
  Scenario s;
  s.WriteFile(level, text);
  StartLevel(s, level);
  s.Lua(2, "GetGameApp():SetCustomCursorVisible(false)");
  uint32_t teapotBefore = 0, teapotAfterTab = 0;
  s.Call(29, [&] { teapotBefore = Object("Teapot")->GetAnimation()->GetColor(); });
  s.KeyPress(30, SDLK_TAB);
  s.Call(32, [&] { teapotAfterTab = Object("Teapot")->GetAnimation()->GetColor(); });
  float rootXBefore = 0, rootXAfter = 1;
  std::string current;
  bool shown = false;
  s.Call(33, [&] { rootXBefore = PanelGroup("RootZoomZone")->GetX(); });
  s.Lua(34, "playField:GetLevelScreen():GetGamePanel():SwitchTaskGroup()");
  s.Call(50, [&] {
    rootXAfter = PanelGroup("RootZoomZone")->GetX();
    shown = PanelGroup("RootZoomZone")->IsShown();
    current = LevelPanel()->GetCurrentTaskGroupName();
  });
  Click(s, 52, 430, 430);  // the teapot
  Click(s, 54, 620, 424);  // the jar
  Click(s, 56, 760, 420);  // the spoon
  Click(s, 58, 900, 446);  // the bread
  std::vector<std::string> cubesAtPress;
  s.Call(kPress, [&] { cubesAtPress = ShownOnCubes("RootZoomZone"); });
  Click(s, kPress, kHintX, kHintY);
  bool enabledAfter = false;
  s.Call(kPress + 80, [&] { enabledAfter = LevelPanel()->IsHintButtonEnabled(); });
  s.RunUntil(Scenario::RowWritten("Info", "Lua: OneColumn.lua: OnWin"), 300);
  const Result r = s.Run();
  ASSERT_EQ(r.exitCode, 0);
  for (const std::string& e : r.Rows("Error")) ADD_FAILURE() << e;
  EXPECT_EQ(teapotAfterTab, teapotBefore) << "TAB outside cheat mode";
  EXPECT_EQ(current, "RootZoomZone");
  EXPECT_TRUE(shown);
  EXPECT_FLOAT_EQ(rootXAfter, rootXBefore);
  ASSERT_EQ(cubesAtPress.size(), size_t(CTaskGroup::kCubes));
  for (const std::string& name : cubesAtPress) EXPECT_TRUE(name.empty() || name == "<gone>") << name;
  const std::vector<std::string> scene = SceneRows(r, "OneColumn.lua");
  EXPECT_TRUE(Has(scene, "OnDialogButtonPress GAME_PANEL MSG_HINT"));
  for (const std::string& row : scene) EXPECT_EQ(row.rfind("GetObjectHintPosition", 0), std::string::npos) << row;
  EXPECT_TRUE(enabledAfter) << "the hint is not spent";
  EXPECT_GE(r.conditionFrame, kPress + 100) << "the game ran on to the last arrival";
}

}  // namespace

namespace {

using namespace levelscenario;

// What the study shows of its task of two, the apple and the pear: the
// main column's cubes, whether the panel shows the pear and the level
// takes it for a task object, the captions' texts of both columns, and
// whether the pear has been found.
struct FruitView {
  std::vector<std::string> cubes;
  bool panelShowsPear = false, levelTakesPear = false, pearFound = false;
  std::string captions;
};

bool PearFound() {
  for (const CTask& task : Level()->GetTaskList())
    if (task.GetFoundObjects().count("Pear")) return true;
  return false;
}

FruitView ReadFruit() {
  FruitView v;
  v.cubes = CubeNames("RootZoomZone");
  v.panelShowsPear = Panel()->HasTaskObject("Pear");
  v.levelTakesPear = Level()->IsTaskObject("Pear");
  for (const auto& group : Panel()->GetTaskGroups())
    for (int i = 0; i < CTaskGroup::kCubes; ++i) v.captions += group.second->GetCube(i).caption->GetText();
  v.pearFound = PearFound();
  return v;
}

// From frame `at` on a standing study: a look, a click on the pear, a
// look, a click on the apple, a look, a click on the pear, a look.
void PlayTheFruit(Scenario& s, int at, std::vector<FruitView>& views) {
  const auto look = [&views] { views.push_back(ReadFruit()); };
  s.Call(at, look);
  ClickObject(s, at + 2, "Pear");
  s.Call(at + 5, look);
  ClickObject(s, at + 8, "Apple");
  s.Call(at + 11, look);
  ClickObject(s, at + 14, "Pear");
  s.Call(at + 17, look);
}

// The fruit task offers the apple first; the pear is no task object of the
// panel or the level until the apple is found (a click on it finds
// nothing), then it takes the apple's cube and a click finds it. No cube
// has a caption text. A study saved before the apple was found and
// continued offers the same, step by step.
TEST(GamePanelScenarioTest, ATaskOfTwoOffersItsSecondObjectOnceTheFirstIsFoundAlsoWhenContinued) {
  std::vector<FruitView> running, continued;
  {
    Scenario s;
    StartLevel(s);
    s.Lua(2, "GetGameApp():SetCustomCursorVisible(false)");
    PlayTheFruit(s, 10, running);
    s.Lua(30, "GetGameApp():Shutdown(true)");
    s.FrameLimit(34);
    const Result r = s.Run();
    ASSERT_EQ(r.exitCode, 0);
    for (const std::string& e : r.Rows("Error")) ADD_FAILURE() << e;
  }
  {
    // Saved with nothing found.
    Scenario s;
    StartLevel(s);
    s.Lua(8, "GetGameApp():Shutdown(true)");
    s.FrameLimit(12);
    ASSERT_EQ(s.Run().exitCode, 0);
  }
  {
    Scenario s;
    s.FrameMs(kFrameMs).WithoutFirstScreen();
    s.Lua(2,
          "GetGameApp():SetCustomCursorVisible(false) "
          "load_level(GetGameManager():GetProfileManager():GetCurrentProfile():GetLastLevelName(), true)");
    PlayTheFruit(s, 30, continued);
    s.Lua(50, "GetGameApp():Shutdown(true)");
    s.FrameLimit(54);
    const Result r = s.Run();
    ASSERT_EQ(r.exitCode, 0);
    for (const std::string& e : r.Rows("Error")) ADD_FAILURE() << e;
    EXPECT_TRUE(r.HasRow("Info", "Lua: Level1.lua: OnSceneLoad true"));
  }
  for (const auto* views : {&running, &continued}) {
    SCOPED_TRACE(views == &running ? "running" : "continued");
    ASSERT_EQ(views->size(), 4u);
    const FruitView& start = (*views)[0];
    const FruitView& pearTooEarly = (*views)[1];
    const FruitView& appleFound = (*views)[2];
    const FruitView& pearClicked = (*views)[3];
    EXPECT_EQ(start.cubes, (std::vector<std::string>{"Apple", "Book", "Clock", "Cup", "Hat", "Feather"}));
    EXPECT_FALSE(start.panelShowsPear);
    EXPECT_FALSE(start.levelTakesPear);
    EXPECT_EQ(start.captions, "");
    EXPECT_FALSE(pearTooEarly.pearFound) << "the pear is not on the panel yet";
    EXPECT_EQ(pearTooEarly.cubes, start.cubes);
    EXPECT_EQ(appleFound.cubes, (std::vector<std::string>{"Pear", "Book", "Clock", "Cup", "Hat", "Feather"}));
    EXPECT_TRUE(appleFound.panelShowsPear);
    EXPECT_TRUE(appleFound.levelTakesPear);
    EXPECT_EQ(appleFound.captions, "");
    EXPECT_TRUE(pearClicked.pearFound);
  }
}

}  // namespace
