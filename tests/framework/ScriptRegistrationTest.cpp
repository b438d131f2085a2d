// The ordered registration: the program's table on a fresh state, the
// runner's step check, the once-per-state guard, and the script classes of
// the first steps ("Timer", "spr", "Animation", "CAnimation") used from Lua.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>
#include <vector>

#include "engine/kesAnimation.h"
#include "framework/script/ScriptCalls.h"
#include "game/application/ScriptRegistrationTable.h"
#include "timer/Timer.h"
#include "support/LuaTestSupport.h"

namespace {

using luatest::LuaTest;
using ScriptRegistrationTest = LuaTest;

TEST_F(ScriptRegistrationTest, TheProgramTableAscendsAndRegistersItsClasses) {
  // The program's registration table is read, and the fixture is expected to have run it on the
  // state.
  const std::vector<ScriptRegistration>& table = GetScriptRegistrationTable();
  ASSERT_FALSE(table.empty());
  // The steps must not descend; EXPECT_LE allows equal steps.
  for (size_t i = 1; i < table.size(); ++i) EXPECT_LE(table[i - 1].step, table[i].step) << table[i].name;
  // A luabind class appears in Lua as userdata, so each name has its class registered.
  for (const char* name : {"Timer", "spr", "Animation", "CAnimation"})
    EXPECT_EQ(EvalText("type(" + std::string(name) + ")"), "userdata") << name;
  EXPECT_TRUE(Errors().empty());
}

TEST_F(ScriptRegistrationTest, TimerIsAClassWithoutConstructorWhoseObjectsOfferClear) {
  Timer timer;
  int fired = 0;
  // The endless action has an empty body, so the count shows whether Clear removed it.
  timer.Add([&] { ++fired; }, 0.0f, "endless", false, 0.0f, IAction::kEndlessLife, false);
  SetScriptGlobal("screenTimer", &timer);
  Run("screenTimer:Clear()");
  EXPECT_EQ(timer.GetActionCount(), 0u);
  // After Clear, an update of a quarter second fires nothing.
  timer.Update(0.25f);
  EXPECT_EQ(fired, 0);
  EXPECT_TRUE(Errors().empty());

  // No constructor is bound, so calling Timer() raises; made stays nil, and exactly one row is
  // written.
  Run("made = Timer()");
  EXPECT_EQ(EvalText("made"), "nil");
  EXPECT_EQ(Errors().size(), 1u);
}

std::vector<int> g_ran;
// Each routine records its number in g_ran, so the order of calls can be checked.
bool First(lua_State*) { return g_ran.push_back(1), true; }
bool Second(lua_State*) { return g_ran.push_back(2), true; }
bool Third(lua_State*) { return g_ran.push_back(3), true; }
// Refuses records 0 and then reports failure.
bool Refuses(lua_State*) { return g_ran.push_back(0), false; }

TEST_F(ScriptRegistrationTest, TheRunnerGoesInTableOrderAndRefusesStepsThatDoNotAscend) {
  g_ran.clear();
  // Two routines share step 2 and run in table order, giving 1, 2, 3.
  EXPECT_TRUE(RunScriptRegistrations({{1, "First", &First}, {2, "Second", &Second}, {2, "Third", &Third}}));
  EXPECT_EQ(g_ran, (std::vector<int>{1, 2, 3}));

  g_ran.clear();
  // Steps 5 then 4 descend, so the runner rejects the table before any routine runs and writes one
  // row.
  EXPECT_FALSE(RunScriptRegistrations({{1, "First", &First}, {5, "Second", &Second}, {4, "Third", &Third}}));
  EXPECT_TRUE(g_ran.empty());
  EXPECT_EQ(Errors(), std::vector<std::string>{"RunScriptRegistrations : the steps of the table do not ascend"});

  g_ran.clear();
  // A refusing routine makes the runner answer false, yet the routines after it still run, as the
  // recorded 0, 2 shows.
  EXPECT_FALSE(RunScriptRegistrations({{1, "Refuses", &Refuses}, {2, "Second", &Second}}));
  EXPECT_EQ(g_ran, (std::vector<int>{0, 2}));
}

struct Registered {
  int Value() const { return 7; }
};

bool RegisterRegistered(lua_State* state) {
  // Registering the same class name twice on one state is what the guard below prevents.
  luabind::module(state)[luabind::class_<Registered>("Registered").def("Value", &Registered::Value)];
  return true;
}

// The guard is keyed by the name "Registered" and by the state, so the routine runs once per
// state.
bool GuardedRegistration(lua_State* state) { return RegisterOncePerState(state, "Registered", &RegisterRegistered); }

TEST_F(ScriptRegistrationTest, AGuardedRoutineRunsOncePerState) {
  Registered object;
  EXPECT_TRUE(GuardedRegistration(State()));
  EXPECT_TRUE(GuardedRegistration(State()));  // registering the class again would abort
  SetScriptGlobal("object", &object);
  EXPECT_EQ(EvalText("object:Value()"), "7");

  // A fresh state registers it again.
  luatest::FreshScriptState();
  // The fresh state starts without the class, so the guard must run the routine again.
  EXPECT_EQ(EvalText("type(Registered)"), "nil");
  EXPECT_TRUE(GuardedRegistration(State()));
  EXPECT_EQ(EvalText("type(Registered)"), "userdata");
}

// The "Animation" methods on an animation handed over with SetGlobal: each
// row runs a statement, then reads a script expression and the C++ object.
struct AnimationCall {
  const char* statement;
  const char* expression;
  const char* expected;  // tostring of the expression
  // This optional reader checks the C++ side of the change; when it is null, only the script
  // expression is checked.
  std::string (*cpp)(const kesAnimation&);
  const char* expectedCpp;
};

// %g prints 2.5 as "2.5" and 64 as "64", which keeps the expected texts short.
std::string Str(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", double(value));
  return text;
}

// Numbers here assume four frames, 0-3, and a 64x32 size. SetFrame(-1), Rewind(true) and
// SetMode(1) land on frame 3, and Rewind(false) lands on 0. 2164195344, 4278190080, 305419896 and
// 4294967295 are the decimal forms of 0x80FF0010, 0xFF000000, 0x12345678 and 0xFFFFFFFF.
const AnimationCall kAnimationCalls[] = {
    {"anim:Play()", "anim:IsPlaying()", "true", nullptr, nullptr},
    {"anim:Play() anim:Stop()", "anim:IsPlaying()", "false", nullptr, nullptr},
    {"anim:Stop() anim:Resume()", "anim:IsPlaying()", "true", nullptr, nullptr},
    {"anim:SetFrame(2)", "anim:GetFrame()", "2", nullptr, nullptr},
    {"anim:SetFrame(-1)", "anim:GetFrame()", "3", nullptr, nullptr},
    {"anim:SetFrames(6)", "anim:GetFrames()", "6", nullptr, nullptr},
    {"anim:Rewind(true)", "anim:GetFrame()", "3", nullptr, nullptr},
    {"anim:SetFrame(2) anim:Rewind(false)", "anim:GetFrame()", "0", nullptr, nullptr},
    {"anim:SetMode(1)", "anim:GetMode() .. ',' .. anim:GetFrame()", "1,3", nullptr, nullptr},
    {"anim:SetMode(6)", "anim:GetMode()", "6", nullptr, nullptr},
    {"anim:SetSpeed(8)", "anim:GetSpeed()", "8", nullptr, nullptr},
    {"anim:SetHotSpot(12, 6.5)", "anim:GetHotX() .. ',' .. anim:GetHotY()", "12,6.5", nullptr, nullptr},
    {"", "anim:GetWidth() .. 'x' .. anim:GetHeight()", "64x32", nullptr, nullptr},
    {"anim:SetBlendMode(3)", "1", "1", [](const kesAnimation& a) { return std::to_string(a.GetBlendMode()); },
     "3"},
    {"anim:SetColor('0x80FF0010')", "anim:GetColorStr()", "0x80FF0010",
     [](const kesAnimation& a) { return std::to_string(a.GetColor(3)); }, "2164195344"},
    {"anim:SetColor('4278190080')", "anim:GetColorStr()", "0xFF000000", nullptr, nullptr},
    {"anim:SetColor('0xFF')", "anim:GetColorStr()", "0x00000FFF", nullptr, nullptr},
    {"anim:SetColor('0x12345678')", "anim:GetColor(2)", "305419896", nullptr, nullptr},
    {"", "anim:GetColor(1)", "4294967295", nullptr, nullptr},
    {"anim:SetTextureRect(8, 4, 16, 16)", "anim:GetWidth() .. 'x' .. anim:GetHeight()", "16x16",
     [](const kesAnimation& a) {
       float x, y, w, h;
       a.GetTextureRect(&x, &y, &w, &h);
       return Str(x) + "," + Str(y);
     },
     "8,4"},
    {"anim:ChangeTextureRect(5, 2.5)", "1", "1",
     [](const kesAnimation& a) {
       float x, y, w, h;
       a.GetTextureRect(&x, &y, &w, &h);
       return Str(x) + "," + Str(y) + "," + Str(w) + "," + Str(h);
     },
     "5,2.5,64,32"},
    {"anim:SetHotSpot(10, 0) anim:SetFlip(true, false, true)", "anim:GetHotX()", "10",
     [](const kesAnimation& a) {
       bool x, y;
       a.GetFlip(&x, &y);
       // std::to_string of a bool gives "1" or "0", so "10" means flipped in x and not in y.
       return std::to_string(x) + std::to_string(y);
     },
     "10"},
    {"anim:SetHotSpot(10, 0) anim:SetFlip(true, false, false) anim:SetFlip(true, false, true)", "anim:GetHotX()",
     "54", nullptr, nullptr},
};

// A failure prints the statement and the expression that were checked.
void PrintTo(const AnimationCall& c, std::ostream* out) { *out << '"' << c.statement << "\" then " << c.expression; }

class AnimationMethodTest : public LuaTest, public testing::WithParamInterface<AnimationCall> {};

TEST_P(AnimationMethodTest, ActsOnTheAnimationGivenToTheScript) {
  const AnimationCall& c = GetParam();
  // Four 64 x 32 frames at 10 per second; no texture is needed for what
  // the methods change.
  CAnimation animation(0, nullptr, 4, 10.0f, 0.0f, 0.0f, 64.0f, 32.0f);
  // The pointer is cast to kesAnimation*, so the global exposes the "Animation" methods of that
  // class.
  SetScriptGlobal("anim", static_cast<kesAnimation*>(&animation));
  Run(c.statement);
  EXPECT_EQ(EvalText(c.expression), c.expected);
  // The C++ check runs only for rows that supply a reader.
  if (c.cpp) {
    EXPECT_EQ(c.cpp(animation), c.expectedCpp);
  }
  EXPECT_TRUE(Errors().empty());
}

// Only the letters and digits of each statement are kept for the name. The index prefix keeps
// names unique, for example the two rows with an empty statement become Case12_Read and
// Case18_Read.
INSTANTIATE_TEST_SUITE_P(Calls, AnimationMethodTest, testing::ValuesIn(kAnimationCalls),
                         [](const testing::TestParamInfo<AnimationCall>& info) {
                           std::string name;
                           for (const char* s = info.param.statement; *s; ++s)
                             if (std::isalnum(static_cast<unsigned char>(*s))) name += *s;
                           return "Case" + std::to_string(info.index) + "_" + (name.empty() ? "Read" : name);
                         });

TEST_F(ScriptRegistrationTest, ACAnimationHasTheMethodsOfItsBases) {
  CAnimation animation(0, nullptr, 4, 10.0f, 0.0f, 0.0f, 64.0f, 32.0f);
  // Passed as a CAnimation pointer, the global must still expose the methods of its base classes.
  SetScriptGlobal("canim", &animation);
  Run("canim:SetFrame(1) canim:SetFlip(false, true, false) canim:SetColor('0xFF00FF00')");
  // Frame 1 concatenated with the color text gives "1" .. "0xFF00FF00", that is, "10xFF00FF00".
  EXPECT_EQ(EvalText("canim:GetFrame() .. canim:GetColorStr()"), "10xFF00FF00");
  bool x = false, y = false;
  animation.GetFlip(&x, &y);
  // Only the y flip was set from Lua, and the C++ object reports it.
  EXPECT_TRUE(y);
  // A method that does not exist is a script error, reported as such.
  Run("canim:NoSuchMethod()");
  // Calling an unknown method writes exactly one row instead of stopping the test.
  EXPECT_EQ(Errors().size(), 1u);
}

}  // namespace
