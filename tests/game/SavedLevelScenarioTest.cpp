// A player's saved game is untrusted: "Play" with a hostile or damaged
// saved level state, a saved level name that names no level script, a
// level that fails to load, a picture that is missing, and the win kept
// when the player leaves for the menu. Also a study and a kitchen in
// progress, saved in the form written before the levels saved their state
// tables and in today's, continue as they were.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/Display.h"
#include "platform/Paths.h"
#include "game/screens/ScriptedDialog.h"
#include "game/menu/MenuScreen.h"
#include "game/base/GameServices.h"
#include "game/base/ProfileManager.h"
#include "game/base/ProfileSaveText.h"
#include "support/HostileSaveTexts.h"
#include "support/LevelScenario.h"
#include "support/ShippedSequencePlayer.h"
#include "support/test_support.h"

namespace {

using namespace levelscenario;

constexpr char kProfiles[] = "Tavik Works/Nela Tarrow/profiles.lua";
constexpr int kPlay = 40;

std::string Scratch(const std::string& what) { return "/tmp/saved-level-" + what + "-" + std::to_string(getpid()); }

bool Exists(const std::string& path) {
  std::ifstream file(path);
  return file.good();
}

CMenuScreen* Menu() {
  for (OrvexFramework::CScreenEntity* screen : Manager()->GetScreens())
    if (auto* menu = dynamic_cast<CMenuScreen*>(screen))
      if (!menu->IsClosing()) return menu;
  return nullptr;
}

bool MessageShown() {
  for (OrvexFramework::CScreenEntity* screen : Manager()->GetScreens())
    if (dynamic_cast<ScriptedDialog*>(screen) && screen->GetName() == CMenuScreen::kMessageId) return true;
  return false;
}

// Lua that gives the current player a saved level.
std::string SavedLevel(const std::string& name, const std::string& scene, const std::string& panel = "",
                       const std::string& tasks = "") {
  return "GetGameManager():GetProfileManager():GetCurrentProfile():SetLastLevelName([==[" + name + "]==]) " +
         "GetGameManager():GetProfileManager():GetCurrentProfile():SetLastLevelStateDump([==[" + scene + "]==], [==[" +
         panel + "]==], [==[" + tasks + "]==])";
}

// The main menu over an empty program, Alice current (Bob is another
// player), "Play" pressed at kPlay.
Scenario& PlayFromMenu(Scenario& s, const std::string& setUp) {
  s.FrameMs(kFrameMs).WithoutFirstScreen();
  s.Lua(1, MakePlayer("Bob") + " " + MakePlayer("Alice") + " GetGameApp():SetCustomCursorVisible(false)");
  s.Lua(1, setUp);
  s.Call(1, [] { new CMenuScreen("MenuScreen"); });
  Click(s, kPlay, 512, 290);  // "Play"
  return s;
}

void SetTimeBudget(double seconds) {
  ProfileLoadBudget budget = CProfileManager::GetInstance()->GetLoadBudget();
  budget.seconds = seconds;
  CProfileManager::GetInstance()->SetLoadBudget(budget);
}

// The main menu over an empty program; the save file, as an earlier
// session left it, holds Alice in the study with `scene` as the saved
// scene's part. Saved levels are read with a minute's time budget.
Scenario& SavedStudyBehindTheMenu(Scenario& s, const std::string& scene) {
  s.Call(1, [] { SetTimeBudget(60); });
  s.FrameMs(kFrameMs).WithoutFirstScreen();
  s.Lua(1, MakePlayer("Alice") + " GetGameApp():SetCustomCursorVisible(false) " +
               SavedLevel(kLevel1, scene, "return {}", "return {}"));
  s.Call(1, [] { new CMenuScreen("MenuScreen"); });
  s.Call(2, [] { ASSERT_TRUE(CProfileManager::GetInstance()->SaveProfiles()); });
  return s;
}

bool HasRowWith(const Result& r, const std::string& level, const std::string& a, const std::string& b) {
  for (const std::string& row : r.Rows(level))
    if (row.find(a) != std::string::npos && row.find(b) != std::string::npos) return true;
  return false;
}

TEST(SavedLevelScenarioTest, AHostileOrImpossibleSavedStateIsRefusedAndTheStudyStartsNew) {
  const std::string written = Scratch("written");
  struct Case {
    const char* what;
    std::string scene, panel, tasks;
    std::string why;  // in the Warning row
  };
  const std::string tables = "return {}";
  std::vector<Case> cases = {
      {"a file written", "local f=io.open('" + written + "','w') f:write('x') f:close()", "", "", "global 'io'"},
      // Instructions or time, whichever is spent first on this machine.
      {"an endless loop", "while true do end", "", "", "budget"},
      {"a huge string", "local s=('x'):rep(800000000)", "", "", "'rep'"},
      // Lua's message quotes the whole unfinished string; the row keeps
      // its first bytes only.
      {"an unfinished string of a megabyte", "return '" + std::string(1 << 20, '<') + "\n", tables, tables,
       "<<<< ... ("},
      {"a cube past the cubes", tables, "return {cubes = {{group = 'Desk', index = 99, y = 250, object = 'Key'}}}",
       tables, "index 99"},
      {"a task object the scene lacks", tables, tables,
       "return {tasks = {{location = 'RootZoomZone', singular = 'L1_TASK_FRUIT', objects = {'Ghost'}}}}",
       "\"Ghost\""},
      {"a group the level lacks", tables, "return {cubes = {{group = 'Attic', index = 0, y = 250}}}", tables,
       "\"Attic\""},
      {"a huge number", "return {chestOpen = true, count = 1e308}", tables, tables, "the number 1e+308"},
      {"the largest integer", "return {count = 2^63-1}", tables, tables, "9.2233720368547758e+18"},
      // Values of the wrong kind or out of the study's range.
      {"a tutorial that is a number", "return {tutorial = 5}", tables, tables,
       "the field tutorial is a number, not a table"},
      {"a tutorial note that is a text", "return {tutorial = {bookHint = 'yes'}}", tables, tables,
       "the field tutorial.bookHint is a string, not a boolean"},
      {"a mini-game that is a text", "return {miniGame = 'x'}", tables, tables,
       "the field miniGame is a string, not a table"},
      {"a tool map that is a number", "return {toolMap = 7}", tables, tables,
       "the field toolMap is a number, not a table"},
      {"a tool map that is no set of names", "return {toolMap = {Key = 'yes'}}", tables, tables,
       "the field toolMap.Key is yes, not true"},
      {"finds in flight", "return {inFlight = 5}", tables, tables, "the field inFlight is never saved"},
      {"a comic of another level", "return {comic = 'Closing'}", tables, tables,
       "the field comic holds Closing, none of its values"},
      {"an open chest that is a number", "return {chestOpen = 1}", tables, tables,
       "the field chestOpen is a number, not a boolean"},
      {"a field the study has not", "return {chestOpen = true, treasure = true}", tables, tables,
       "the field treasure is none of the level's"},
  };
  // Three pieces that each spend well under the budget, and together more:
  // one saved level has one budget.
  const auto busy = [](const std::string& answer) {
    return "return (function() for i = 1, 20000000 do end return " + answer + " end)()";
  };
  cases.push_back({"three pieces that together go past the budget", busy("{}"), busy("{}"), busy("{}"), "budget"});
  // Texts only time bounds, as the scene's part.
  for (const hostilesave::TimeShape& shape : hostilesave::TimeShapes())
    cases.push_back({shape.name, shape.text, tables, tables, "the saved state ran past its time budget of 0.2 s"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::remove(written.c_str());
    Scenario s;
    // A small time budget keeps the cases short; the game's is about a second.
    s.Call(1, [] { SetTimeBudget(0.2); });
    PlayFromMenu(s, SavedLevel(kLevel1, c.scene, c.panel, c.tasks) +
                        " GetGameManager():GetProfileManager():GetProfile('Bob'):SetMusicVolume(0.25)");
    size_t tasks = 0;
    bool apple = false;
    std::string chest;
    s.Call(kPlay + 60, [&] {
      if (Level()) tasks = Level()->GetTaskList().size();
      apple = Field() && Field()->HasObject("Apple");
      chest = luatest::Eval("tostring(gameState.chestOpen)");
    });
    s.Lua(kPlay + 62, "GetGameApp():Shutdown(true)");
    s.FrameLimit(kPlay + 66);
    const Result r = s.Run();
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_FALSE(r.timedOut);
    EXPECT_TRUE(r.HasRow("Info", std::string("Lua: MainMenu.lua: StartLevel [") + kLevel1 + "] true"));
    EXPECT_TRUE(HasRowWith(r, "Warning",
                           std::string("The saved state of the level \"") + kLevel1 +
                               "\" is refused, and the level starts new: ",
                           c.why))
        << "no Warning naming the level and why";
    EXPECT_FALSE(Exists(written)) << "the saved state wrote a file";
    EXPECT_EQ(tasks, 12u) << "the study's own tasks";
    EXPECT_TRUE(apple);
    EXPECT_EQ(chest, "false");
    const std::string saved = testsupport::ReadFile(r.saveFolder + "profiles.lua");
    EXPECT_NE(saved.find("local profileName = 'Bob';"), std::string::npos) << "the other player is kept";
    EXPECT_NE(saved.find("profile:SetMusicVolume(0.25);"), std::string::npos) << "the other player's settings are kept";
  }
}

TEST(SavedLevelScenarioTest, ACloseRequestWhileASavedStateRunsEndsTheGameAndKeepsTheSavedGame) {
  // The state would run for a minute: only the close request ends it.
  const std::string scene = hostilesave::TimeShapes()[0].text;
  const struct {
    const char* what;
    void (*request)();
  } requests[] = {
      {"the window's close", [] { Scenario::PushWindowEvent(SDL_WINDOWEVENT_CLOSE); }},
      {"SIGTERM", [] { raise(SIGTERM); }},
      {"SIGINT", [] { raise(SIGINT); }},
      {"SIGHUP", [] { raise(SIGHUP); }},
  };
  for (const auto& c : requests) {
    SCOPED_TRACE(c.what);
    Scenario s;
    s.WallClockLimit(30);
    SavedStudyBehindTheMenu(s, scene);
    // The close is asked for as "Play" starts the saved level.
    const auto request = c.request;
    s.Call(kPlay, [request] {
      request();
      luatest::RunLua(std::string("StartLevel('") + kLevel1 + "', true)");
    });
    s.FrameLimit(kPlay + 100);
    const Result r = s.Run();
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_FALSE(r.timedOut);
    EXPECT_LE(r.framesRendered, kPlay + 3) << "the close is answered in the frame after";
    EXPECT_TRUE(HasRowWith(r, "Warning", "is refused, and the level starts new: ", "stopped by a close request"));
    EXPECT_TRUE(r.HasRow("Warning",
                         "CProfileManager::SaveProfiles : A close request stopped the reading of the saved games: the "
                         "profile file is kept as it is, for the next start to read it whole"));
    const std::string saved = testsupport::ReadFile(r.saveFolder + "profiles.lua");
    EXPECT_NE(saved.find("while a == b do end"), std::string::npos) << "the saved game stays for the next start";
  }
}

// The player asked to quit while a saved level was read, then answered
// "No" to the quit question: the game plays on with its saves off, and
// the first save skipped after that tells him, as a save that cannot be
// written does. The saved game stays for the next start.
TEST(SavedLevelScenarioTest, PlayingOnAfterACloseRequestStoppedTheSavedLevelSaysThatSavesAreOff) {
  constexpr int kQuitNoX = 622, kQuitButtonY = 484;
  const std::string scene = hostilesave::TimeShapes()[0].text;
  Scenario s;
  s.WallClockLimit(60);
  SavedStudyBehindTheMenu(s, scene);
  s.Call(kPlay, [] {
    OrvexFramework::GetGameServices()->SetAskBeforeExit(true);
    Scenario::PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    luatest::RunLua(std::string("StartLevel('") + kLevel1 + "', true)");
  });
  Click(s, kPlay + 40, kQuitNoX, kQuitButtonY);
  bool level = false;
  s.Call(kPlay + 80, [&] { level = Level() != nullptr; });
  s.Lua(kPlay + 82, "playField:GetLevelScreen():ExitToMenu()");
  s.Lua(kPlay + 100, "GetGameApp():Shutdown(true)");
  s.FrameLimit(kPlay + 104);
  const Result r = s.Run();
  ASSERT_EQ(r.exitCode, 0);
  EXPECT_FALSE(r.timedOut);
  EXPECT_TRUE(level) << "the game plays on";
  EXPECT_TRUE(HasRowWith(r, "Warning", "is refused, and the level starts new: ", "stopped by a close request"));
  std::vector<std::string> told;
  for (const programtest::Box& box : r.boxes)
    if (box.caption == "Saved game") told.push_back(box.text);
  EXPECT_EQ(told, std::vector<std::string>{
                      "Your progress could not be saved just now. The last saved progress is kept."});
  const std::string saved = testsupport::ReadFile(r.saveFolder + "profiles.lua");
  EXPECT_NE(saved.find("while a == b do end"), std::string::npos) << "the saved game stays for the next start";
}

// A save file that hands the game far more than any file of the game holds
// (the players it adds and the texts it gives them, which the game copies)
// is refused at the start and kept aside; the game starts as with no file,
// and its saves write no copy of the refused one. The program reads the file
// under the game's own time budget, so the shape is one that is cheap to
// build (a text of 1 MB given again and again): only what it hands stops it.
TEST(SavedLevelScenarioTest, ASaveFileThatHandsTheGameTooMuchIsKeptAsideAndNeverWrittenBack) {
  const std::string text = "function LoadProfiles()\n" + hostilesave::HandedShapeNamed("OneStateTextOf1MBGivenAgainAndAgain").body +
                           "\nend\n\nLoadProfiles();\n--\\\\ end of save file";
  const std::string bytes = text + static_cast<char>(SaveFileChecksum(text, text.size()));
  Scenario s;
  s.WriteUserFile(kProfiles, bytes);
  s.FrameMs(kFrameMs).WithoutFirstScreen();
  bool players = true;
  s.Call(1, [&] {
    players = CProfileManager::GetInstance()->HasProfiles();
    new CMenuScreen("MenuScreen");
  });
  s.Lua(4, "GetGameApp():Shutdown(true)");
  s.FrameLimit(8);
  const Result r = s.Run();
  ASSERT_EQ(r.exitCode, 0);
  EXPECT_FALSE(players) << "nothing of the refused file stays";
  EXPECT_TRUE(r.HasRow("Warning",
                       "CProfileManager::LoadProfiles : The profile file could not be loaded and was kept as "
                       "profiles.lua.bad"));
  EXPECT_TRUE(HasRowWith(r, "Error", "texts of more than its budget of 4 MB", ""))
      << ::testing::PrintToString(r.Rows("Error"));
  EXPECT_EQ(testsupport::ReadFile(r.saveFolder + "profiles.lua.bad"), bytes);
  EXPECT_EQ(testsupport::ReadFile(r.saveFolder + "profiles.lua"), "");
}

// The save file is read at the start, before the first screen, and its
// calls only record: the players it switches bring nothing into the game
// while it runs (no window-mode switch, no cursor, no message, whose own
// scripts would run inside the file's sandbox); the player it leaves
// current brings his settings once it is accepted, and a refused file
// leaves the window, the cursor and app.ini as they were.
TEST(SavedLevelScenarioTest, ASaveFilesPlayersChangeNothingWhileItRunsAndARefusedFileNothingAtAll) {
  const std::string players =
      "local pm = GetGameManager():GetProfileManager() "
      "pm:AddNewProfile('Full') local f = pm:GetProfile('Full') "
      "f:SetFullScreenModeEnabled(true) f:SetCustomCursorEnabled(false) "
      "pm:AddNewProfile('Window') pm:GetProfile('Window'):SetFullScreenModeEnabled(false) ";
  const struct {
    const char* what;
    int desktopWidth;  // 0: the harness's desktop, too small for a windowed game
    std::string body;
    bool fullScreen, customCursor;
    const char* windowedInIni;
    bool keptAside;
  } cases[] = {  // in this order: the save folder's app.ini stays from one to the next
      {"refused after a full-screen player with the system cursor came and went", 1280,
       players + "f:SetActive(true) f:SetActive(false) assert(false, 'refused')", false, true, "1", true},
      {"accepted after a hundred switches between a windowed and a full-screen player", 0,
       players + "for i = 1, 50 do pm:SetCurrentProfile('Window') pm:SetCurrentProfile('Full') end", true, false, "0",
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const int width = c.desktopWidth;
    plat::SetDesktopSizeOverride(width == 0 ? std::function<bool(int*, int*)>()
                                            : [width](int* w, int* h) {
                                                *w = width;
                                                *h = 1024;
                                                return true;
                                              });
    const std::string text =
        "function LoadProfiles()\n" + c.body + "\nend\n\nLoadProfiles();\n--\\\\ end of save file";
    const std::string bytes = text + static_cast<char>(SaveFileChecksum(text, text.size()));
    Scenario s;
    s.WriteUserFile(kProfiles, bytes);
    s.FrameMs(kFrameMs).WithoutFirstScreen();
    bool fullScreen = !c.fullScreen, customCursor = !c.customCursor;
    int messages = -1;
    s.Call(1, [&] {
      fullScreen = OrvexFramework::GetGameApp()->IsFullScreen();
      customCursor = OrvexFramework::GetGameApp()->IsCustomCursorEnabled();
      messages = 0;
      for (OrvexFramework::CScreenEntity* screen : Manager()->GetScreens())
        if (dynamic_cast<ScriptedDialog*>(screen)) ++messages;
    });
    s.Lua(2, "GetGameApp():Shutdown(true)");
    s.FrameLimit(4);
    const Result r = s.Run();
    plat::SetDesktopSizeOverride(nullptr);
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_EQ(fullScreen, c.fullScreen);
    EXPECT_EQ(customCursor, c.customCursor);
    EXPECT_EQ(messages, 0) << "a message opened while the file ran";
    EXPECT_EQ(startsequence::IniValue(testsupport::ReadFile(r.saveFolder + "app.ini"), "Windowed"), c.windowedInIni);
    if (c.keptAside) {
      EXPECT_EQ(testsupport::ReadFile(r.saveFolder + "profiles.lua.bad"), bytes);
    } else {
      EXPECT_NE(testsupport::ReadFile(r.saveFolder + "profiles.lua").find("SetCurrentProfile('Full')"),
                std::string::npos);
    }
    EXPECT_EQ(r.Rows("Error").size(), c.keptAside ? 1u : 0u) << ::testing::PrintToString(r.Rows("Error"));
  }
}

TEST(SavedLevelScenarioTest, ASaveFileThatRunsWithoutEndIsKeptAsideAndTheGameStarts) {
  // The loop of the hostile level state as the file's own body, checksum
  // valid, under the game's own budget.
  const std::string text = "function LoadProfiles()\n" + hostilesave::TimeShapes()[0].text +
                           "\nend\n\nLoadProfiles();\n--\\\\ end of save file";
  const std::string bytes = text + static_cast<char>(SaveFileChecksum(text, text.size()));
  Scenario s;
  s.WriteUserFile(kProfiles, bytes);
  s.WallClockLimit(60);
  s.FrameMs(kFrameMs).WithoutFirstScreen();
  s.Call(1, [] { new CMenuScreen("MenuScreen"); });
  s.FrameLimit(10);
  const Result r = s.Run();
  ASSERT_EQ(r.exitCode, 0);
  EXPECT_FALSE(r.timedOut);
  EXPECT_GE(r.framesRendered, 10) << "the game goes on";
  EXPECT_TRUE(r.HasRow("Warning",
                       "CProfileManager::LoadProfiles : The profile file could not be loaded and was kept as "
                       "profiles.lua.bad"));
  EXPECT_TRUE(HasRowWith(r, "Error", "the file ran past its time budget of 1 s", ""));
  EXPECT_EQ(testsupport::ReadFile(r.saveFolder + "profiles.lua.bad"), bytes);
}

// A small file that fails with a text of a megabyte (the 54-byte file
// that fails with 32 MB, made smaller to build quickly): its Error row
// keeps the text's first bytes and says how much it left out, so the log
// stays small.
TEST(SavedLevelScenarioTest, ASaveFileThatFailsWithAHugeTextLeavesOneShortErrorRow) {
  const std::string text = "local s='<' for i=1,20 do s=s..s end assert(false, s)\n--";
  const std::string bytes = text + static_cast<char>(SaveFileChecksum(text, text.size()));
  Scenario s;
  s.WriteUserFile(kProfiles, bytes);
  s.FrameMs(kFrameMs).WithoutFirstScreen();
  s.FrameLimit(2);
  const Result r = s.Run();
  ASSERT_EQ(r.exitCode, 0);
  EXPECT_EQ(testsupport::ReadFile(r.saveFolder + "profiles.lua.bad"), bytes);
  std::vector<std::string> huge;
  for (const std::string& row : r.Rows("Error"))
    if (row.find("<<<<") != std::string::npos) huge.push_back(row);
  ASSERT_EQ(huge.size(), 1u) << ::testing::PrintToString(r.Rows("Error")).substr(0, 2000);
  EXPECT_LE(huge[0].size(), 4096u);
  EXPECT_NE(huge[0].find("<<<< ... ("), std::string::npos);
  EXPECT_NE(huge[0].find(" more bytes left out)"), std::string::npos);
  EXPECT_LT(testsupport::ReadFile(r.saveFolder + "Log.html").size(), size_t(256) << 10);
}

TEST(SavedLevelScenarioTest, ASavedLevelNameThatIsNoLevelScriptIsNeverRunAndTheNextPlayStartsANewGame) {
  const std::string marker = Scratch("ran");
  const std::string evil = Scratch("evil.lua");
  {
    std::ofstream file(evil);
    file << "io.open('" << marker << "', 'w'):close()\nfunction OnSceneLoad() end\n";
  }
  // A link in the level folder to the file outside, listed among the
  // game's levels: only where it really leads refuses it.
  const std::string linked = "data/Scripts/Levels/Linked.lua";
  const std::string cases[] = {evil,
                               "data/../../" + evil,
                               "data/Scripts/Levels/../../../" + evil,
                               "data/",
                               "data/Scripts/Levels/" + std::string(200000, 'x'),
                               "data/Scripts/GameInit.lua",
                               "data/Scripts/Levels/Level9.lua",
                               linked,
                               "data/Scripts/Levels/LevelParts.lua",
                               "data/Scripts/Levels/MiniGame1.lua"};
  for (const std::string& name : cases) {
    SCOPED_TRACE(name.substr(0, 60));
    std::remove(marker.c_str());
    Scenario s;
    if (name == linked) {
      s.WriteFile(linked, "");
      s.Call(1, [&] {
        std::remove(linked.c_str());
        ASSERT_EQ(symlink(evil.c_str(), linked.c_str()), 0);
        plat::ClearPathCache();
      });
      s.Lua(1, ListedLevel(linked));
    }
    PlayFromMenu(s, SavedLevel(name, "return {}", "return {}", "return {}"));
    bool message = false, menu = false;
    s.Call(kPlay + 30, [&] {
      message = MessageShown();
      menu = Menu() != nullptr;
      // "Play" once more, past the message.
      if (Menu()) Menu()->ButtonPress("Play");
    });
    bool study = false;
    s.Call(kPlay + 90, [&] { study = Level() && Level()->GetName() == kLevel1; });
    s.Lua(kPlay + 92, "GetGameApp():Shutdown(true)");
    s.FrameLimit(kPlay + 96);
    const Result r = s.Run();
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_FALSE(Exists(marker)) << "the named file ran";
    EXPECT_TRUE(HasRowWith(r, "Warning", "load_level : The saved level", "is refused and never run"));
    EXPECT_TRUE(menu);
    EXPECT_TRUE(message) << "the menu says that the saved game could not be continued";
    EXPECT_TRUE(r.HasRow("Info", "Lua: MainMenu.lua: StartLevel [] false")) << "the next Play starts a new game";
    EXPECT_TRUE(study);
  }
  std::remove(evil.c_str());
}

// The saved level of one player in a save file: its name and its state.
std::string Block(const std::string& saved, const std::string& player) {
  const size_t block = saved.find("-- Profile: '" + player + "'");
  if (block == std::string::npos) return std::string();
  const size_t from = saved.find("profile:SetLastLevelName(", block);
  const size_t to = saved.find("\tend\r\n\tend\r\n", from);
  return saved.substr(from, to == std::string::npos ? std::string::npos : to - from);
}

std::string FixtureProfiles() {
  return testsupport::ReadFile(testsupport::SourceDir() + "tests/game/fixtures/levels/profiles_with_level_code.lua");
}

TEST(SavedLevelScenarioTest, AStudyThatCannotLoadWholeKeepsTheSavedGameForALaterStart) {
  struct Case {
    const char* what;
    std::string file;     // replaced (with `text`) or, with no text, removed
    std::string text;
    bool opens;           // the study opens (without the object)
    std::string error;    // an Error row holds this
  };
  const Case cases[] = {
      {"a syntax error", kLevel1, "function OnSceneLoad(restore) this is no Lua", false, "Level1.lua"},
      {"no OnSceneLoad", kLevel1, "Level1 = {}", false, "OnSceneLoad"},
      {"a missing picture", "data/Textures/Levels/Objects/apple.png", "", true,
       "\"Apple\": its picture \"data/Textures/Levels/Objects/apple.png\" cannot be loaded"},
  };
  const std::string fixture = FixtureProfiles();
  ASSERT_FALSE(fixture.empty());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scenario s;
    s.WriteUserFile(kProfiles, fixture);
    if (c.text.empty())
      s.RemoveFile(c.file);
    else
      s.WriteFile(c.file, c.text);
    s.FrameMs(kFrameMs).WithoutFirstScreen();
    s.Lua(1, "GetGameManager():GetProfileManager():SetCurrentProfile('Study') "
             "GetGameApp():SetCustomCursorVisible(false)");
    s.Call(1, [] { new CMenuScreen("MenuScreen"); });
    Click(s, kPlay, 512, 290);
    bool message = false, pear = false, apple = true;
    s.Call(kPlay + 40, [&] {
      message = MessageShown();
      pear = Field() && Field()->HasObject("Pear");
      apple = Field() && Field()->HasObject("Apple");
    });
    s.Lua(kPlay + 42, "GetGameApp():Shutdown(true)");
    s.FrameLimit(kPlay + 46);
    const Result r = s.Run();
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_TRUE(HasRowWith(r, "Error", c.error, "")) << "no Error row names the fault";
    if (c.opens) {
      EXPECT_TRUE(pear) << "the rest of the scene loads";
      EXPECT_FALSE(apple);
      EXPECT_TRUE(HasRowWith(r, "Error", "names the object \"Apple\"", kLevel1))
          << "the task that can never be done is named";
    } else {
      EXPECT_TRUE(message) << "the menu says that the saved game could not be continued";
      EXPECT_TRUE(HasRowWith(r, "Warning", "could not be opened", kLevel1));
    }
    const std::string saved = testsupport::ReadFile(r.saveFolder + "profiles.lua");
    EXPECT_EQ(Block(saved, "Study"), Block(fixture, "Study")) << "the saved study is kept";
  }
}

// The same study and kitchen in progress, saved by the program in the form
// it writes today: every saved level state a table.
std::string TablesFixtureProfiles() {
  return testsupport::ReadFile(testsupport::SourceDir() + "tests/game/fixtures/levels/profiles_with_level_tables.lua");
}

TEST(SavedLevelScenarioTest, TheStudyAndTheKitchenSavedAsCodeOrAsTablesContinueAsTheyWere) {
  struct Form {
    const char* what;
    std::string profiles;
    bool savedAgainUnchanged;  // continued and saved at once, the level's block is the same
  };
  const Form forms[] = {{"saved as code", FixtureProfiles(), false},
                        {"saved as tables", TablesFixtureProfiles(), true}};
  struct Case {
    const char* player;
    const char* level;
    std::vector<std::string> gone, there;
    std::string state;  // Lua giving the restored state table's words
    std::string expected;
    const char* tool;   // held in the toolbar
  };
  const Case cases[] = {
      {"Study", kLevel1, {"Apple", "Key", "Book", "Clock", "Matches"}, {"Pear", "Cup", "Lamp"},
       "tostring(gameState.chestOpen) .. tostring(gameState.won) .. tostring(gameState.tutorial.toolHint)",
       "truefalsefalse", "Matches"},
      {"Kitchen", kLevel2, {"Teapot", "Jar", "Mitt"}, {"Spoon", "Bread", "Cog"},
       "tostring(gameState.ovenOpen) .. tostring(gameState.won)", "truefalse", "Mitt"},
  };
  for (const Form& form : forms) {
    ASSERT_FALSE(form.profiles.empty()) << form.what;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(form.what) + ": " + c.player);
      Scenario s;
      s.WriteUserFile(kProfiles, form.profiles);
      s.FrameMs(kFrameMs).WithoutFirstScreen();
      s.Lua(1, std::string("GetGameManager():GetProfileManager():SetCurrentProfile('") + c.player +
                   "') GetGameApp():SetCustomCursorVisible(false)");
      s.Call(1, [] { new CMenuScreen("MenuScreen"); });
      Click(s, kPlay, 512, 290);
      std::vector<std::string> gone, there;
      std::string state;
      bool tool = false;
      s.Call(kPlay + 60, [&] {
        for (const std::string& name : c.gone)
          if (Field() && !Field()->HasObject(name)) gone.push_back(name);
        for (const std::string& name : c.there)
          if (Field() && Field()->HasObject(name)) there.push_back(name);
        state = luatest::Eval(c.state);
        tool = Field() && Field()->GetToolByName(c.tool) != nullptr;
      });
      s.Lua(kPlay + 62, "GetGameApp():Shutdown(true)");
      s.FrameLimit(kPlay + 66);
      const Result r = s.Run();
      ASSERT_EQ(r.exitCode, 0);
      for (const std::string& e : r.Rows("Error")) ADD_FAILURE() << e;
      for (const std::string& w : r.Rows("Warning"))
        EXPECT_EQ(w.find("saved state"), std::string::npos) << w;
      EXPECT_TRUE(r.HasRow("Info", std::string("Lua: MainMenu.lua: StartLevel [") + c.level + "] true"));
      EXPECT_EQ(gone, c.gone);
      EXPECT_EQ(there, c.there);
      EXPECT_EQ(state, c.expected);
      EXPECT_TRUE(tool) << c.tool;
      // Saved again in the current form, the next start reads the same.
      const std::string saved = testsupport::ReadFile(r.saveFolder + "profiles.lua");
      EXPECT_NE(Block(saved, c.player).find("return {"), std::string::npos);
      if (form.savedAgainUnchanged) {
        EXPECT_EQ(Block(saved, c.player), Block(form.profiles, c.player));
      }
    }
  }
}

// Another player's stored level state of thousands of breaks (the file's
// format once stopped every save at about 6,000) is written with
// everyone's progress, and reads back whole at the next start.
TEST(SavedLevelScenarioTest, AnotherPlayersHugeLevelStateNeverStopsASave) {
  std::string saved;
  {
    Scenario s;
    PlayFromMenu(s, "GetGameManager():GetProfileManager():GetProfile('Bob'):SetLastLevelName('" +
                        std::string(kLevel2) +
                        "') GetGameManager():GetProfileManager():GetProfile('Bob'):SetLastLevelStateDump("
                        "string.rep('x;', 7000), string.rep('\\n', 7000), 't')");
    s.Call(kPlay + 30, [&] {
      saved = testsupport::ReadFile(OrvexFramework::GetGameApp()->GetSaveFolder() + "profiles.lua");
    });
    s.Lua(kPlay + 32, "GetGameApp():Shutdown(true)");
    s.FrameLimit(kPlay + 36);
    const Result r = s.Run();
    ASSERT_EQ(r.exitCode, 0);
    for (const std::string& e : r.Rows("Error")) ADD_FAILURE() << e;
    for (const programtest::Box& box : r.boxes) EXPECT_NE(box.caption, "Saved game") << box.text;
  }
  EXPECT_NE(Block(saved, "Alice").find(std::string("SetLastLevelName('") + kLevel1 + "')"), std::string::npos)
      << "the player's new game is saved";

  Scenario s;
  s.WriteUserFile(kProfiles, saved);
  s.FrameMs(kFrameMs).WithoutFirstScreen();
  std::string bob;
  s.Call(2, [&] {
    const CPointer<CProfile> profile = CProfileManager::GetInstance()->GetProfile("Bob");
    if (profile)
      bob = profile->GetLastLevelName() + " " + std::to_string(profile->GetLastLevelStateDump(false).size());
  });
  s.Lua(3, "GetGameApp():Shutdown(true)");
  s.FrameLimit(6);
  const Result r = s.Run();
  ASSERT_EQ(r.exitCode, 0);
  // 7,000 times "x;" (a line feed added after each ';'), 7,000 line feeds, "t".
  EXPECT_EQ(bob, std::string(kLevel2) + " " + std::to_string(7000 * 3 + 7000 + 1));
  for (const std::string& w : r.Rows("Warning")) ADD_FAILURE() << w;
}

// A save that cannot be written (here its file's name is taken by a
// folder) leaves what is there and tells the player in a message box,
// once, though the level's start, the quit and the shut-down all save.
TEST(SavedLevelScenarioTest, ASaveThatCannotBeWrittenIsToldToThePlayerOnce) {
  Scenario s;
  s.WriteUserFile(std::string(kProfiles) + "/kept", "old");
  StartLevel(s);
  s.Lua(20, "playField:GetLevelScreen():ExitToMenu()");
  s.Lua(30, "GetGameApp():Shutdown(true)");
  s.FrameLimit(34);
  const Result r = s.Run();
  ASSERT_EQ(r.exitCode, 0);
  std::vector<std::string> told;  // the boxes about saving (others depend on the desktop)
  for (const programtest::Box& box : r.boxes)
    if (box.caption == "Saved game") told.push_back(box.text);
  EXPECT_EQ(told, std::vector<std::string>{"Your progress could not be saved just now. The last saved progress is kept."});
  EXPECT_EQ(testsupport::ReadFile(r.saveFolder + "profiles.lua/kept"), "old");
  EXPECT_TRUE(HasRowWith(r, "Error", "CProfileManager::SaveProfiles : ", "could not be written"));
}

TEST(SavedLevelScenarioTest, AnsweringNoAfterTheWinKeepsTheWin) {
  Scenario s;
  StartLevel(s);
  s.Lua(2, "GetGameApp():SetCustomCursorVisible(false)");
  s.Lua(5, "OnWin()");
  s.Call(10, [] { Level()->OnAnswer("L1_NEXT_LEVEL", false); });
  std::string saved;
  s.Call(14, [&] { saved = testsupport::ReadFile(OrvexFramework::GetGameApp()->GetSaveFolder() + "profiles.lua"); });
  s.Lua(16, "GetGameApp():Shutdown(true)");
  s.FrameLimit(20);
  const Result r = s.Run();
  ASSERT_EQ(r.exitCode, 0);
  for (const std::string& e : r.Rows("Error")) ADD_FAILURE() << e;
  EXPECT_NE(saved.find("won = true"), std::string::npos) << "the win was saved before the level left";
  EXPECT_NE(saved.find(std::string("SetLastLevelName('") + kLevel1 + "')"), std::string::npos);
}

}  // namespace
