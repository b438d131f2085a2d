// Roads through the shipped study that once went wrong, played through the
// real program at 20 ms frames: a scene that deletes what it found or
// reports one find twice, quitting the program from inside the level, a
// tool used up, and a seventh tool that waits for a toolbar slot across a
// save and a continue.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Paths.h"
#include "support/LevelScenario.h"
#include "support/test_support.h"

namespace {

using namespace levelscenario;

// Frames from a find to the arrival at the panel (2.35 s) and past the
// leftover's life (0.3 s), with a margin.
constexpr int kFlightFrames = 118;
constexpr int kSettled = kFlightFrames + 30;

// How many of the rows hold `text`.
int CountHolding(const std::vector<std::string>& rows, const std::string& text) {
  int n = 0;
  for (const std::string& row : rows) n += row.find(text) != std::string::npos;
  return n;
}

// A scene may change what it found while the find plays out: delete the
// object in its "OnObjectFound", or report the same object found a second
// time while the first find still flies. The program goes on; the second
// report is the script's error, named with what it asked for.
TEST(LevelRoadsScenarioTest, ASceneThatChangesWhatItFoundDoesNotBreakTheFind) {
  struct Case {
    const char* what;
    std::function<void(Scenario&)> play;
    int errors;      // Error rows naming the second report
    int arrivals;    // the apple's arrivals at the panel
  };
  const Case cases[] = {
      {"deleted in OnObjectFound",
       [](Scenario& s) {
         s.Lua(5, "local found = OnObjectFound "
                  "function OnObjectFound(object) local r = found(object) "
                  "playField:DeleteObject(object:GetName()) return r end");
         ClickObject(s, 10, "Apple");
       },
       0, 0},
      {"reported twice",
       [](Scenario& s) {
         s.Lua(10, "apple = playField:GetObject('Apple') playField:OnObjectFound(apple)");
         // 0.6 s later: the first find flies on, and its leftover goes
         // before the second one's time would come.
         s.Lua(40, "playField:OnObjectFound(apple)");
       },
       1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scenario s;
    StartLevel(s);
    s.Lua(2, "GetGameApp():SetCustomCursorVisible(false)");
    c.play(s);
    bool appleGone = false;
    s.Call(40 + kSettled, [&] { appleGone = !Field()->HasObject("Apple"); });
    s.Lua(41 + kSettled, "GetGameApp():Shutdown(true)");
    s.FrameLimit(48 + kSettled);
    const Result r = s.Run();
    ASSERT_EQ(r.exitCode, 0);
    const std::vector<std::string> errors = r.Rows("Error");
    EXPECT_EQ(int(errors.size()), c.errors) << testing::PrintToString(errors);
    EXPECT_EQ(CountHolding(errors, "CHiddenObjectsPlayField:OnObjectFound : the object \"Apple\" is not in the scene"),
              c.errors);
    EXPECT_EQ(CountHolding(r.Rows("Debug"), "Object added to panel: Apple"), c.arrivals);
    EXPECT_TRUE(appleGone);
    EXPECT_TRUE(Has(SceneRows(r, "Level1.lua"), "OnObjectFound Apple"));
  }
}

// Every road out of the program from inside a level (the window's close,
// the quit that Alt+F4 sends, SIGTERM) closes the level the game's own
// way: its scene is freed once, and no warning about a level destroyed the
// wrong way is written. (A script that destroys a level wrongly still
// gets that warning: see PlayFieldScenarioTest.)
TEST(LevelRoadsScenarioTest, QuittingTheProgramFromInsideALevelWritesNoWarning) {
  struct Case {
    const char* road;
    std::function<void(Scenario&, int)> close;
  };
  const Case cases[] = {
      {"window close", [](Scenario& s, int frame) { s.CloseWindow(frame); }},
      {"quit event", [](Scenario& s, int frame) { s.Quit(frame); }},
      {"SIGTERM", [](Scenario& s, int frame) { s.Call(frame, [] { std::raise(SIGTERM); }); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.road);
    constexpr int kClose = 40;
    Scenario s;
    StartLevel(s);
    ClickObject(s, 10, "Apple");
    c.close(s, kClose);
    s.FrameLimit(kClose + 20);
    const Result r = s.Run();
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_LE(r.framesRendered, kClose + 2) << "the close ended the run";
    for (const std::string& e : r.Rows("Error")) ADD_FAILURE() << e;
    EXPECT_EQ(r.Rows("Warning"), std::vector<std::string>{});
    EXPECT_EQ(CountHolding(SceneRows(r, "Level1.lua"), "OnSceneFree"), 1);
    EXPECT_EQ(r.liveCountAfter, 0);
  }
}

// A tool used up on its target fades out there over 0.3 s, as a tool put
// away does, and then goes.
TEST(LevelRoadsScenarioTest, AToolUsedUpFadesOutWhereItWasUsed) {
  constexpr int kFind = 5, kTake = kFind + kSettled, kUse = kTake + 5;
  Scenario s;
  StartLevel(s);
  s.Lua(2, "GetGameApp():SetCustomCursorVisible(false)");
  s.Lua(kFind, "playField:OnObjectFound(playField:GetObject('Key'))");
  s.Lua(kTake, "playField:SetToolByName('Key')");
  auto key = std::make_shared<CGameObject::CWeakRef>();
  s.Call(kTake + 1, [key] { *key = CGameObject::CWeakRef(Field()->GetTool()); });
  ClickObject(s, kUse, "Chest");
  // The opacity after each frame from the click on, -1 once the key is gone.
  std::vector<float> opacity;
  s.EachFrame([&](int frame) {
    if (frame <= kUse || frame > kUse + 20) return;
    CGameObject* k = key->Get();
    opacity.push_back(k ? k->GetOpacity() : -1.0f);
  });
  bool chestOpen = false;
  s.Call(kUse + 22, [&] { chestOpen = luatest::Eval("tostring(gameState.chestOpen)") == "true"; });
  s.Lua(kUse + 23, "GetGameApp():Shutdown(true)");
  s.FrameLimit(kUse + 30);
  const Result r = s.Run();
  ASSERT_EQ(r.exitCode, 0);
  for (const std::string& e : r.Rows("Error")) ADD_FAILURE() << e;
  EXPECT_TRUE(chestOpen) << "the key was used on the chest";
  ASSERT_EQ(opacity.size(), 20u);
  // Before each frame's update: frame kUse + 1 sees the click's frame done.
  // Half-way through the fade (0.15 s, 7 or 8 frames) the key is half seen.
  EXPECT_GT(opacity[7], 0.3f) << testing::PrintToString(opacity);
  EXPECT_LT(opacity[7], 0.7f) << testing::PrintToString(opacity);
  EXPECT_EQ(opacity.back(), -1.0f) << "the used-up key is gone after 0.3 s";
}

// Seven tools in a level whose toolbar has six slots: the seventh waits
// for a slot. A quit saves the level, and the continued level still holds
// the seventh tool waiting; the first slot that frees takes it.
TEST(LevelRoadsScenarioTest, ASeventhToolWaitingForASlotSurvivesSaveAndContinue) {
  // Five more of the study's objects become tools, in the scene and in the
  // saved state (the saved level names its tools in gameState.toolMap).
  const std::string kExtra = "{'Apple', 'Clock', 'Cup', 'Hat', 'Feather'}";
  const std::string kMakeTools =
      "for _, n in ipairs(" + kExtra + ") do gameState.toolMap[n] = true "
      "playField:GetObject(n):SetToolState(true) end";
  // The continued study makes them tools as it creates its objects: the
  // level's shared parts create every object of the tool set it is given.
  const std::string kToolsOnContinue =
      "local run = dofile "
      "dofile = function(path) local parts = run(path) "
      "if string.find(path, 'LevelParts') and parts.CreateObjects then "
      "local create = parts.CreateObjects "
      "parts.CreateObjects = function(layout, tools) local all = {} "
      "for k, v in pairs(tools or {}) do all[k] = v end "
      "for _, n in ipairs(" + kExtra + ") do all[n] = true end "
      "create(layout, all) end end "
      "return parts end ";
  const std::string kFindAll =
      "for _, n in ipairs({'Key', 'Apple', 'Clock', 'Cup', 'Hat', 'Feather', 'Matches'}) do "
      "playField:OnObjectFound(playField:GetObject(n)) end";
  std::remove((plat::UserDataFolder() + "Tavik Works/Nela Tarrow/profiles.lua").c_str());
  std::vector<std::string> held;
  std::vector<std::string> waiting;
  {
    Scenario s;
    StartLevel(s, kLevel1, "Toolmaker");
    s.Lua(3, kMakeTools);
    s.Lua(5, kFindAll);
    s.Call(5 + kSettled, [&] {
      held = ToolsHeld();
      waiting = LevelPanel()->ToolBar()->GetWaitingToolNames();
    });
    s.CloseWindow(6 + kSettled);
    s.FrameLimit(20 + kSettled);
    const Result r = s.Run();
    ASSERT_EQ(r.exitCode, 0);
    for (const std::string& e : r.Rows("Error")) ADD_FAILURE() << e;
  }
  ASSERT_EQ(held, (std::vector<std::string>{"Key", "Apple", "Clock", "Cup", "Hat", "Feather"}));
  ASSERT_EQ(waiting, std::vector<std::string>{"Matches"});

  Scenario s;
  s.FrameMs(kFrameMs).WithoutFirstScreen();
  s.Lua(1, kToolsOnContinue +
               "local profile = GetGameManager():GetProfileManager():GetCurrentProfile() "
               "load_level(profile:GetLastLevelName(), true)");
  std::vector<std::string> heldAfter, waitingAfter, heldAfterUse;
  bool matchesIsATool = false;
  s.Call(40, [&] {
    heldAfter = ToolsHeld();
    waitingAfter = LevelPanel()->ToolBar()->GetWaitingToolNames();
    matchesIsATool = Field()->IsActiveToolObject("Matches");
  });
  // The key is used on the chest: its slot frees and the matches take it.
  s.Lua(41, "playField:SetToolByName('Key') playField:ApplyTool(playField:GetTool(), playField:GetObject('Chest'))");
  s.Call(60, [&] { heldAfterUse = ToolsHeld(); });
  s.Lua(61, "GetGameApp():Shutdown(true)");
  s.FrameLimit(68);
  const Result r = s.Run();
  ASSERT_EQ(r.exitCode, 0);
  for (const std::string& e : r.Rows("Error")) ADD_FAILURE() << e;
  EXPECT_EQ(heldAfter, held);
  EXPECT_EQ(waitingAfter, waiting) << "the waiting tool was lost with the save";
  EXPECT_TRUE(matchesIsATool);
  EXPECT_EQ(heldAfterUse, (std::vector<std::string>{"Matches", "Apple", "Clock", "Cup", "Hat", "Feather"}));
}

}  // namespace
