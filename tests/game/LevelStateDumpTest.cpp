// The saved level state: the one Lua string escaper, the panel's and the
// tasks' texts read back as the values they were written from, the form
// older saves wrote (Lua code) read to the same values, hostile and
// damaged texts refused with the reason, values the level cannot hold
// refused by the check, and the saved level name's check.
#include <gtest/gtest.h>
#include <lua.hpp>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <list>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "game/level/LevelStateDump.h"
#include "game/level/Task.h"
#include "game/base/ProfileManager.h"
#include "game/base/ProfileSaveText.h"
#include "game/level/LevelStateScript.h"
#include "platform/Clock.h"
#include "platform/CloseSignals.h"
#include "support/LuaTestSupport.h"

namespace {

using luatest::LuaTest;

// ---- The escaper ----

struct LiteralCase {
  const char* title;
  std::string text;
  std::string body;
};
// gtest finds this overload through argument-dependent lookup and prints a failing parameter as
// its title alone, instead of dumping the struct's bytes.
void PrintTo(const LiteralCase& c, std::ostream* out) { *out << c.title; }

// Joins the Lua fixture, which gives Run and EvalText against the game's script state, with one
// LiteralCase per instantiated test.
class LuaLiteralTest : public LuaTest, public ::testing::WithParamInterface<LiteralCase> {};

// Three checks on one text: the exact body the escaper writes, the value the real Lua parser makes
// of that body inside single quotes, and the absence of any bare ';'.
TEST_P(LuaLiteralTest, WritesTheBodyOfASingleQuotedLiteralThatReadsBackAsTheText) {
  const LiteralCase& c = GetParam();
  const std::string body = EscapeLuaLiteral(c.text);
  EXPECT_EQ(body, c.body);
  // The body goes between single quotes here, as a saved file would hold it. An unescaped quote
  // would end the literal early, so the chunk would fail to compile or would run the rest as code.
  Run("escaped = '" + body + "'");
  EXPECT_EQ(EvalText("escaped"), c.text);
  // The inject case shows each ';' written as the decimal escape \059, so no statement separator
  // appears in the body even where a quote is written.
  EXPECT_EQ(body.find(';'), std::string::npos) << "a ';' never stands bare";
}

// Titles become the test names, so each must be unique and a valid identifier. NulBeforeADigit
// matters because a Lua decimal escape takes up to three digits: the NUL must be written as \000,
// or the following '7' would join the escape. Double quotes stay as they are, since the literal is
// single-quoted.
INSTANTIATE_TEST_SUITE_P(
    Cases, LuaLiteralTest,
    ::testing::Values(LiteralCase{"PlainNameUnchanged", "Apple_2", "Apple_2"}, LiteralCase{"Empty", "", ""},
                      LiteralCase{"Quote", "Ann's cup", "Ann\\'s cup"},
                      LiteralCase{"QuoteThatWouldCloseAndInject", "x'); os.exit(); --", "x\\')\\059 os.exit()\\059 --"},
                      LiteralCase{"Backslash", "a\\b", "a\\\\b"}, LiteralCase{"LineBreaks", "a\nb\rc", "a\\nb\\rc"},
                      LiteralCase{"NulBeforeADigit", std::string("a\0" "7", 3), "a\\0007"},
                      LiteralCase{"DoubleQuoteStays", "say \"hi\"", "say \"hi\""}),
    [](const ::testing::TestParamInfo<LiteralCase>& info) { return std::string(info.param.title); });

// ---- Reading ----

const char kEmptyScene[] = "return {}";
// The smallest panel and task tables the reader accepts. Cases that test one piece pass these for
// the other pieces.
const char kEmptyPanel[] = "return {cubes = {}, tools = {}}";
const char kEmptyTasks[] = "return {ignored = {}, tasks = {}}";

// Wraps levelstate::ReadSavedState and keeps its three outputs as members, so each test can
// inspect the last read.
class LevelStateReadTest : public LuaTest {
 protected:
  // Reads the texts; the scene's table, when read, goes to the global
  // `scene`.
  bool Read(const std::string& scene, const std::string& panel, const std::string& tasks) {
    // Resetting the outputs first means anything a test sees afterwards came from this call, not
    // from an earlier read in the same test.
    m_panel = {};
    m_tasks = {};
    m_why.clear();
    // The texts go in scene, panel, tasks order. "Level.lua" is the level name the reader is
    // given.
    const bool ok = levelstate::ReadSavedState({scene, panel, tasks}, "Level.lua", m_panel, m_tasks, m_why);
    if (ok) {
      // On success the reader leaves the scene's table on top of the Lua stack. lua_setglobal pops
      // it, which also keeps the stack from growing across repeated reads.
      lua_State* state = CScriptManager::GetInstance()->GetLuaState();
      lua_setglobal(state, "scene");
    }
    return ok;
  }

  levelstate::SavedPanel m_panel;
  levelstate::SavedTasks m_tasks;
  std::string m_why;
};

// Flattens a task into one line so one EXPECT_EQ compares all of it: fields joined by '|', and the
// object and found lists each written with a trailing ','. For example, a task with objects Apple
// and Plum and found Pear ends in "|Apple,Plum,|Pear,".
std::string Describe(const levelstate::SavedTask& t) {
  std::string text = t.location + "|" + t.singular + "|" + t.plural + "|" + (t.highPriority ? "high" : "plain") +
                     "|" + std::to_string(t.requiredCube) + "|";
  for (const std::string& name : t.objects) text += name + ",";
  text += "|";
  for (const std::string& name : t.found) text += name + ",";
  return text;
}

// Round-trips tasks through TaskStateText and the reader, including names built from every
// character the escaper treats specially.
TEST_F(LevelStateReadTest, TasksReadBackAsTheyWereWrittenWhateverTheirNames) {
  CTask fruit("Desk", "L1_TASK_FRUIT", "L1_TASK_FRUIT_PLURAL");
  fruit.AddObject("Apple");
  fruit.AddObject("Pear");
  fruit.AddObject("Plum");
  fruit.OnObjectFound("Pear");
  fruit.SetHighPriority(true);
  fruit.SetRequiredCubeIndex(2);
  // Holds a quote, a backslash, a ';', double quotes and a newline, so location, singular and
  // object name each exercise the escaper.
  const std::string odd = "Ann's \\cup; \"best\"\nreally";
  CTask named("Hall's end", odd, "it's plural");
  named.AddObject(odd);
  named.AddObject("done;it");
  named.OnObjectFound("done;it");
  // The middle task never gets an object. The size check below shows it is left out of the written
  // text.
  const std::list<CTask> tasks = {fruit, CTask("RootZoomZone", "no objects"), named};
  // The ignored names are given as "b;" then "a" but come back in ascending order, "a" before
  // "b;".
  ASSERT_TRUE(Read(kEmptyScene, kEmptyPanel, levelstate::TaskStateText({"b;", "a"}, tasks))) << m_why;
  EXPECT_EQ(m_tasks.ignored, (std::vector<std::string>{"a", "b;"}));
  ASSERT_EQ(m_tasks.tasks.size(), 2u) << "a task without objects is not written";
  // OnObjectFound moved Pear from the objects to the found list, so it appears only after the
  // second '|'. High priority and cube index 2 survive.
  EXPECT_EQ(Describe(m_tasks.tasks[0]), "Desk|L1_TASK_FRUIT|L1_TASK_FRUIT_PLURAL|high|2|Apple,Plum,|Pear,");
  // A task whose required cube was never set reads back with -1.
  EXPECT_EQ(Describe(m_tasks.tasks[1]), "Hall's end|" + odd + "|it's plural|plain|-1|" + odd + ",|done;it,");
}

// Cube fields are, in order, group, index, y, object and gone. The y values include a fraction
// (250.5) and a negative (-12).
TEST_F(LevelStateReadTest, ThePanelReadsBackCubeByCube) {
  levelstate::SavedPanel panel;
  panel.cubes = {{"Desk", 0, 250.5f, "Lamp", false}, {"Desk", 1, 350, "", true}, {"Room's", 5, -12, "", false}};
  panel.tools = {"Key", "Match;es"};
  ASSERT_TRUE(Read(kEmptyScene, levelstate::PanelStateText(panel), kEmptyTasks)) << m_why;
  ASSERT_EQ(m_panel.cubes.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(m_panel.cubes[i].group, panel.cubes[i].group);
    EXPECT_EQ(m_panel.cubes[i].index, panel.cubes[i].index);
    // EXPECT_EQ on floats is exact, so the panel text must carry y without rounding it.
    EXPECT_EQ(m_panel.cubes[i].y, panel.cubes[i].y);
    EXPECT_EQ(m_panel.cubes[i].object, panel.cubes[i].object);
    EXPECT_EQ(m_panel.cubes[i].gone, panel.cubes[i].gone);
  }
  EXPECT_EQ(m_panel.tools, panel.tools);
}

// Booleans, strings, a nested table, a number and an integer key all come back through the `scene`
// global that Read sets.
TEST_F(LevelStateReadTest, TheSceneTableComesBackAsPlainValues) {
  ASSERT_TRUE(Read("return {won = true, comic = 'Opening', tutorial = {hintsOff = false}, count = 3, [2] = 'two'}",
                   kEmptyPanel, kEmptyTasks))
      << m_why;
  EXPECT_EQ(EvalText("tostring(scene.won) .. scene.comic .. tostring(scene.tutorial.hintsOff) .. scene.count .. "
                     "scene[2]"),
            "trueOpeningfalse3two");
}

// The three pieces as the game wrote them before its levels saved state
// tables: Lua code that called the play field, the panel and the tasks.
const char kOldScene[] =
    "gameState = {zoomZones = {}, toolMap = {Key = true, Matches = true}, chestOpen = true, candleLit = false, "
    "won = false} gameState.tutorial = {bookHint = false, toolHint = false, hintsOff = false}\n"
    "gameState.miniGame = {solved = false}\n"
    "-- assign zoom-zone methods ------------------------------------\n"
    "assert(gameState.zoomZones ~= nil);for i,zone in pairs(gameState.zoomZones) do\n"
    "\tAssignZoneMethods(zone);end\n"
    "----------------------------------------------------------------\n";
// Three cubes in the older code form. AddTaskObject with an object gives that object's name.
// AddTaskObject with nil reads as a gone cube. AddEmptyTaskCube reads as a shown cube with no
// object, as the test below checks.
const char kOldPanel[] =
    "do\n\tlocal panel = playField:GetLevelScreen():GetGamePanel();\tassert(panel ~= nil);"
    "-- Tasks on cubes -----------------------------------------\n"
    "\tpanel:AddTaskObject('Desk', 0, 250, playField:GetObject('CandleLit'));"
    "\tpanel:AddTaskObject('Desk', 4, 650, nil);"
    "\tpanel:AddEmptyTaskCube('Desk', 5, 650);"
    "-- Tool list ----------------------------------------------\n"
    "\tpanel:AddToolObject(playField:GetObject('Matches'));end\n";
// Ignores 'a', then builds one task with Pear and Apple, finds Apple, and sets high priority and
// required cube 3. The tool handling and the trailing panel calls must not change what is read.
const char kOldTasks[] =
    "-- ignore objects ------------------------------------------\ndo\n"
    "\t    playField:IgnoreOnTestPoint('a');end\n------------------------------------------------------------\n"
    "do\n\tlocal task = Task('RootZoomZone', 'L1_TASK_FRUIT', 'L1_TASK_FRUIT_PLURAL');"
    "\tassert(playField:HasObject('Pear'));\ttask:AddObject('Pear');"
    "\tassert(playField:HasObject('Apple'));\ttask:AddObject('Apple');"
    "\ttask:OnObjectFound('Apple')\t\t-- collected object\n"
    "\tlocal object = playField:GetObject('Apple');"
    "\tobject:SetToolState(gameState.toolMap['Apple'] ~= nil and true or false);"
    "\tif (object:IsToolObject() == true and "
    "playField:GetLevelScreen():GetGamePanel():HasToolObject(object) == true) then\n"
    "\t\tplayField:RemoveObject('Apple');\t\tplayField:AddTool(object);\t\tobject:SetOpacity(0.0);"
    "\t\tobject:ResetClippingRect();\t\tobject:RenderIcon(true);\t\tauxAttachInPlace(object, playField);"
    "\telse\n\t\tplayField:DeleteObject('Apple');\tend\n"
    "\ttask:SetHighPriority(true);\ttask:SetRequiredCubeIndex(3);"
    "\tplayField:GetLevelScreen():AddTask(task);end\n\n"
    "\tplayField:GetLevelScreen():GetGamePanel():UpdateCounterAndTopObjectPosition();"
    "\tplayField:GetLevelScreen():GetGamePanel():SetCurrentTaskGroup('RootZoomZone');";

// The older code is run against the reader's own playField and panel, and the values are collected
// from the calls it makes. The integer 250 in the code comes back as y 250.0f.
TEST_F(LevelStateReadTest, TheCodeOfOlderSavesReadsAsTheSameValues) {
  ASSERT_TRUE(Read(kOldScene, kOldPanel, kOldTasks)) << m_why;
  EXPECT_EQ(EvalText("tostring(scene.chestOpen) .. tostring(scene.won) .. tostring(scene.tutorial.toolHint) .. "
                     "tostring(scene.miniGame.solved)"),
            "truefalsefalsefalse");
  ASSERT_EQ(m_panel.cubes.size(), 3u);
  EXPECT_EQ(m_panel.cubes[0].object, "CandleLit");
  EXPECT_EQ(m_panel.cubes[0].y, 250.0f);
  EXPECT_TRUE(m_panel.cubes[1].gone);
  EXPECT_FALSE(m_panel.cubes[2].gone);
  EXPECT_EQ(m_panel.cubes[2].object, "");
  EXPECT_EQ(m_panel.tools, std::vector<std::string>{"Matches"});
  EXPECT_EQ(m_tasks.ignored, std::vector<std::string>{"a"});
  ASSERT_EQ(m_tasks.tasks.size(), 1u);
  EXPECT_EQ(Describe(m_tasks.tasks[0]),
            "RootZoomZone|L1_TASK_FRUIT|L1_TASK_FRUIT_PLURAL|high|3|Pear,Apple,|Apple,");
}

// ---- Hostile and damaged texts ----

std::string ScratchFile() { return "/tmp/level-state-escape-" + std::to_string(getpid()); }

// The title is printed for a failing case and names the generated test.
struct HostileCase {
  const char* title;
  std::string scene, panel, tasks;
  std::string why;  // a part of the reason given
  // The time budget of the run, in seconds of processor time (0: the
  // game's own). A case that must meet another budget first gets room.
  double seconds = 0;
};
// As for LiteralCase, so failures print the title and not the texts, which can be megabytes long.
void PrintTo(const HostileCase& c, std::ostream* out) { *out << c.title; }

class HostileStateTest : public LevelStateReadTest, public ::testing::WithParamInterface<HostileCase> {};

// Each hostile text must fail to read and give a reason containing `why`. It must also leave the
// global mark, the file system and the string methods as they were.
TEST_P(HostileStateTest, IsRefusedWithTheReasonAndReachesNothing) {
  const HostileCase& c = GetParam();
  // Removes the scratch file first, so a file left by an earlier case or run is not taken as this
  // case's escape.
  std::remove(ScratchFile().c_str());
  // The mark lives in the real global table. A text that reached that table could change it, as
  // ReachesTheGlobals tries to.
  Run("hostileMark = 'untouched'");
  // Only cases with a positive `seconds` replace the profile manager's time budget. The other
  // fields of the budget are kept.
  if (c.seconds > 0) {
    ProfileLoadBudget budget = CProfileManager::GetInstance()->GetLoadBudget();
    budget.seconds = c.seconds;
    CProfileManager::GetInstance()->SetLoadBudget(budget);
  }
  // A scene text of the older form (code) carries the other pieces itself.
  const bool dataForm = c.scene.empty() || c.scene.compare(0, 6, "return") == 0;
  EXPECT_FALSE(Read(c.scene.empty() ? kEmptyScene : c.scene, c.panel.empty() && dataForm ? kEmptyPanel : c.panel,
                    c.tasks.empty() && dataForm ? kEmptyTasks : c.tasks));
  EXPECT_NE(m_why.find(c.why), std::string::npos) << m_why;
  EXPECT_EQ(EvalText("hostileMark"), "untouched");
  FILE* escaped = std::fopen(ScratchFile().c_str(), "r");
  EXPECT_EQ(escaped, nullptr) << "the text wrote a file";
  if (escaped) std::fclose(escaped);
  // In the real state, ('ab'):upper() goes through the string metatable's __index. It fails if a
  // run replaced that table and did not put it back.
  EXPECT_EQ(EvalText("('ab'):upper()"), "AB") << "the strings' methods are back after the run";
}

// Lua code that opens the scratch file for writing. It appears in both the scene and the panel, so
// both readers are checked.
const std::string kWrite = "local f=io.open('" + ScratchFile() + "','w') f:write('x') f:close()";

// The cases cover library globals (io, os, load, require, dofile, debug, getmetatable), runaway
// loops and memory, and values a saved state may not hold. GrowsPastTheMemory gets 60 s so that
// the memory budget is met before the time budget. In HoldsTheLargestInteger, 2^63-1 is a float
// that rounds to 2^63, which the reason prints with 17 significant digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, HostileStateTest,
    ::testing::Values(
        HostileCase{"WritesAFile", kWrite + " return {}", "", "", "global 'io'"},
        HostileCase{"WritesAFileFromThePanel", "", kWrite, "", "global 'io'"},
        HostileCase{"RunsForEver", "while true do end", "", "", "instruction budget"},
        HostileCase{"RunsForEverInTheTasks", "", "", "while true do end", "instruction budget"},
        HostileCase{"BuildsAHugeString", "local s=('x'):rep(800000000) return {}", "", "", "rep"},
        HostileCase{"GrowsPastTheMemory", "local s = 'xxxxxxxx' while true do s = s .. s end", "", "",
                    "memory budget", 60},
        HostileCase{"ReachesTheGame", "GetGameManager():GetProfileManager() return {}", "", "",
                    "global 'GetGameManager'"},
        HostileCase{"ReachesTheGlobals", "hostileMark = 'changed'", "", "", "holds no table"},
        HostileCase{"LoadsCode", "load('x = 1')() return {}", "", "", "global 'load'"},
        HostileCase{"Requires", "require('os') return {}", "", "", "global 'require'"},
        HostileCase{"RunsAFile", "dofile('/etc/passwd') return {}", "", "", "global 'dofile'"},
        HostileCase{"ExitsTheProgram", "os.exit(1)", "", "", "global 'os'"},
        HostileCase{"Debugs", "debug.sethook() return {}", "", "", "global 'debug'"},
        HostileCase{"ReachesTheStandInsTables", "gameState = {}",
                    "playField:GetLevelScreen():GetGamePanel().x = 1 getmetatable('').__index = {}", "",
                    "global 'getmetatable'"},
        HostileCase{"DoesNotCompile", "gameState = {", "", "", "expected"},
        HostileCase{"AnswersNoTable", "return 5", "", "", "holds no table"},
        HostileCase{"HoldsAFunction", "return {f = function() end}", "", "", "holds a function"},
        HostileCase{"NestsForEver",
                    "return (function() local t = {} local top = t for i = 1, 50 do t.x = {} t = t.x end return top end)()", "",
                    "", "nests tables deeper"},
        HostileCase{"HoldsAHugeNumber", "return {count = 1e308}", "", "", "the number 1e+308"},
        HostileCase{"HoldsTheLargestInteger", "return {count = 2^63-1}", "", "", "9.2233720368547758e+18"},
        HostileCase{"HoldsNotANumber", "return {count = 0/0}", "", "", "holds the number"},
        HostileCase{"HasAHugeCubePlace", "", "return {cubes = {{group = 'Desk', index = 0, y = 1e308}}}", "",
                    "the number 1e+308"},
        HostileCase{"HasAFractionalCubeIndex", "", "return {cubes = {{group = 'Desk', index = 0.5, y = 1}}}", "",
                    "not a whole number"},
        HostileCase{"HasALongText", "return {comic = '" + std::string(2000, 'x') + "'}", "", "",
                    "a text of 2000 bytes"},
        HostileCase{"HasATaskWithoutItsText", "", "", "return {tasks = {{location = 'Desk'}}}", "singular"}),
    [](const ::testing::TestParamInfo<HostileCase>& info) { return std::string(info.param.title); });

// ---- The script stack ----

// Puts a guard after every block the state's allocator hands out from now
// on, and tells whether something wrote past a block's end: the script
// library checks no push against the size of its stack, so a reader that
// pushes more than it made room for writes into the memory after it.
class GuardedBlocks {
 public:
  // Keeps the state's current allocator and its data, then installs Allocate with this object as
  // the data, so every later allocation of the state passes through it.
  explicit GuardedBlocks(lua_State* state) : m_state(state) {
    m_allocator = lua_getallocf(state, &m_data);
    lua_setallocf(state, &Allocate, this);
  }
  // The blocks stay behind the guard-less allocator, which frees and grows
  // them as plain blocks (the guard is only more room).
  ~GuardedBlocks() { lua_setallocf(m_state, m_allocator, m_data); }
  // Lua holds a pointer to this object as the allocator's data, so it must keep one address and
  // restore the old allocator exactly once.
  GuardedBlocks(const GuardedBlocks&) = delete;
  GuardedBlocks& operator=(const GuardedBlocks&) = delete;

  // Whether every guard is still whole, of the blocks freed as of those live.
  bool Intact() {
    // Checks the guards of the blocks still live now. Freed and moved blocks were checked inside
    // Allocate, and m_intact never turns back to true.
    for (const auto& block : m_sizes) Check(block.first, block.second);
    return m_intact;
  }

 private:
  // Each guarded block gets kGuard extra bytes after its requested size, every one set to kMark.
  static constexpr size_t kGuard = 64;
  static constexpr unsigned char kMark = 0xA5;

  // Follows Lua's allocator contract: a new size of zero frees the block and answers null; any
  // other size reallocates. A known block's guard is checked before the block is freed or moved,
  // because afterwards its bytes are gone. A null block makes realloc act as malloc.
  static void* Allocate(void* data, void* block, size_t oldSize, size_t newSize) {
    GuardedBlocks& self = *static_cast<GuardedBlocks*>(data);
    if (block) {
      const auto known = self.m_sizes.find(block);
      if (known != self.m_sizes.end()) {
        self.Check(block, known->second);
        self.m_sizes.erase(known);
      }
    }
    (void)oldSize;
    if (newSize == 0) {
      std::free(block);
      return nullptr;
    }
    // The guard sits right after the requested bytes. For example, a request for 100 bytes gets
    // 164, and bytes 100 to 163 hold the mark.
    void* grown = std::realloc(block, newSize + kGuard);
    if (!grown) return nullptr;
    std::memset(static_cast<unsigned char*>(grown) + newSize, kMark, kGuard);
    // The block is recorded under its new address, since realloc may have moved it.
    self.m_sizes[grown] = newSize;
    return grown;
  }

  // Any changed guard byte marks the whole run broken. Later checks cannot undo that.
  void Check(void* block, size_t size) {
    const unsigned char* guard = static_cast<unsigned char*>(block) + size;
    for (size_t i = 0; i < kGuard; ++i)
      if (guard[i] != kMark) m_intact = false;
  }

  lua_State* m_state;
  lua_Alloc m_allocator;
  void* m_data = nullptr;
  // The requested size of each live guarded block, keyed by address, which locates its guard.
  std::map<void*, size_t> m_sizes;
  bool m_intact = true;
};

// Builds a chain of `levels` tables under the returned top one, each holding y equal to its depth.
// For levels 2, the top's x has y 1, and that table's x has y 2.
std::string NestedState(int levels) {
  return "return (function() local t = {} local top = t for i = 1, " + std::to_string(levels) +
         " do t.x = {y = i} t = t.x end return top end)()";
}

// A state nested as deep as a level state may be is read whole; one nested
// deeper is refused.
TEST_F(LevelStateReadTest, AStateNestedToTheLimitIsReadAndOneDeeperIsRefused) {
  // Seven and eight nested tables are read, and nine is refused, so eight marks the limit.
  for (const int levels : {7, 8, 9}) {
    const bool read = Read(NestedState(levels), kEmptyPanel, kEmptyTasks);
    EXPECT_EQ(read, levels <= 8) << levels << ": " << m_why;
    if (!read) continue;
    std::string deepest = "scene";
    for (int i = 0; i < levels; ++i) deepest += ".x";
    // The deepest table is reached by `levels` steps of ".x" from `scene`, and its y equals
    // `levels`.
    EXPECT_EQ(EvalText("tostring(" + deepest + ".y)"), std::to_string(levels));
  }
}

// Reading a deeply nested state, and writing the scene's own, stays inside
// the script stack whatever room is left on it as the work begins: the
// stack is moved into a guarded block, then filled to leave less and less
// room.
TEST_F(LevelStateReadTest, ADeeplyNestedStateStaysInsideTheScriptStack) {
  // Twenty-six fill levels (0 to 100 in steps of 4), each with two depths and both directions,
  // make 104 runs, each on a freshly reset state.
  for (int filled = 0; filled <= 100; filled += 4) {
    for (const int levels : {7, 50}) {
      for (const bool written : {false, true}) {
        CScriptManager::ResetState();
        lua_State* state = CScriptManager::GetInstance()->GetLuaState();
        // CallSceneLevelState writes the scene's own state from what this GetLevelState returns,
        // which is the same nested table the read direction gets as text.
        if (written) Run("function GetLevelState() " + NestedState(levels).replace(0, 6, "return ") + " end");
        // The guard is installed before lua_checkstack, so growing the stack to 110 free slots
        // reallocates it into a guarded block.
        GuardedBlocks guarded(state);
        ASSERT_TRUE(lua_checkstack(state, 110));
        for (int i = 0; i < filled; ++i) lua_pushnil(state);
        std::string text;
        const bool done = written ? levelstate::CallSceneLevelState(text, m_why)
                                  : Read(NestedState(levels), kEmptyPanel, kEmptyTasks);
        // Only the 7-level state is within the limit. The 50-level one is refused both when read
        // and when written, and neither may overrun the stack.
        EXPECT_EQ(done, levels == 7) << m_why;
        EXPECT_TRUE(guarded.Intact()) << levels << " levels " << (written ? "written" : "read")
                                      << " on a stack filled with " << filled
                                      << " values went past the end of a block";
        // Drops the pushed nils while the guarded allocator is still in place, before the next
        // round resets the state.
        lua_settop(state, 0);
      }
    }
  }
}

// ---- One budget for the pieces of one saved level ----

class SharedBudgetTest : public LevelStateReadTest {
 protected:
  // Copies the current budget and changes only its instruction and time limits, so other fields
  // keep their values.
  void SetBudget(long long instructions, double seconds) {
    ProfileLoadBudget budget = CProfileManager::GetInstance()->GetLoadBudget();
    budget.instructions = instructions;
    budget.seconds = seconds;
    CProfileManager::GetInstance()->SetLoadBudget(budget);
  }
  // The three pieces, each of them busy (`work`, Lua statements) or not.
  bool ReadBusy(const std::string& work, bool scene, bool panel, bool tasks) {
    // Wraps a piece in a function that is called at once. For example, a busy scene becomes
    // "return (function() for i = 1, 1200000 do end return {} end)()", and an idle one just
    // returns its table.
    const auto piece = [&](bool busy, const std::string& answer) {
      return "return (function() " + (busy ? work : std::string()) + " return " + answer + " end)()";
    };
    return Read(piece(scene, "{}"), piece(panel, "{cubes = {}, tools = {}}"),
                piece(tasks, "{ignored = {}, tasks = {}}"));
  }
  // Whether each busy piece alone passes and the three together are
  // refused for `why`; what went otherwise is added to `failures`.
  bool EachAloneButNotAllThree(const std::string& work, const std::string& why, std::string& failures) {
    const bool alone[3] = {ReadBusy(work, true, false, false), ReadBusy(work, false, true, false),
                           ReadBusy(work, false, false, true)};
    for (int i = 0; i < 3; ++i)
      if (!alone[i]) failures += "piece " + std::to_string(i) + " alone was refused: " + m_why + "\n";
    const bool together = ReadBusy(work, true, true, true);
    if (together) failures += "three pieces, three budgets\n";
    else if (m_why.find(why) == std::string::npos) failures += "refused for another reason: " + m_why + "\n";
    // Passes only if all three single runs were read and the triple run was refused for the
    // expected reason. Every way of failing has already been recorded in `failures`.
    return alone[0] && alone[1] && alone[2] && !together && m_why.find(why) != std::string::npos;
  }
  void ExpectEachAloneButNotAllThree(const std::string& work, const std::string& why) {
    std::string failures;
    EXPECT_TRUE(EachAloneButNotAllThree(work, why, failures)) << failures;
  }
};

TEST_F(SharedBudgetTest, PiecesThatEachSpendMostOfTheInstructionsAreRefusedTogether) {
  SetBudget(3000000, 60);
  ExpectEachAloneButNotAllThree("for i = 1, 1200000 do end", "the saved state ran past its instruction budget");
}

TEST_F(SharedBudgetTest, PiecesThatEachSpendMostOfTheTimeAreRefusedTogether) {
  // Long strings compared: few instructions, much time. One piece's
  // processor time is measured, and the budget is twice that. A busy
  // machine (a hyperthread's sibling at work, caches shared) can make one
  // run take half again as long as the next, so the measure and the check
  // are tried up to three times; with a budget per piece no try passes.
  const std::string work =
      "local s = 'x' for i = 1, 20 do s = s .. s end local a, b = s .. 'y', s .. 'y' "
      "for i = 1, 600 do local same = a == b end";
  std::string failures;
  bool passed = false;
  for (int attempt = 0; attempt < 3 && !passed; ++attempt) {
    // An instruction budget of 2^40 leaves only the time budget to refuse.
    SetBudget(1LL << 40, 60);
    std::vector<double> runs;
    // The median of three timed single-piece runs goes into the budget. For example, runs of 0.10,
    // 0.12 and 0.30 s give a budget of 0.24 s: one piece of about 0.12 s fits, and three of about
    // 0.36 s do not.
    for (int i = 0; i < 3; ++i) {
      const double start = plat::ThreadCpuSeconds();
      ASSERT_TRUE(ReadBusy(work, true, false, false)) << m_why;
      runs.push_back(plat::ThreadCpuSeconds() - start);
    }
    std::sort(runs.begin(), runs.end());
    const double budget = 2 * runs[1];
    SetBudget(1LL << 40, budget);
    char seconds[32];
    // Formats the budget with %g, the form the reason is expected to show it in, for example 0.24.
    std::snprintf(seconds, sizeof seconds, "%g", budget);
    passed = EachAloneButNotAllThree(work, std::string("the saved state ran past its time budget of ") + seconds + " s",
                                     failures);
  }
  EXPECT_TRUE(passed) << failures;
}

// ---- The statements a scene that restores by running its state gets ----

// A task as read, with its remaining objects apart from its found ones
// (statements add every object before they find some).
std::string Remaining(const levelstate::SavedTask& t) {
  std::string text = t.location + "|" + t.singular + "|" + t.plural + "|" + (t.highPriority ? "high" : "plain") +
                     "|" + std::to_string(t.requiredCube) + "|";
  for (const std::string& name : t.objects)
    if (std::find(t.found.begin(), t.found.end(), name) == t.found.end()) text += name + ",";
  text += "|";
  for (const std::string& name : t.found) text += name + ",";
  return text;
}

// Compares what was read from saved texts with what is read back after running the statements made
// from them.
class StatementsTest : public LevelStateReadTest {
 protected:
  // What was read last, as one text: the scene's table (written as the
  // saves write it), the cubes, the tools, the ignored names and the tasks.
  std::string Described() {
    // Makes GetLevelState answer the `scene` global from the last Read, so CallSceneLevelState
    // writes it into `text` the way saves write the scene.
    Run("function GetLevelState() return scene end");
    std::string text, why;
    EXPECT_TRUE(levelstate::CallSceneLevelState(text, why)) << why;
    for (const levelstate::SavedCube& c : m_panel.cubes)
      text += c.group + "|" + std::to_string(c.index) + "|" + levelstate::NumberText(c.y) + "|" + c.object + "|" +
              (c.gone ? "gone" : "shown") + "\n";
    for (const std::string& tool : m_panel.tools) text += "tool " + tool + "\n";
    for (const std::string& name : m_tasks.ignored) text += "ignored " + name + "\n";
    for (const levelstate::SavedTask& task : m_tasks.tasks) text += Remaining(task) + "\n";
    return text;
  }
};

TEST_F(StatementsTest, CompileAndRebuildWhatWasSavedWhateverItsFormAndItsNames) {
  // Adds "]]" and a quote-close-and-call sequence to the usual special characters, so the names
  // could end either a long bracket or a quoted literal if written raw.
  const std::string odd = "Ann's \\cup; \"best\"\nreally ]] x')); os.exit(); --";
  levelstate::SavedPanel panel;
  panel.cubes = {{"Desk", 0, 250.5f, "Lamp", false}, {"Desk", 1, 350, "", true}, {"Room's", 5, -12, "", false},
                 {odd, 2, 10, odd, false}};
  panel.tools = {"Key", odd};
  CTask fruit("Desk", "L1_TASK_FRUIT", "L1_TASK_FRUIT_PLURAL");
  fruit.AddObject("Apple");
  fruit.AddObject("Key");
  fruit.OnObjectFound("Key");
  fruit.SetHighPriority(true);
  fruit.SetRequiredCubeIndex(2);
  CTask named(odd, odd, "it's plural");
  named.AddObject(odd);
  named.AddObject("done;it");
  named.OnObjectFound("done;it");
  const std::string tasks = levelstate::TaskStateText({"b;", odd}, {fruit, named});
  // Three forms of the same kind of save: all tables, the scene as code plus kZoneMethodsSnippet
  // with table pieces, and the older code form.
  const struct {
    const char* form;
    levelstate::SavedTexts texts;
  } forms[] = {
      {"tables", {"return {zoomZones = {}, toolMap = {Key = true}, comic = 'it\\'s', count = 3, deep = {a = {b = "
                  "true}}, [2] = 'two'}",
                  levelstate::PanelStateText(panel), tasks}},
      {"the scene's own text and tables",
       {std::string("gameState = {zoomZones = {}, toolMap = {Key = true}, count = 3}") +
            levelstate::kZoneMethodsSnippet,
        levelstate::PanelStateText(panel), tasks}},
      {"code of older saves", {kOldScene, kOldPanel, kOldTasks}},
  };
  // Reads each form, describes it, turns it into statements, checks that they compile, then reads
  // the statements back as a code scene with empty pieces and compares the two descriptions.
  for (const auto& f : forms) {
    SCOPED_TRACE(f.form);
    ASSERT_TRUE(Read(f.texts.scene, f.texts.panel, f.texts.tasks)) << m_why;
    const std::string saved = Described();
    std::string statements, why;
    ASSERT_TRUE(levelstate::StatementsOfSavedState(f.texts, "Level.lua", statements, why)) << why;
    std::string message;
    EXPECT_TRUE(CompileProfileScript(statements, message)) << message;
    // Run as code against the stand-ins, the statements give back what was
    // read from the saved texts.
    ASSERT_TRUE(Read(statements, "", "")) << m_why << "\n" << statements;
    EXPECT_EQ(Described(), saved) << statements;
  }
}

// A text the reader refuses makes no statements. The reason names the blocked global, and the
// output string is left as it was.
TEST_F(StatementsTest, AStateThatCannotBeReadGivesNone) {
  std::string statements = "unchanged", why;
  EXPECT_FALSE(levelstate::StatementsOfSavedState({"os.exit(1)", "", ""}, "Level.lua", statements, why));
  EXPECT_NE(why.find("global 'os'"), std::string::npos) << why;
  EXPECT_EQ(statements, "unchanged");
}

// The statements of a forged state stay within a few megabytes and within
// the budget the state was read under: thousands of distinct long names,
// each found (written seven times, each ';' escaped to four bytes), would
// make about 28 MB; they are refused with the reason instead. A close
// request that waits stops the writing, as it stops a reading, and keeps
// the save file as it is.
TEST_F(StatementsTest, StatementsPastTheirSizeOrAtACloseRequestAreRefused) {
  // 2,000 names of about 515 bytes, built in the sandbox by a small text.
  const std::string names =
      "return (function() local s = ';' for i = 1, 9 do s = s .. s end local t = {} "
      "for i = 1, 2000 do t[i] = i .. s end "
      "return {tasks = {{location = 'RootZoomZone', singular = 'X', objects = t, found = t}}} end)()";
  // Texts small enough to be written, so in the close-request case only the waiting request can
  // refuse them.
  const levelstate::SavedTexts small = {"return {}", "return {}", "return {tasks = {}}"};
  const struct {
    const char* what;
    levelstate::SavedTexts texts;
    bool closeRequest;
    const char* why;
  } cases[] = {
      {"names making 28 MB of statements", {"return {}", "return {}", names}, false,
       "its statements would take more than 4 MB"},
      {"a close request waiting", small, true, "stopped by a close request"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Installs the hangup handler and raises SIGHUP. raise returns only after the handler has run,
    // so the request is already waiting when the writing starts.
    if (c.closeRequest) {
      plat::InstallHangupHandler();
      raise(SIGHUP);
    }
    std::string statements = "unchanged", why;
    const bool written = levelstate::StatementsOfSavedState(c.texts, "Level.lua", statements, why);
    if (c.closeRequest) {
      // Takes the pending request and removes the handler, so no close request stays waiting for
      // the cases and tests that follow.
      plat::TakeCloseSignal();
      plat::RemoveHangupHandler();
    }
    EXPECT_FALSE(written);
    EXPECT_NE(why.find(c.why), std::string::npos) << why;
    // A refused write must leave the output untouched. On failure the size is printed, not the
    // statements, which could run to megabytes.
    EXPECT_TRUE(statements == "unchanged") << statements.size() << " bytes of statements";
    // The profile manager keeps the save file unchanged only for the close request, not for
    // statements that are too large.
    EXPECT_EQ(CProfileManager::GetInstance()->IsFileKeptAsItIs(), c.closeRequest);
  }
  // The same small state with no request waiting is written.
  std::string statements, why;
  // With no request waiting, the same small texts are written, so the refusal above came from the
  // request.
  EXPECT_TRUE(levelstate::StatementsOfSavedState(small, "Level.lua", statements, why)) << why;
}

// ---- Values the level cannot hold ----

struct ShapeCase {
  const char* title;
  std::string panel, tasks;
  // Empty marks a case the check must accept. Otherwise the reason must contain this text.
  std::string why;  // empty: accepted
};
void PrintTo(const ShapeCase& c, std::ostream* out) { *out << c.title; }

class LevelShapeTest : public LevelStateReadTest, public ::testing::WithParamInterface<ShapeCase> {};

// Reads the pieces, then checks them against a level with four objects and two groups.
TEST_P(LevelShapeTest, AcceptsOnlyWhatTheLevelHolds) {
  const ShapeCase& c = GetParam();
  ASSERT_TRUE(Read(kEmptyScene, c.panel.empty() ? kEmptyPanel : c.panel, c.tasks.empty() ? kEmptyTasks : c.tasks))
      << m_why;
  // Drops the scene's state left by the read. The check below is given only the panel, the tasks
  // and the level's shape.
  levelstate::DropSceneState();
  levelstate::LevelShape study;
  study.objects = {"Apple", "Pear", "Key", "Lamp"};
  study.groups = {"RootZoomZone", "Desk"};
  std::string why;
  EXPECT_EQ(levelstate::CheckSavedState(m_panel, m_tasks, study, why), c.why.empty());
  if (!c.why.empty()) {
    EXPECT_NE(why.find(c.why), std::string::npos) << why;
  }
}

// The accepted case puts Lamp on cube 5, Key among the tools, and Pear both ignored and in a task.
// Cube 6 as a required cube is refused, and index 99 and -1 on the panel are too. One object in
// two tasks is refused even when one task lists it as found.
INSTANTIATE_TEST_SUITE_P(
    Cases, LevelShapeTest,
    ::testing::Values(
        ShapeCase{"TheStudyAsSaved",
                  "return {cubes = {{group = 'Desk', index = 5, y = 250, object = 'Lamp'}}, tools = {'Key'}}",
                  "return {ignored = {'Pear'}, tasks = {{location = 'RootZoomZone', singular = 'S', "
                  "objects = {'Pear'}, found = {'Apple'}, cube = 5}}}",
                  ""},
        ShapeCase{"ACubeIndexPastTheCubes", "return {cubes = {{group = 'Desk', index = 99, y = 250}}}", "",
                  "index 99"},
        ShapeCase{"ANegativeCubeIndex", "return {cubes = {{group = 'Desk', index = -1, y = 250}}}", "", "index -1"},
        ShapeCase{"AnUnknownGroup", "return {cubes = {{group = 'Attic', index = 0, y = 250}}}", "", "\"Attic\""},
        ShapeCase{"AnObjectOnACubeTheSceneLacks",
                  "return {cubes = {{group = 'Desk', index = 0, y = 250, object = 'Ghost'}}}", "", "\"Ghost\""},
        ShapeCase{"AToolTheSceneLacks", "return {tools = {'Ghost'}}", "", "\"Ghost\""},
        ShapeCase{"ATaskObjectTheSceneLacks", "",
                  "return {tasks = {{location = 'Desk', singular = 'S', objects = {'Ghost'}}}}", "\"Ghost\""},
        ShapeCase{"AFoundObjectTheSceneLacks", "",
                  "return {tasks = {{location = 'Desk', singular = 'S', found = {'Ghost'}}}}", "\"Ghost\""},
        ShapeCase{"ATaskInAnUnknownGroup", "",
                  "return {tasks = {{location = 'Attic', singular = 'S', objects = {'Apple'}}}}", "\"Attic\""},
        ShapeCase{"ARequiredCubePastTheCubes", "",
                  "return {tasks = {{location = 'Desk', singular = 'S', objects = {'Apple'}, cube = 6}}}",
                  "cube 6"},
        ShapeCase{"OneObjectInTwoTasks", "",
                  "return {tasks = {{location = 'Desk', singular = 'S', objects = {'Apple'}}, "
                  "{location = 'Desk', singular = 'T', found = {'Apple'}}}}",
                  "another task"},
        ShapeCase{"AnIgnoredObjectTheSceneLacks", "", "return {ignored = {'Ghost'}}", "\"Ghost\""}),
    [](const ::testing::TestParamInfo<ShapeCase>& info) { return std::string(info.param.title); });

// ---- The saved level's name ----

struct NameCase {
  const char* title;
  std::string name;
  bool accepted;
};
void PrintTo(const NameCase& c, std::ostream* out) { *out << c.title; }

class LevelNameTest : public ::testing::TestWithParam<NameCase> {};

// Only names exactly in the level list pass, and the reason is empty exactly when a name is
// accepted.
TEST_P(LevelNameTest, OnlyTheGamesOwnLevelScriptsAreAccepted) {
  std::string why;
  // The known level scripts. Any name outside this list fails, even one in the same folder.
  const std::vector<std::string> levels = {"data/Scripts/Levels/Level1.lua", "data/Scripts/Levels/Level2.lua"};
  EXPECT_EQ(levelstate::IsLevelScriptName(GetParam().name, levels, why), GetParam().accepted) << why;
  EXPECT_EQ(why.empty(), GetParam().accepted);
}

// Path steps of ".", ".." or nothing, absolute paths, backslashes and overlong names are refused.
// The NUL case keeps 32 bytes: the 30-byte accepted name, then a NUL and 'x', so a comparison that
// stopped at the NUL would see Level1.lua.
INSTANTIATE_TEST_SUITE_P(
    Cases, LevelNameTest,
    ::testing::Values(NameCase{"TheStudy", "data/Scripts/Levels/Level1.lua", true},
                      NameCase{"TheKitchen", "data/Scripts/Levels/Level2.lua", true},
                      NameCase{"AnAbsolutePath", "/abs/path/evil.lua", false},
                      NameCase{"OutOfTheDataFolder", "data/../../x/evil.lua", false},
                      NameCase{"BackOutOfTheLevelFolder", "data/Scripts/Levels/../../Scripts/Levels/Level1.lua",
                               false},
                      NameCase{"ADotStep", "data/Scripts/Levels/./Level1.lua", false},
                      NameCase{"AnEmptyStep", "data/Scripts/Levels//Level1.lua", false},
                      NameCase{"TheDataFolder", "data/", false},
                      NameCase{"TheLevelFolder", "data/Scripts/Levels/", false},
                      NameCase{"AMissingFile", "data/Scripts/Levels/Level9.lua", false},
                      NameCase{"TheStartScript", "GameInit.lua", false},
                      NameCase{"ALongName", "data/Scripts/Levels/" + std::string(200000, 'x'), false},
                      NameCase{"ABackslash", "data/Scripts/Levels\\Level1.lua", false},
                      NameCase{"ANul", std::string("data/Scripts/Levels/Level1.lua\0x", 32), false},
                      // Scripts of the folder that are no level of the game.
                      NameCase{"TheLevelsSharedParts", "data/Scripts/Levels/LevelParts.lua", false},
                      NameCase{"AMiniGame", "data/Scripts/Levels/MiniGame1.lua", false}),
    [](const ::testing::TestParamInfo<NameCase>& info) { return std::string(info.param.title); });

// ---- Writing ----

struct CompileCase {
  const char* title;
  std::string scene, panel, tasks;
  bool compiles;
};
void PrintTo(const CompileCase& c, std::ostream* out) { *out << c.title; }

class StateCompileTest : public ::testing::TestWithParam<CompileCase> {};

// StateCompiles answers whether all three texts compile, and gives a message exactly when one does
// not.
TEST_P(StateCompileTest, AnswersWhetherEachTextCompiles) {
  const CompileCase& c = GetParam();
  std::string message;
  EXPECT_EQ(levelstate::StateCompiles(c.scene, c.panel, c.tasks, message), c.compiles);
  EXPECT_EQ(message.empty(), c.compiles) << message;
}

// Three empty texts compile, since an empty Lua chunk is valid. An unclosed table in either the
// scene or the task text is enough to fail.
INSTANTIATE_TEST_SUITE_P(
    Cases, StateCompileTest,
    ::testing::Values(CompileCase{"AllEmpty", "", "", "", true},
                      CompileCase{"Tables", "return {a = 1}", kEmptyPanel, kEmptyTasks, true},
                      CompileCase{"AnUnclosedTable", "return {", "", "", false},
                      CompileCase{"AnUnclosedTaskText", "", "", "return {tasks = {", false}),
    [](const ::testing::TestParamInfo<CompileCase>& info) { return std::string(info.param.title); });

}  // namespace
