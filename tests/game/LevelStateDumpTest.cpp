// The level-state dump's task part and its checks: names as Lua literals, the
// exact text of the plain forms, whole tasks that read back as they were
// (run against a stand-in play field that records what the text does), and
// the compile check that keeps a broken dump out of the save.
#include <gtest/gtest.h>

#include <list>
#include <ostream>
#include <set>
#include <string>

#include "game/level/LevelStateDump.h"
#include "game/level/Task.h"
#include "support/LuaTestSupport.h"

namespace {

using luatest::LuaTest;

struct LiteralCase {
  const char* title;
  std::string name;
  std::string literal;
};
void PrintTo(const LiteralCase& c, std::ostream* out) { *out << c.title; }

class LuaLiteralTest : public ::testing::TestWithParam<LiteralCase> {};

TEST_P(LuaLiteralTest, WritesTheNameAsASingleQuotedLiteral) {
  EXPECT_EQ(levelstate::LuaLiteral(GetParam().name), GetParam().literal);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LuaLiteralTest,
    ::testing::Values(LiteralCase{"PlainNameUnchanged", "Apple_2", "'Apple_2'"},
                      LiteralCase{"Empty", "", "''"},
                      LiteralCase{"Quote", "Ann's cup", "'Ann\\'s cup'"},
                      LiteralCase{"QuoteThatWouldCloseAndInject", "x'); os.exit(); --", "'x\\')\\059 os.exit()\\059 --'"},
                      LiteralCase{"Backslash", "a\\b", "'a\\\\b'"},
                      LiteralCase{"LineBreaks", "a\nb\rc", "'a\\nb\\rc'"},
                      LiteralCase{"Nul", std::string("a\0b", 3), "'a\\000b'"},
                      LiteralCase{"DoubleQuoteStays", "say \"hi\"", "'say \"hi\"'"}),
    [](const ::testing::TestParamInfo<LiteralCase>& info) { return std::string(info.param.title); });

const char kTail[] =
    "\tplayField:GetLevelScreen():GetGamePanel():UpdateCounterAndTopObjectPosition();"
    "\tplayField:GetLevelScreen():GetGamePanel():SetCurrentTaskGroup('RootZoomZone');";

CTask OneObjectTask(const std::string& location, const std::string& name) {
  CTask task(location, name, "");
  task.AddObject(name);
  return task;
}

TEST(TaskStateDumpTest, OpenOneObjectTasksWithoutIgnoredNamesWriteOnlyTheTaskStatements) {
  const std::list<CTask> tasks = {OneObjectTask("RootZoomZone", "Apple"), OneObjectTask("Desk", "Lamp")};
  EXPECT_EQ(levelstate::TaskStateDump({}, tasks),
            "do\n\tlocal task = Task('RootZoomZone', 'Apple', '');\tassert(playField:HasObject('Apple'));"
            "\ttask:AddObject('Apple');\tplayField:GetLevelScreen():AddTask(task);end\n\n"
            "do\n\tlocal task = Task('Desk', 'Lamp', '');\tassert(playField:HasObject('Lamp'));"
            "\ttask:AddObject('Lamp');\tplayField:GetLevelScreen():AddTask(task);end\n\n" +
                std::string(kTail));
}

TEST(TaskStateDumpTest, ACompletedOneObjectTaskTakesItsObjectOutOfTheSceneAgain) {
  CTask task = OneObjectTask("RootZoomZone", "Key");
  task.OnObjectFound("Key");
  EXPECT_EQ(levelstate::TaskStateDump({}, {task}),
            "do\n\tlocal task = Task('RootZoomZone', 'Key', '');\tassert(playField:HasObject('Key'));"
            "\ttask:AddObject('Key');\ttask:OnObjectFound('Key')\t\t-- collected object\n"
            "\tlocal object = playField:GetObject('Key');"
            "\tobject:SetToolState(gameState.toolMap['Key'] ~= nil and true or false);"
            "\tif (object:IsToolObject() == true and "
            "playField:GetLevelScreen():GetGamePanel():HasToolObject(object) == true) then\n"
            "\t\tplayField:RemoveObject('Key');\t\tplayField:AddTool(object);\t\tobject:SetOpacity(0.0);"
            "\t\tobject:ResetClippingRect();\t\tobject:RenderIcon(true);\t\tauxAttachInPlace(object, playField);"
            "\telse\n\t\tplayField:DeleteObject('Key');\tend\n"
            "\tplayField:GetLevelScreen():AddTask(task);end\n\n" +
                std::string(kTail));
}

TEST(TaskStateDumpTest, IgnoredNamesComeFirstInAscendingOrderAndEmptyTasksAreSkipped) {
  const std::list<CTask> tasks = {CTask("RootZoomZone", "nothing")};
  EXPECT_EQ(levelstate::TaskStateDump({"b", "a"}, tasks),
            "-- ignore objects ------------------------------------------\ndo\n"
            "\t    playField:IgnoreOnTestPoint('a');\t    playField:IgnoreOnTestPoint('b');"
            "end\n------------------------------------------------------------\n" +
                std::string(kTail));
}

// ---- Whole tasks read back ----

// A stand-in for the play field and the level the dump talks to: every
// object exists; the tasks the text adds are kept in `restored`, deleted
// and removed names in `deleted`.
const char kStandIn[] = R"(
restored, deleted = {}, {}
gameState = {zoomZones = {}, toolMap = {}}
local object = {}
function object:SetToolState(on) end
function object:IsToolObject() return false end
local level = {}
function level:AddTask(task) restored[#restored + 1] = task end
playField = {}
function playField:HasObject(name) return true end
function playField:GetObject(name) return object end
function playField:DeleteObject(name) deleted[#deleted + 1] = name end
function playField:GetLevelScreen() return level end
-- The panel's closing calls are not what this test is about.
local panel = {}
function panel:UpdateCounterAndTopObjectPosition() end
function panel:SetCurrentTaskGroup(name) end
function level:GetGamePanel() return panel end
)";

// One task as a line: location|singular|plural|priority|cube|remaining|found.
const char kDescribe[] = R"(
function Describe(t)
  return t:GetLocationName() .. '|' .. t:GetTextSingular() .. '|' .. t:GetTextPlural() .. '|' ..
         tostring(t:IsHighPriorityTask()) .. '|' .. t:GetRequiredCubeIndex() .. '|' .. t:GetNumberOfObjects()
end
)";

class TaskStateRoundTrip : public LuaTest {
 protected:
  // Runs the dump the way the profile hands it to the scene: a line feed
  // after every ';'.
  void RunDump(const std::string& dump) {
    std::string joined;
    for (char c : dump) {
      joined += c;
      if (c == ';') joined += '\n';
    }
    Run(kStandIn);
    Run(kDescribe);
    Run(joined);
  }
};

TEST_F(TaskStateRoundTrip, AMultiObjectTaskKeepsItsTextsRulesAndObjects) {
  CTask fruit("Desk", "L1_TASK_FRUIT", "L1_TASK_FRUIT_PLURAL");
  fruit.AddObject("Apple");
  fruit.AddObject("Pear");
  fruit.AddObject("Plum");
  fruit.OnObjectFound("Pear");
  fruit.SetHighPriority(true);
  fruit.SetRequiredCubeIndex(2);
  RunDump(levelstate::TaskStateDump({}, {fruit}));
  EXPECT_TRUE(Errors().empty()) << Errors().front();
  EXPECT_EQ(EvalText("#restored"), "1");
  EXPECT_EQ(EvalText("Describe(restored[1])"), "Desk|L1_TASK_FRUIT|L1_TASK_FRUIT_PLURAL|true|2|2");
  EXPECT_EQ(EvalText("tostring(restored[1]:HasObject('Apple')) .. tostring(restored[1]:HasObject('Plum')) .. "
                     "tostring(restored[1]:HasObject('Pear'))"),
            "truetruefalse");
  EXPECT_EQ(EvalText("table.concat(deleted, ',')"), "Pear") << "the found object leaves the scene again";
}

TEST_F(TaskStateRoundTrip, NamesWithQuotesBackslashesAndSemicolonsReadBackAsThemselves) {
  const std::string name = "Ann's \\cup; \"best\"\nreally";
  CTask task("Hall's end", name, "it's plural");
  task.AddObject(name);
  task.AddObject("done;it");
  task.OnObjectFound("done;it");
  RunDump(levelstate::TaskStateDump({}, {task}));
  EXPECT_TRUE(Errors().empty()) << Errors().front();
  EXPECT_EQ(EvalText("Describe(restored[1])"), "Hall's end|" + name + "|it's plural|false|-1|1");
  EXPECT_EQ(EvalText("table.concat(deleted, ',')"), "done;it");
}

TEST_F(TaskStateRoundTrip, TheOneObjectFormOfOlderSavesStillLoads) {
  // Written as the first saves wrote it: each task with one object and the
  // object's name as its text.
  RunDump(
      "do\n\tlocal task = Task('RootZoomZone', 'Apple', '');\tassert(playField:HasObject('Apple'));"
      "\ttask:AddObject('Apple');\tplayField:GetLevelScreen():AddTask(task);end\n\n" +
      std::string(kTail));
  EXPECT_TRUE(Errors().empty()) << Errors().front();
  EXPECT_EQ(EvalText("Describe(restored[1])"), "RootZoomZone|Apple||false|-1|1");
}

// ---- The compile check ----

struct CompileCase {
  const char* title;
  std::string part1, part2, part3;
  bool compiles;
};
void PrintTo(const CompileCase& c, std::ostream* out) { *out << c.title; }

class DumpCompileTest : public ::testing::TestWithParam<CompileCase> {};

TEST_P(DumpCompileTest, AnswersWhetherThePartsCompileAsTheSceneGetsThem) {
  const CompileCase& c = GetParam();
  std::string message;
  EXPECT_EQ(levelstate::DumpCompiles(c.part1, c.part2, c.part3, message), c.compiles);
  EXPECT_EQ(message.empty(), c.compiles) << message;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DumpCompileTest,
    ::testing::Values(
        CompileCase{"AllEmpty", "", "", "", true},
        CompileCase{"StatementsSplitAtSemicolons", "gameState = {a = 1};", "do local x = 1; end\n", "x = 2;", true},
        CompileCase{"AnUnclosedTable", "gameState = {", "", "", false},
        CompileCase{"AnUnclosedBlockInTheTaskPart", "", "", "do\n\tlocal task = 1;", false},
        CompileCase{"ASemicolonInsideARawLiteralBreaksIt", "x = 'a;b'", "", "", false},
        CompileCase{"AnEscapedSemicolonIsFine", "x = " + levelstate::LuaLiteral("a;b"), "", "", true}),
    [](const ::testing::TestParamInfo<CompileCase>& info) { return std::string(info.param.title); });

}  // namespace
