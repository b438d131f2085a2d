// The main menu's rules on a headless engine, with a small menu script that
// notes what the menu calls: "Play" for each state of the players, the
// players screen that opens by itself, the second "Play" while fading out,
// the players screen's report, the script's destruction call, and the
// script function that tells a menu from other screens.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/EntityManager.h"
#include "game/base/ProfileManager.h"
#include "game/menu/InGameMenuScreen.h"
#include "game/menu/MenuScreen.h"
#include "game/menu/OptionsScreen2.h"
#include "game/menu/PlayersScreen.h"
#include "support/GameManagerTestSupport.h"
#include "support/LuaTestSupport.h"
#include "support/test_support.h"

namespace {

// Each hook appends its own name to the global calls table, so Calls() reads back the order in
// which the menu called the script. "calls or {}" keeps an existing table if the script runs
// again. StartLevel records its name in brackets and its flag as text, as in "StartLevel []
// false".
const char kMenuScript[] = R"(
calls = calls or {}
function OnCreateContent() table.insert(calls, "OnCreateContent") end
function StartLevel(name, continue) table.insert(calls, "StartLevel [" .. name .. "] " .. tostring(continue)) end
function OnUpdateCurrentProfileName() table.insert(calls, "OnUpdateCurrentProfileName") end
function OnMenuDestroy() table.insert(calls, "OnMenuDestroy") end
function OnUpdate(dt) end
function OnFreeContent() end
)";

// Gives ProfilesScreen.lua and InputDialog.lua the same three hooks without recording anything, so
// only the menu's calls reach calls.
const char kEmptyScreen[] = R"(
function OnCreateContent() end
function OnUpdate(dt) end
function OnFreeContent() end
)";

class MenuScreenTest : public gametest::ScreenTest {
 protected:
  // The working folder moves to a temporary directory so that the relative script paths resolve to
  // the files written here. The ASSERT ends set up before any script is written if that move
  // failed.
  void SetUp() override {
    ScreenTest::SetUp();
    folder = std::make_unique<gametest::WorkingFolderScope>(testsupport::TempDir());
    ASSERT_TRUE(folder->Changed());
    testsupport::WriteTempFile("data/Scripts/Screens/MainMenu.lua", kMenuScript);
    for (const char* script : {"ProfilesScreen.lua", "InputDialog.lua"})
      testsupport::WriteTempFile(std::string("data/Scripts/Screens/") + script, kEmptyScreen);
  }
  // The base tear down runs while the temporary folder is still the working folder; the scope is
  // released only after it.
  void TearDown() override {
    ScreenTest::TearDown();
    folder.reset();
  }
  // Steps the manager in fixed frames of dt until the given span is covered. The 1e-4 margin stops
  // float drift from adding a frame: RunFor(0.6f) at 0.02 runs 30 updates, even when the summed t
  // ends just under 0.6. RunFor(0.74f) runs 37 updates, and a following RunFor(0.04f) runs 2 more.
  void RunFor(float seconds, float dt = 0.02f) {
    for (float t = 0.0f; t < seconds - 1e-4f; t += dt) manager->Update(dt);
  }
  // Joins the recorded calls with ", ", for example "OnCreateContent, OnUpdateCurrentProfileName".
  static std::string Calls() { return luatest::Eval("table.concat(calls, ', ')"); }
  // Gives the top screen's name, or "" when no screen exists, so expectations compare plain
  // strings.
  std::string Top() const {
    OrvexFramework::CScreenEntity* top = manager->GetTopScreen();
    return top ? top->GetName() : "";
  }

  std::unique_ptr<gametest::WorkingFolderScope> folder;
};

// One row of the Play table. The first four fields set up the profiles before the menu is built;
// the rest describe what a single press leaves behind.
struct PlayCase {
  const char* title;
  std::vector<std::string> players;
  const char* current;    // "" for none
  const char* lastLevel;  // of the current player
  // What follows one "Play".
  const char* calls;
  bool closing;
  const char* top;  // the players screen opens with its name dialog on top
  const char* lastLevelAfter;
  const char* dumpAfter;  // the current player's dump, without saving
};
void PrintTo(const PlayCase& c, std::ostream* os) { *os << c.title; }

class MenuPlayTest : public MenuScreenTest, public ::testing::WithParamInterface<PlayCase> {};

TEST_P(MenuPlayTest, PlayStartsTheLevelOnlyForACurrentPlayer) {
  const PlayCase& c = GetParam();
  for (const std::string& name : c.players) Profiles()->AddNewProfile(name);
  // A non-empty name is the only case that sets a current profile, a last level and a dump.
  if (*c.current) {
    Profiles()->SetCurrentProfile(c.current);
    CPointer<CProfile> profile = Profiles()->GetCurrentProfile();
    profile->SetLastLevelName(c.lastLevel);
    // With the level name of the last case, these three parts read back as "state;\nobjectstasks".
    profile->SetLastLevelStateDump("state;", "objects", "tasks");
  }
  // The constructor runs the script's OnCreateContent, which is why every expected call list
  // starts with it.
  auto* menu = new CMenuScreen("MenuScreen");
  menu->ButtonPress("Play");
  EXPECT_EQ(Calls(), c.calls);
  EXPECT_EQ(menu->IsClosing(), c.closing);
  EXPECT_EQ(Top(), c.top);
  // The level name and dump are checked only when a current profile exists after the press.
  if (CPointer<CProfile> profile = Profiles()->GetCurrentProfile()) {
    EXPECT_EQ(profile->GetLastLevelName(), c.lastLevelAfter);
    EXPECT_EQ(profile->GetLastLevelStateDump(false), c.dumpAfter);
  }
}

// The name generator lists each case under its title, so every title must be a valid test name.
INSTANTIATE_TEST_SUITE_P(
    Cases, MenuPlayTest,
    ::testing::Values(
        PlayCase{
            "without_players_nothing_happens", {}, "", "", "OnCreateContent", false, "MenuScreen", "", ""},
        PlayCase{"players_but_none_current_open_the_players_screen",
                 {"A", "B"},
                 "",
                 "",
                 "OnCreateContent",
                 false,
                 "MGS_NEW_PLAYER_NAME",
                 "",
                 ""},
        PlayCase{"a_player_without_a_saved_level_starts_anew",
                 {"A"},
                 "A",
                 "",
                 "OnCreateContent, StartLevel [] false",
                 true,
                 "MenuScreen",
                 "",
                 ""},
        PlayCase{"a_saved_level_continues_with_its_state",
                 {"A"},
                 "A",
                 "data/Scripts/Levels/Level1.lua",
                 "OnCreateContent, StartLevel [data/Scripts/Levels/Level1.lua] true",
                 true,
                 "MenuScreen",
                 "data/Scripts/Levels/Level1.lua",
                 "state;\nobjectstasks"}),
    [](const ::testing::TestParamInfo<PlayCase>& info) { return std::string(info.param.title); });

TEST_F(MenuScreenTest, ASecondPlayDuringTheFadeOutDoesNothing) {
  Profiles()->AddNewProfile("A");
  Profiles()->SetCurrentProfile("A");
  auto* menu = new CMenuScreen("MenuScreen");
  // At the default step this is 30 frames.
  RunFor(0.6f);  // faded in: the fade-out then takes half a second
  menu->ButtonPress("Play");
  // This is 0.2 s into a half-second fade-out, so the menu still exists and reports closing when
  // Play is pressed again.
  RunFor(0.2f);
  ASSERT_TRUE(menu->IsClosing());
  menu->ButtonPress("Play");
  EXPECT_EQ(Calls(), "OnCreateContent, StartLevel [] false");
}

TEST_F(MenuScreenTest, WithoutACurrentPlayerThePlayersScreenOpensByItselfAfterThreeQuartersOfASecond) {
  Profiles()->AddNewProfile("A");
  new CMenuScreen("MenuScreen");
  // 37 frames, or 0.74 s, stay just under the three quarters of a second; the two frames that
  // follow cross it.
  RunFor(0.74f);
  EXPECT_EQ(Top(), "MenuScreen");
  RunFor(0.04f);
  // The players screen asks for a name at once: its name dialog is on top.
  EXPECT_EQ(Top(), "MGS_NEW_PLAYER_NAME");
  // Scans every screen with dynamic_cast; if several matched, the last one found would be kept.
  PlayersScreen* players = nullptr;
  for (OrvexFramework::CScreenEntity* screen : manager->GetScreens())
    if (auto* found = dynamic_cast<PlayersScreen*>(screen)) players = found;
  ASSERT_NE(players, nullptr);
  EXPECT_TRUE(players->IsMandatory());
  // The menu is stopped below it: no second players screen comes.
  RunFor(1.0f);
  int playersScreens = 0;
  for (OrvexFramework::CScreenEntity* screen : manager->GetScreens())
    playersScreens += dynamic_cast<PlayersScreen*>(screen) != nullptr;
  EXPECT_EQ(playersScreens, 1);
}

// Two seconds lie well past the 0.75 s at which the players screen opens when no player is
// current.
TEST_F(MenuScreenTest, WithACurrentPlayerNoPlayersScreenOpens) {
  Profiles()->AddNewProfile("A");
  Profiles()->SetCurrentProfile("A");
  new CMenuScreen("MenuScreen");
  RunFor(2.0f);
  EXPECT_EQ(Top(), "MenuScreen");
}

// Of these four inputs, only the sender "PlayersScreen" together with "MSG_OK" adds a call.
// Resume, EXIT_TO_MENU and any other message from the players screen record nothing.
TEST_F(MenuScreenTest, OnlyThePlayersScreensOkRefreshesTheName) {
  auto* menu = new CMenuScreen("MenuScreen");
  menu->OnInput("PlayersScreen", "MSG_OK");
  menu->OnInput("Resume", "");
  menu->OnInput("EXIT_TO_MENU", "");
  menu->OnInput("PlayersScreen", "other");
  EXPECT_EQ(Calls(), "OnCreateContent, OnUpdateCurrentProfileName");
}

TEST_F(MenuScreenTest, ItsDestructionCallsTheScript) {
  auto* menu = new CMenuScreen("MenuScreen");
  menu->Destroy();
  // Frames run before the check, so OnMenuDestroy needs to reach the script within those five
  // updates.
  RunFor(0.1f);
  EXPECT_EQ(Calls(), "OnCreateContent, OnMenuDestroy");
}

TEST_F(MenuScreenTest, IsMainMenuScreenTellsTheMenuFromOtherScreens) {
  new CMenuScreen("MenuScreen");
  EXPECT_EQ(luatest::Eval("tostring(IsMainMenuScreen(mainMenuScreen))"), "true");
  // The new screen becomes the manager's current screen, which the second query passes to
  // IsMainMenuScreen.
  new VuskScreen("Other");
  EXPECT_EQ(luatest::Eval("tostring(IsMainMenuScreen(GetGameManager():GetCurrentScreen()))"), "false");
  EXPECT_EQ(luatest::Eval("tostring(IsMainMenuScreen(nil))"), "false");
}

// "OptionsScreen2" names two script classes, the in-game menu's last; each
// screen object still has the methods of its own class.
TEST_F(MenuScreenTest, OptionsAndInGameMenuShareAScriptNameButKeepTheirOwnMethods) {
  // The options script keeps the result of AddButton in the global optionsButton, so the test can
  // see that its screen object has that method.
  testsupport::WriteTempFile("data/Scripts/Screens/OptionsScreen.lua", R"(
function OnCreateContent()
  optionsButton = optionsScreen:AddButton(10, 10, 1, "", "", "", "Probe")
end
function OptionScreen_SetOptionsSettings(sound, music, fullScreen, cursor) end
function OnUpdate(dt) end
function OnFreeContent() end
)");
  // pcall turns a missing method or a failed lookup into false instead of an error that would stop
  // the script.
  testsupport::WriteTempFile("data/Scripts/Screens/InGameMenuScreen.lua", R"(
function OnCreateContent()
  local ok, method = pcall(function() return ingameMenuSceen.AddButton end)
  inGameMenuHasAddButton = ok and method ~= nil
end
function OnUpdate(dt) end
function OnFreeContent() end
)");
  // The options screen is built first, so the in-game menu's class is the last one registered
  // under the shared name.
  new OptionsScreen2(OptionsScreen2::kScriptPath, nullptr);
  new InGameMenuSceen("IngameMenu", nullptr);
  EXPECT_EQ(luatest::Eval("tostring(optionsButton ~= nil)"), "true");
  EXPECT_EQ(luatest::Eval("tostring(inGameMenuHasAddButton)"), "false");
  EXPECT_EQ(luatest::Eval("type(OptionsScreen2)"), "userdata");
}

}  // namespace
