// The developer console and the profiling panel inside the running program,
// with real Lua: the console's creation and its script function, script
// errors shown in it, typed lines, the tester key, keys kept from the
// screens below while it is open, blocking a script (game
// timers stand still, "y" or a close request ends it), the panel's drag and
// the profiling-info switch, and the shipped console commands.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/Console.h"
#include "app/PerformanceCounter.h"
#include "framework/Engine.h"
#include "framework/EntityManager.h"
#include "game/application/GameApp.h"
#include "game/screens/ScriptedInputDialog.h"
#include "game/menu/MenuScreen.h"
#include "support/ProgramHarness.h"

using programtest::Result;
using programtest::Scenario;

namespace {

// Makes and selects the profile these tests use to put the program in tester mode, which the
// tester key (backquote) needs before it opens the console.
const char kTesterProfile[] =
    "local p = GetGameManager():GetProfileManager() p:AddNewProfile('TaViKtEsT') p:SetCurrentProfile('TaViKtEsT')";

// A start-up script with a console of its own.
const char kConsoleInit[] = R"lua(
registerCalls = 0
function RegisterConsoleCommands()
  registerCalls = registerCalls + 1
  Log("register " .. type(Console) .. " " .. registerCalls)
  Console:RegisterCommand("hello")
end
function ProcessConsoleCommand(line)
  Log("line [" .. line .. "]")
  if line == "boom" then error("boom failed") end
  return "ok " .. line
end
function BlockHere()
  GTimerDoString("Log('timer fired')", 0.05)
  Log("blocking")
  Console:BlockExecution()
  Log("resumed")
end
)lua";

// Typed as key presses (lower-case letters, digits and spaces), then Enter.
void TypeLine(Scenario& s, int frame, const std::string& text) {
  // SDL keycodes for lower-case letters, digits and space equal their ASCII codes, so each
  // character is cast straight to its key.
  for (char c : text) s.KeyPress(frame, SDL_Keycode(c));
  s.KeyPress(frame, SDLK_RETURN);
}

std::vector<std::string> Output() {
  // With no console yet there is nothing to read, so an empty list comes back.
  CConsole* console = CConsole::GetExisting();
  if (!console) return {};
  // The output is copied out; tests read it newest line first, so index 0 is the last answer
  // given.
  return std::vector<std::string>(console->GetOutput().begin(), console->GetOutput().end());
}

bool Contains(const std::vector<std::string>& lines, const std::string& part) {
  for (const std::string& line : lines)
    if (line.find(part) != std::string::npos) return true;
  return false;
}

// Any missing link in the chain gives an empty name rather than a null dereference.
std::string TopName() {
  OrvexFramework::CEngine* engine = OrvexFramework::GetGlobalEngine();
  EntityManager* manager = engine ? engine->GetEntityManager() : nullptr;
  OrvexFramework::CScreenEntity* top = manager ? manager->GetTopScreen() : nullptr;
  return top ? top->GetName() : "";
}

// Position of the exact Info row, or -1 when absent; comparing positions checks the order in which
// rows were logged.
int IndexOfRow(const Result& r, const std::string& text) {
  const std::vector<std::string> infos = r.Rows("Info");
  for (size_t i = 0; i < infos.size(); ++i)
    if (infos[i] == text) return int(i);
  return -1;
}

// Counts the rows at the level whose text contains part anywhere.
int CountRows(const Result& r, const std::string& level, const std::string& part) {
  int n = 0;
  for (const std::string& text : r.Rows(level))
    if (text.find(part) != std::string::npos) ++n;
  return n;
}

TEST(ConsoleScenarioTest, TheConsoleIsMadeOnceAndAScriptErrorShowsIt) {
  Scenario s;
  s.WriteFile("data/Scripts/GameInit.lua", kConsoleInit).FrameLimit(6);
  bool hiddenAtStart = true;
  s.Call(1, [&] {
    CConsole* console = CConsole::GetExisting();
    // Right after start the console already exists, hidden, paused and with a parent in the entity
    // tree.
    hiddenAtStart = console && !console->IsVisible() && console->IsPaused() && console->GetParent() != nullptr;
  });
  // An uncaught script error in frame 2 should show and unpause the console by frame 3.
  s.Lua(2, "error('kaboom')");
  std::vector<std::string> output;
  bool shown = false;
  s.Call(3, [&] {
    output = Output();
    shown = CConsole::GetExisting()->IsVisible() && !CConsole::GetExisting()->IsPaused();
  });
  const Result r = s.Run();
  EXPECT_TRUE(hiddenAtStart) << "attached to the tree, hidden and paused";
  EXPECT_EQ(CountRows(r, "Info", "Lua: register "), 1);
  // The type is "userdata", so the script's Console global is set before RegisterConsoleCommands
  // runs, and the count shows it ran once.
  EXPECT_TRUE(r.HasRow("Info", "Lua: register userdata 1"));
  EXPECT_TRUE(shown);
  ASSERT_FALSE(output.empty());
  // The newest console line is the error text exactly as the Error row carries it after "Lua
  // error: ".
  EXPECT_EQ(output[0], "[string \"error('kaboom')\"]:1: kaboom");
  EXPECT_TRUE(r.HasRow("Error", "Lua error: [string \"error('kaboom')\"]:1: kaboom"));
  // Read after Run has returned, when the program has ended.
  EXPECT_EQ(CConsole::GetExisting(), nullptr) << "the program's end lets the console go";
}

struct FailingRegisterCase {
  const char* name;
  const char* init;
  const char* message;  // part of the one error's message
  // Whether the console is visible in frame 1, after the failure during start-up.
  bool visibleAtStart;
};
void PrintTo(const FailingRegisterCase& c, std::ostream* os) { *os << c.name; }

class ConsoleCreationTest : public ::testing::TestWithParam<FailingRegisterCase> {};

// In both rows a start-up error is logged once as an Error and also lands in the console output,
// while RegisterConsoleCommands runs only once; in the second the script fails after defining the
// function, so the console exists before that error is reported.
TEST_P(ConsoleCreationTest, AFailingRegistrationLogsIntoTheConsoleBeingMade) {
  Scenario s;
  s.WriteFile("data/Scripts/GameInit.lua", GetParam().init).FrameLimit(4);
  std::vector<std::string> output;
  bool visible = false;
  s.Call(1, [&] {
    output = Output();
    visible = CConsole::GetExisting() && CConsole::GetExisting()->IsVisible();
  });
  const Result r = s.Run();
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(CountRows(r, "Info", "Lua: register"), 1) << "RegisterConsoleCommands ran once";
  EXPECT_EQ(CountRows(r, "Error", GetParam().message), 1) << testing::PrintToString(r.Rows("Error"));
  EXPECT_TRUE(Contains(output, GetParam().message)) << testing::PrintToString(output);
  EXPECT_EQ(visible, GetParam().visibleAtStart);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ConsoleCreationTest,
    ::testing::Values(
        FailingRegisterCase{"an_error_inside_the_registration",
                            "function RegisterConsoleCommands() Log('register') error('register failed') end",
                            "register failed", true},
        FailingRegisterCase{"an_error_of_the_start_up_script_makes_the_console_first",
                            "function RegisterConsoleCommands() Log('register') end\nerror('early failure')",
                            "early failure", true}),
    [](const ::testing::TestParamInfo<FailingRegisterCase>& info) { return std::string(info.param.name); });

TEST(ConsoleScenarioTest, TypedLinesReachTheScriptTrimmedAndAFailingOneLeavesItUsable) {
  Scenario s;
  s.WriteFile("data/Scripts/GameInit.lua", kConsoleInit).FrameLimit(10);
  // Tester mode, so the backquote in frame 2 opens the console.
  s.Lua(1, kTesterProfile);
  s.KeyPress(2, SDLK_BACKQUOTE);
  // The leading and trailing spaces are typed as keys too; the script receives "hi", so the line
  // is trimmed.
  TypeLine(s, 3, "  hi  ");
  TypeLine(s, 4, "boom");
  // Typed after the failing "boom" line, this one still reaches the script, so the error left the
  // console usable.
  TypeLine(s, 5, "again");
  std::vector<std::string> output;
  s.Call(6, [&] { output = Output(); });
  bool hiddenAgain = false;
  s.KeyPress(6, SDLK_BACKQUOTE);
  s.Call(7, [&] { hiddenAgain = !CConsole::GetExisting()->IsVisible() && CConsole::GetExisting()->IsPaused(); });
  const Result r = s.Run();
  const int hi = IndexOfRow(r, "Lua: line [hi]");
  const int boom = IndexOfRow(r, "Lua: line [boom]");
  const int again = IndexOfRow(r, "Lua: line [again]");
  EXPECT_GE(hi, 0);
  EXPECT_GT(boom, hi);
  EXPECT_GT(again, boom);
  ASSERT_GE(output.size(), 3u);
  // Newest first: the answer to "again", then the error from "boom", then the answer to "hi".
  EXPECT_EQ(output[0], "ok again");
  EXPECT_NE(output[1].find("boom failed"), std::string::npos) << output[1];
  EXPECT_EQ(output[2], "ok hi");
  EXPECT_TRUE(hiddenAgain);
}

struct TesterKeyCase {
  const char* name;
  bool tester;
  // Modifier keys held with the backquote.
  Uint16 mod;
  // Whether the console is expected visible and unpaused in frame 3.
  bool shown;
};
void PrintTo(const TesterKeyCase& c, std::ostream* os) { *os << c.name; }

class ConsoleTesterKeyTest : public ::testing::TestWithParam<TesterKeyCase> {};

TEST_P(ConsoleTesterKeyTest, TheKeyTogglesTheConsoleOnlyInTesterMode) {
  Scenario s;
  s.WriteFile("data/Scripts/GameInit.lua", kConsoleInit).FrameLimit(5);
  // Without this profile the program is not in tester mode.
  if (GetParam().tester) s.Lua(1, kTesterProfile);
  s.KeyPress(2, SDLK_BACKQUOTE, GetParam().mod);
  bool shown = false;
  s.Call(3, [&] { shown = CConsole::GetExisting()->IsVisible() && !CConsole::GetExisting()->IsPaused(); });
  s.Run();
  EXPECT_EQ(shown, GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ConsoleTesterKeyTest,
    ::testing::Values(TesterKeyCase{"tester_mode_opens_it", true, KMOD_NONE, true},
                      TesterKeyCase{"tester_mode_with_shift_opens_it_too", true, KMOD_LSHIFT, true},
                      TesterKeyCase{"outside_tester_mode_nothing_opens", false, KMOD_NONE, false},
                      TesterKeyCase{"outside_tester_mode_shift_only_takes_a_snapshot", false, KMOD_LSHIFT, false}),
    [](const ::testing::TestParamInfo<TesterKeyCase>& info) { return std::string(info.param.name); });

// Keys typed into the open console belong to it: the main menu's P does not
// open the players screen, and a name dialog below takes no letters. Once
// the console is closed again, both take keys as before.
TEST(ConsoleScenarioTest, KeysTypedIntoTheOpenConsoleReachNoScreenBelow) {
  Scenario s;
  s.WithoutFirstScreen().FrameLimit(24);
  s.Lua(1, kTesterProfile);
  // The menu becomes the top screen; its P key opens the players screen, which the test detects by
  // the top screen's name.
  s.Call(1, [] { new CMenuScreen("MenuScreen"); });
  s.KeyPress(3, SDLK_BACKQUOTE);
  // With the console open since frame 3, this P lands in its edit line instead of reaching the
  // menu.
  s.KeyPress(5, SDLK_p);
  std::string topWhileOpen, editLine;
  s.Call(6, [&] {
    topWhileOpen = TopName();
    editLine = CConsole::GetExisting()->GetEditLine();
  });
  // Closed again in frame 7, so the P in frame 9 reaches the menu.
  s.KeyPress(7, SDLK_BACKQUOTE);
  s.KeyPress(9, SDLK_p);
  std::string topAfterClosing;
  s.Call(10, [&] { topAfterClosing = TopName(); });
  ScriptedInputDialog* dialog = nullptr;
  // The name dialog goes over the players screen; the console is open around the a and b of frame
  // 15 and closed before the c of frame 19.
  s.Call(11, [&] { dialog = new ScriptedInputDialog("MGS_NEW_PLAYER_NAME", "Name", "", nullptr, false); });
  s.KeyPress(13, SDLK_BACKQUOTE);
  s.KeyPress(15, SDLK_a);
  s.KeyPress(15, SDLK_b);
  s.KeyPress(17, SDLK_BACKQUOTE);
  s.KeyPress(19, SDLK_c);
  std::string name;
  s.Call(21, [&] { name = dialog->GetValue(); });
  const Result r = s.Run();
  for (const std::string& row : r.Rows("Error")) ADD_FAILURE() << row;
  EXPECT_EQ(editLine, "p") << "the console took the key";
  EXPECT_EQ(topWhileOpen, "MenuScreen") << "P went no further than the console";
  EXPECT_EQ(topAfterClosing, "PlayersScreen") << "with the console closed P works again";
  EXPECT_EQ(name, "c") << "only the letter typed after the console closed";
}

// Outside tester mode the tester key cannot close the console that a
// script error showed, so it keeps no key from the game.
TEST(ConsoleScenarioTest, AConsoleThatAScriptErrorShowedToAPlayerLeavesTheKeysToTheGame) {
  Scenario s;
  s.WithoutFirstScreen().FrameLimit(10);
  // A profile other than the tester one, so the program is not in tester mode.
  s.Lua(1, "local p = GetGameManager():GetProfileManager() p:AddNewProfile('Alice') p:SetCurrentProfile('Alice')");
  s.Call(1, [] { new CMenuScreen("MenuScreen"); });
  // The error in frame 3 shows the console even outside tester mode.
  s.Lua(3, "error('kaboom')");
  // Outside tester mode this P still reaches the menu while the console is showing.
  s.KeyPress(5, SDLK_p);
  bool shown = false;
  std::string top;
  s.Call(6, [&] {
    shown = CConsole::GetExisting()->IsVisible() && !CConsole::GetExisting()->IsPaused();
    top = TopName();
  });
  s.Run();
  EXPECT_TRUE(shown) << "the error showed the console";
  EXPECT_EQ(top, "PlayersScreen") << "P reached the menu";
}

TEST(ConsoleScenarioTest, ABlockHoldsTheScriptAndGameTimersUntilY) {
  Scenario s;
  s.WriteFile("data/Scripts/GameInit.lua", kConsoleInit).FrameLimit(30).WithoutFirstScreen();
  // BlockHere sets a 0.05 s game timer, logs "blocking" and then waits inside
  // Console:BlockExecution until the block ends.
  s.Lua(2, "BlockHere()");
  // Run while the first block is still open, this nested BlockExecution returns at once and logs
  // "second returned".
  s.Lua(6, "Console:BlockExecution() Log('second returned')");
  bool blockedMidway = false;
  // Frame 10 is still inside the block started in frame 2.
  s.Call(10, [&] { blockedMidway = CConsole::GetExisting()->IsBlocked(); });
  // Typing y and Enter ends the block, so BlockHere goes on to log "resumed".
  TypeLine(s, 12, "y");
  std::vector<std::string> output;
  s.Call(14, [&] { output = Output(); });
  const Result r = s.Run();
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(blockedMidway);
  const int blocking = IndexOfRow(r, "Lua: blocking");
  const int second = IndexOfRow(r, "Lua: second returned");
  const int resumed = IndexOfRow(r, "Lua: resumed");
  // The 0.05 s timer is due long before frame 12, but its row comes after "resumed" because game
  // timers stood still while blocked.
  const int fired = IndexOfRow(r, "Lua: timer fired");
  EXPECT_GE(blocking, 0);
  EXPECT_GT(second, blocking) << "a second block returns at once";
  EXPECT_GT(resumed, second);
  EXPECT_GT(fired, resumed) << "the game's timer stood still during the block";
  EXPECT_TRUE(Contains(output, "Script execution blocked at @data/Scripts/GameInit.lua line: 16. Continue?"))
      << testing::PrintToString(output);
  // The nested loop's frames count: the harness's close request comes
  // after frame 29 as in any run, and quits at the end of frame 30.
  EXPECT_EQ(r.framesRendered, 31);
}

TEST(ConsoleScenarioTest, ACloseRequestDuringABlockEndsTheProgram) {
  Scenario s;
  // The wall-clock limit turns a block that never ends into a timeout instead of a hang.
  s.WriteFile("data/Scripts/GameInit.lua", kConsoleInit).FrameLimit(200).WallClockLimit(60);
  s.Lua(2, "BlockHere()");
  // Closing the window in frame 6 ends the block and then the program, well short of the 200-frame
  // limit.
  s.CloseWindow(6);
  const Result r = s.Run();
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_FALSE(r.timedOut);
  EXPECT_LT(r.framesRendered, 12);
  EXPECT_GE(IndexOfRow(r, "Lua: resumed"), 0) << "the block ended as if y had been typed";
}

TEST(ConsoleScenarioTest, ThePanelIsDraggedAndSwitchedWithTheProfilingInfo) {
  Scenario s;
  s.WriteFile("data/Scripts/GameInit.lua", kConsoleInit).FrameLimit(12);
  bool hiddenAtStart = false;
  s.Call(1, [&] {
    CProfilingCounter* panel = OrvexFramework::GetGameApp()->GetProfilingCounter();
    // The panel starts hidden and paused at x 0, y 60, 250 wide and 660 high.
    hiddenAtStart = panel && !panel->IsVisible() && panel->IsPaused() && panel->GetRect() == Rect2D(0, 60, 250, 660);
  });
  // Switching the profiling info on shows and unpauses the panel by frame 3.
  s.Lua(1, "GetGameApp():EnableProfilingInfo(true)");
  bool shown = false;
  int rows = 0;
  s.Call(3, [&] {
    CProfilingCounter* panel = OrvexFramework::GetGameApp()->GetProfilingCounter();
    shown = panel->IsVisible() && !panel->IsPaused();
    rows = panel->GetRowCount();
  });
  // Taken 30 pixels right of the left edge, dropped at (400, 300).
  s.MouseMove(3, 30, 100);
  // Pressed at (30, 100) in frame 4, moved in frame 5, released at (400, 300) in frame 6.
  s.MouseButton(4, 30, 100, SDL_BUTTON_LEFT, true);
  s.MouseMove(5, 400, 300);
  s.MouseButton(6, 400, 300, SDL_BUTTON_LEFT, false);
  Rect2D dropped;
  s.Call(7, [&] { dropped = OrvexFramework::GetGameApp()->GetProfilingCounter()->GetRect(); });
  s.Lua(8, "GetGameApp():EnableProfilingInfo(false)");
  bool hiddenAgain = false;
  s.Call(9, [&] {
    CProfilingCounter* panel = OrvexFramework::GetGameApp()->GetProfilingCounter();
    hiddenAgain = !panel->IsVisible() && panel->IsPaused();
  });
  s.Run();
  EXPECT_TRUE(hiddenAtStart);
  EXPECT_TRUE(shown);
  EXPECT_GT(rows, 0) << "the program's zones";
  // The panel moves by the pointer's travel, (400 - 30, 300 - 100) = (370, 200), so its corner
  // goes from (0, 60) to (370, 260) and its size stays 250 by 660.
  EXPECT_EQ(dropped, Rect2D(370, 260, 250, 660));
  EXPECT_TRUE(hiddenAgain);
}

TEST(ConsoleScenarioTest, TheShippedCommandsAnswer) {
  Scenario s;
  // No start-up script is written here, so only the shipped console commands are present.
  s.FrameLimit(12);
  s.Lua(3, kTesterProfile);
  s.KeyPress(4, SDLK_BACKQUOTE);
  TypeLine(s, 5, "help");
  s.Call(6, [] {
    // Keys cannot type '+' without Shift; the line goes in as typed text.
    CConsole::GetExisting()->ExecuteLine("1 + 2");
    // "1 + 2" answers 3 and calling an undefined function answers with Lua's "attempt to call"
    // error, so lines that are no command are run as Lua.
    CConsole::GetExisting()->ExecuteLine("no_such_function()");
  });
  TypeLine(s, 7, "profiling off");
  std::vector<std::string> output;
  std::vector<std::string> commands;
  bool profiling = true;
  s.Call(8, [&] {
    output = Output();
    commands = CConsole::GetExisting()->GetCommands();
    profiling = OrvexFramework::GetGameApp()->IsProfilingInfoEnabled();
  });
  const Result r = s.Run();
  // The registered command names, in the order compared here.
  EXPECT_EQ(commands, (std::vector<std::string>{"help", "demo", "profiling", "block", "punish", "quit"}));
  ASSERT_GE(output.size(), 4u) << testing::PrintToString(output);
  // Newest first: the answer to "profiling off", the failed call, "3", then the help line.
  EXPECT_EQ(output[0], "profiling info off");
  EXPECT_NE(output[1].find("attempt to call"), std::string::npos) << output[1];
  EXPECT_EQ(output[2], "3");
  // rfind from position 0 checks that the help line starts with this text.
  EXPECT_EQ(output[3].rfind("help | demo | profiling on", 0), 0u) << output[3];
  EXPECT_FALSE(profiling);
  EXPECT_TRUE(r.Rows("Error").empty()) << testing::PrintToString(r.Rows("Error"));
}

// The shipped "punish" command starts the real fast-click punishment: the
// mouse is dragged about 240 pixels, and a second "punish" while it runs
// says so and restarts nothing.
TEST(ConsoleScenarioTest, TheShippedPunishCommandDragsTheMouse) {
  Scenario s;
  // With 125 ms frames, frame 20 comes 2 s after the command typed in frame 4.
  s.FrameMs(125).FrameLimit(24);
  // The pointer starts at (100, 100), read back in frame 4 as the drag's start.
  s.MouseMove(1, 100, 100);
  s.Lua(2, kTesterProfile);
  s.KeyPress(3, SDLK_BACKQUOTE);
  std::pair<float, float> start{0, 0};
  s.Call(4, [&] { start = {OrvexFramework::GetGameApp()->GetMouseX(), OrvexFramework::GetGameApp()->GetMouseY()}; });
  // The first punish in frame 4 starts the punishment, on by frame 5.
  TypeLine(s, 4, "punish");
  bool onAfterCommand = false;
  s.Call(5, [&] { onAfterCommand = OrvexFramework::GetGameApp()->IsFastClickPunishmentEnabled(); });
  // A second punish while the first still runs only reports that one is running.
  TypeLine(s, 6, "punish");
  std::vector<std::string> output;
  s.Call(7, [&] { output = Output(); });
  bool offLater = true;
  std::pair<float, float> end{0, 0};
  s.Call(20, [&] {
    offLater = !OrvexFramework::GetGameApp()->IsFastClickPunishmentEnabled();
    end = {OrvexFramework::GetGameApp()->GetMouseX(), OrvexFramework::GetGameApp()->GetMouseY()};
  });
  const Result r = s.Run();
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_FLOAT_EQ(start.first, 100.0f);
  EXPECT_FLOAT_EQ(start.second, 100.0f);
  EXPECT_TRUE(onAfterCommand);
  ASSERT_GE(output.size(), 2u) << testing::PrintToString(output);
  // output[1] is the first command's answer and output[0] the later refusal, newest first.
  EXPECT_EQ(output[1], "fast-click punishment on");
  EXPECT_EQ(output[0], "a fast-click punishment is already running");
  EXPECT_TRUE(offLater);
  // Frames after the drag the mouse is where the system put it, on whole
  // pixels near the path's end.
  EXPECT_NEAR(std::hypot(end.first - start.first, end.second - start.second), 240.0f, 2.0f);
  EXPECT_TRUE(r.Rows("Error").empty()) << testing::PrintToString(r.Rows("Error"));
}

// The shipped "demo" command runs the showcase of data/Scripts/Showcase/
// once, and only for a tester.
struct DemoCommandCase {
  const char* name;
  bool tester;
  std::vector<std::string> answers;  // to two "demo" lines, the newest first
  // Whether DemoScene, DemoEffectors and DemoButtons exist afterwards.
  bool built;
};
void PrintTo(const DemoCommandCase& c, std::ostream* os) { *os << c.name; }

class ShowcaseCommandTest : public ::testing::TestWithParam<DemoCommandCase> {};

TEST_P(ShowcaseCommandTest, TheDemoCommandRunsTheShowcaseOnceInTesterMode) {
  const DemoCommandCase& c = GetParam();
  Scenario s;
  s.WithoutFirstScreen().FrameLimit(8);
  // Only the tester case makes the tester profile.
  if (c.tester) s.Lua(1, kTesterProfile);
  s.Call(2, [] {
    // Two demo lines in one frame: a tester gets "showcase on" then "already running", anyone else
    // the refusal twice.
    CConsole::GetExisting()->ExecuteLine("demo");
    CConsole::GetExisting()->ExecuteLine("demo");
  });
  std::vector<std::string> output;
  std::string scene, effectors, buttons;
  s.Call(4, [&] {
    output = Output();
    // Eval gives the Lua value as text, compared with "true" or "false" below.
    scene = luatest::Eval("DemoScene ~= nil and DemoScene.root ~= nil");
    effectors = luatest::Eval("DemoEffectors ~= nil and DemoEffectors.crane ~= nil");
    buttons = luatest::Eval("DemoButtons ~= nil and DemoButtons.text ~= nil");
  });
  s.SnapshotAfter(4);
  const Result r = s.Run();
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(r.Rows("Error").empty()) << testing::PrintToString(r.Rows("Error"));
  ASSERT_GE(output.size(), 2u);
  EXPECT_EQ(std::vector<std::string>(output.begin(), output.begin() + 2), c.answers);
  const std::string built = c.built ? "true" : "false";
  EXPECT_EQ(scene, built);
  EXPECT_EQ(effectors, built);
  EXPECT_EQ(buttons, built);
  EXPECT_EQ(r.HasRow("Info", "Lua: Showcase: running"), c.built);
  int startSounds = 0;
  // Sums the starts of the title sound in frame 4's audio trace: one when the showcase was built,
  // none otherwise.
  for (const plat::AudioTraceDevice& device : r.frames.at(4).audio)
    for (const plat::AudioTraceSound& sound : device.sounds)
      if (sound.file == "data/Sound/OnTitleLetterAppear.ogg") startSounds += sound.starts;
  EXPECT_EQ(startSounds, c.built ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ShowcaseCommandTest,
    ::testing::Values(DemoCommandCase{"a_tester_gets_the_showcase_once",
                                      true,
                                      {"the showcase is already running", "showcase on"},
                                      true},
                      DemoCommandCase{"anyone_else_gets_a_refusal",
                                      false,
                                      {"the showcase runs in tester mode only", "the showcase runs in tester mode only"},
                                      false}),
    [](const ::testing::TestParamInfo<DemoCommandCase>& info) { return std::string(info.param.name); });

}  // namespace
