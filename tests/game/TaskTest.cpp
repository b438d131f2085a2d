// Tasks as scripts see them: the two constructors and their defaults, the
// remaining and found sets, and the copy that C++ keeps of a script's task.
#include <gtest/gtest.h>

#include <luabind/luabind.hpp>
#include <ostream>
#include <set>
#include <string>

#include "game/level/Task.h"
#include "support/LuaTestSupport.h"

namespace {

using luatest::LuaTest;

struct TaskCase {
  const char* name;
  const char* setup;       // Lua that builds the global t
  const char* expression;  // evaluated afterwards
  const char* result;      // tostring of the value
};
void PrintTo(const TaskCase& c, std::ostream* out) { *out << c.name; }

class TaskScript : public LuaTest, public ::testing::WithParamInterface<TaskCase> {};

TEST_P(TaskScript, Answers) {
  Run(GetParam().setup);
  EXPECT_EQ(EvalText(GetParam().expression), GetParam().result);
  EXPECT_TRUE(Errors().empty());
}

const char* const kTwo = "t = Task('Kitchen', 'a cup') t:AddObject('cup1') t:AddObject('cup2')";

INSTANTIATE_TEST_SUITE_P(
    Cases, TaskScript,
    ::testing::Values(
        TaskCase{"DefaultsOfTheShortConstructor", "t = Task('Kitchen', 'a cup')",
                 "t:GetLocationName() .. '|' .. t:GetTextSingular() .. '|' .. t:GetTextPlural() .. '|' .. "
                 "tostring(t:IsHighPriorityTask()) .. '|' .. t:GetRequiredCubeIndex() .. '|' .. "
                 "t:GetNumberOfObjects()",
                 "Kitchen|a cup||false|-1|0"},
        TaskCase{"PluralConstructor", "t = Task('Hall', 'a key', 'keys')",
                 "t:GetTextSingular() .. '|' .. t:GetTextPlural() .. '|' .. t:GetRequiredCubeIndex()",
                 "a key|keys|-1"},
        TaskCase{"AddingANameTwiceCountsItOnce",
                 "t = Task('Hall', 'a key') t:AddObject('k') t:AddObject('k')", "t:GetNumberOfObjects()",
                 "1"},
        TaskCase{
            "FoundNameIsNoLongerRemaining",
            "t = Task('Kitchen', 'a cup') t:AddObject('cup1') t:AddObject('cup2') t:OnObjectFound('cup1')",
            "tostring(t:HasObject('cup1')) .. tostring(t:HasObject('cup2')) .. t:GetNumberOfObjects()",
            "falsetrue1"},
        TaskCase{"FindingTheSameObjectTwice",
                 "t = Task('Kitchen', 'a cup') t:AddObject('cup1') t:OnObjectFound('cup1') "
                 "t:OnObjectFound('cup1')",
                 "tostring(t:HasObject('cup1')) .. t:GetNumberOfObjects()", "false0"},
        TaskCase{"FlagsAndCubeIndexAreSet",
                 "t = Task('Hall', 'a key') t:SetHighPriority(true) t:SetRequiredCubeIndex(3)",
                 "tostring(t:IsHighPriorityTask()) .. t:GetRequiredCubeIndex()", "true3"},
        TaskCase{"UnknownNameIsNotHeld", kTwo, "tostring(t:HasObject('plate'))", "false"},
        TaskCase{"OneArgumentIsNoConstructor", "", "pcall(Task, 'Hall')", "false"}),
    [](const ::testing::TestParamInfo<TaskCase>& info) { return std::string(info.param.name); });

// Found names are kept even when they were never to be found, in byte
// order, and the remaining set empties as the task completes.
TEST(TaskValue, FoundSetKeepsEveryFoundNameInByteOrder) {
  CTask task("Kitchen", "a cup");
  task.AddObject("b");
  task.AddObject("a");
  task.OnObjectFound("z");
  task.OnObjectFound("B");
  EXPECT_EQ(task.GetFoundObjects(), (std::set<std::string>{"B", "z"}));
  EXPECT_FALSE(task.IsComplete());
  task.OnObjectFound("a");
  task.OnObjectFound("b");
  EXPECT_TRUE(task.IsComplete());
  EXPECT_EQ(task.GetFoundObjects(), (std::set<std::string>{"B", "a", "b", "z"}));
}

// The level keeps a copy of what the script handed over: the script's later
// changes do not reach it, and its changes do not reach the script.
using TaskCopy = LuaTest;

TEST_F(TaskCopy, ACopyHandedToCppIsIndependentOfTheScriptsTask) {
  Run("t = Task('Kitchen', 'a cup') t:AddObject('cup1')");
  CTask copy = luabind::object_cast<CTask>(luabind::globals(State())["t"]);
  Run("t:AddObject('cup2') t:OnObjectFound('cup1') t:SetHighPriority(true)");
  EXPECT_EQ(copy.GetRemainingObjects(), (std::set<std::string>{"cup1"}));
  EXPECT_TRUE(copy.GetFoundObjects().empty());
  EXPECT_FALSE(copy.IsHighPriorityTask());
  copy.AddObject("cup3");
  EXPECT_EQ(EvalText("t:GetNumberOfObjects()"), "1");
  EXPECT_EQ(EvalText("tostring(t:HasObject('cup3'))"), "false");
}

}  // namespace
