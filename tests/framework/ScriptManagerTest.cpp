// The script host: running files and texts, calling global functions with
// arguments and results, the error report (console step, then the Error
// row) and the caller's default on every failure, the stack kept level,
// objects handed to scripts, and the library set of the state.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <stdexcept>
#include <string>
#include <vector>

#include "base/Profiler.h"
#include "framework/script/ScriptCalls.h"
#include "timer/Timer.h"
#include "support/LuaTestSupport.h"
#include "support/test_support.h"

namespace {

using luatest::LuaTest;

// Replaces every "{dir}" with the test's folder.
std::string InDir(std::string text) {
  // The folder path is read once and reused for every "{dir}" in the text.
  const std::string dir = testsupport::TempDir();
  // After each replacement the search resumes just past the inserted folder, so a folder path that
  // itself contained "{dir}" is not expanded again; with folder "/t/", "a{dir}b" becomes "a/t/b"
  // after one pass.
  for (size_t at = 0; (at = text.find("{dir}", at)) != std::string::npos; at += dir.size())
    text.replace(at, 5, dir);
  return text;
}

// One path through the host: the files it needs, the call, the Error rows
// it must leave (or none), what the caller gets back, and a Lua expression
// that shows which statements took effect.
struct HostCase {
  const char* name;
  // Each file is written with WriteTempFile before the call runs, so DoFile finds it under the
  // test folder.
  std::vector<std::pair<const char*, const char*>> files;  // name below the test folder, text
  // The cases use captureless lambdas, which convert to this plain function pointer; cases that
  // only run code answer empty text.
  std::string (*call)(CScriptManager&);                    // answers the caller's result as text
  std::string expectedResult;
  // Each entry goes through InDir before the comparison, so the rows can name the real folder.
  std::vector<std::string> expectedErrors;  // "{dir}" stands for the test folder
  // After the call, EvalText evaluates this expression in the same state and compares the result
  // as text with expectedEffect; this shows which statements ran before a failure.
  const char* effectExpression;
  const char* expectedEffect;
};

// gtest prints a failing parameter through this overload, so a failure names the case instead of
// dumping the struct's bytes.
void PrintTo(const HostCase& c, std::ostream* out) { *out << c.name; }

// The path is the test folder plus the name as given, with no change to letters or separators, so
// the error row repeats the name exactly as written.
std::string DoFile(CScriptManager& host, const char* name) {
  // DoFile's own result is dropped, and the helper always answers empty text.
  host.DoFile(InDir("{dir}") + name);
  return "";
}

// In the file and text cases, the effect expression separates a chunk that never ran from one that
// stopped partway. A syntax error leaves x nil because nothing compiles, while a run-time error
// keeps the assignments made before it, for example "1,nil" for a=1, error, b=2.
const HostCase kHostCases[] = {
    {"AFileThatRuns",
     {{"Runs.lua", "x = 1 + 1\nreturn 'left', 'on the stack'"}},
     [](CScriptManager& h) { return DoFile(h, "Runs.lua"); },
     "",
     {},
     "x",
     "2"},
    {"AMissingFile",
     {},
     [](CScriptManager& h) { return DoFile(h, "Missing.lua"); },
     "",
     {"Lua error: cannot open {dir}Missing.lua"},
     "x",
     "nil"},
    {"AFileWithASyntaxErrorRunsNothing",
     {{"Broken.lua", "x = 1\ny = = 2\n"}},
     [](CScriptManager& h) { return DoFile(h, "Broken.lua"); },
     "",
     {"Lua error: {dir}Broken.lua:2: unexpected symbol near '='"},
     "x",
     "nil"},
    {"ARunTimeErrorKeepsWhatRanBeforeIt",
     {{"Fails.lua", "a = 1\nerror('boom')\nb = 2\n"}},
     [](CScriptManager& h) { return DoFile(h, "Fails.lua"); },
     "",
     {"Lua error: {dir}Fails.lua:2: boom"},
     "tostring(a) .. ',' .. tostring(b)",
     "1,nil"},
    {"AFileNamedInOtherLettersAndSeparatorsIsFoundAndNamedAsGiven",
     {{"Scripts/Mixed.lua", "x = 3\nerror('found')"}},
     [](CScriptManager& h) { return DoFile(h, "SCRIPTS\\mixed.LUA"); },
     "",
     {"Lua error: {dir}SCRIPTS\\mixed.LUA:2: found"},
     "x",
     "3"},
    {"AByteOrderMarkAndAHashLineAreSkippedAsLuaDoes",
     {{"Marked.lua", "\xEF\xBB\xBF#!/usr/bin/lua\nx = 7\nerror('line three')\n"}},
     [](CScriptManager& h) { return DoFile(h, "Marked.lua"); },
     "",
     {"Lua error: {dir}Marked.lua:3: line three"},
     "x",
     "7"},
    {"ATextWithASyntaxErrorIsNamedByItsSource",
     {},
     [](CScriptManager& h) {
       h.DoString("x = = 1");
       return std::string();
     },
     "",
     {"Lua error: [string \"x = = 1\"]:1: unexpected symbol near '='"},
     "x",
     "nil"},
    {"ATextOfSeveralLinesIsNamedByItsFirstLine",
     {},
     [](CScriptManager& h) {
       // Only the first line names the chunk, followed by "...", yet the reported line is 2. x is
       // 5 because the first line ran before the call to the missing global.
       h.DoString("x = 5\nnosuch()");
       return std::string();
     },
     "",
     {"Lua error: [string \"x = 5...\"]:2: attempt to call global 'nosuch' (a nil value)"},
     "x",
     "5"},
    {"ACompiledChunkIsRefused",
     {},
     [](CScriptManager& h) {
       // The text begins with the byte that marks a precompiled chunk. The expected row shows that
       // the host loads texts in text-only mode, so nothing runs and x stays nil.
       h.DoString("\x1bLua garbage");
       return std::string();
     },
     "",
     {"Lua error: attempt to load a binary chunk (mode is 't')"},
     "x",
     "nil"},
    {"AnUndefinedGlobalCalledForText",
     {},
     [](CScriptManager&) { return "[" + CallScriptFunction<std::string>("Nowhere") + "]"; },
     "[]",
     {"Lua error: calling Nowhere: attempt to call a nil value"},
     "x",
     "nil"},
    {"AGlobalThatIsNotAFunction",
     {},
     [](CScriptManager& h) {
       h.DoString("NotAFunction = 3");
       // The failed call answers bool's default false, which std::to_string prints as "0". The
       // global itself is untouched and still reads 3.
       return std::to_string(CallScriptFunction<bool>("NotAFunction"));
     },
     "0",
     {"Lua error: calling NotAFunction: attempt to call a number value"},
     "NotAFunction",
     "3"},
    {"ARunTimeErrorInACalledFunction",
     {},
     [](CScriptManager& h) {
       h.DoString("function Fail(n) x = n\n error('bad ' .. n) end");
       // Fail assigns x before raising, so the effect reads 4. The float default 0 prints as
       // "0.000000" through std::to_string.
       return std::to_string(CallScriptFunction<float>("Fail", 4));
     },
     "0.000000",
     {"Lua error: calling Fail: [string \"function Fail(n) x = n...\"]:2: bad 4"},
     "x",
     "4"},
    {"ATableWhereTextIsExpectedIsNotReported",
     {},
     [](CScriptManager& h) {
       h.DoString("function GiveTable() return {} end");
       // A table cannot become text, but the expected row list is empty: a result of the wrong
       // type only makes the call answer its default and is not reported.
       return "[" + CallScriptFunction<std::string>("GiveTable") + "]";
     },
     "[]",
     {},
     "x",
     "nil"},
    {"ANumberWhereABooleanIsExpectedIsNotReported",
     {},
     [](CScriptManager& h) {
       h.DoString("function GiveNumber() return 1 end");
       // A Lua 1 would count as true in a condition, yet the caller gets false ("0") with no row;
       // the result is not coerced.
       return std::to_string(CallScriptFunction<bool>("GiveNumber"));
     },
     "0",
     {},
     "x",
     "nil"},
    {"AnErrorObjectThatIsATable",
     {},
     [](CScriptManager& h) {
       // A top-level table error is reported with Lua's placeholder text, which gives the first
       // row.
       h.DoString("error({code = 1})");
       // The __tostring is error itself, so turning the error object into text raises again. The
       // report still uses the placeholder instead of failing inside the error path.
       h.DoString("function ThrowTable() error(setmetatable({}, {__tostring = error})) end");
       return CallScriptFunction<std::string>("ThrowTable");
     },
     "",
     {"Lua error: (error object is not a string)", "Lua error: calling ThrowTable: (error object is not a string)"},
     "x",
     "nil"},
    {"ANumberAsErrorObjectReadsAsTheNumber",
     {},
     [](CScriptManager& h) {
       // Level 0 keeps Lua from adding a position, and the number itself becomes the message "42".
       h.DoString("function ThrowNumber() error(42, 0) end");
       h.CallFunction("ThrowNumber");
       return std::string();
     },
     "",
     {"Lua error: calling ThrowNumber: 42"},
     "x",
     "nil"},
    // A script's text of a megabyte as the error: the report keeps its
    // first 2000 bytes and says how much it left out.
    {"AnErrorOfAMegabyteIsReportedCut",
     {},
     [](CScriptManager& h) {
       // A 1048576-byte message is cut to its first 2000 bytes, and the tail reports 1048576 -
       // 2000 = 1046576 bytes left out.
       h.DoString("function ThrowHuge() error(string.rep('<', 1048576), 0) end");
       h.CallFunction("ThrowHuge");
       return std::string();
     },
     "",
     {"Lua error: calling ThrowHuge: " + std::string(2000, '<') + " ... (1046576 more bytes left out)"},
     "x",
     "nil"},
};

// LuaTest supplies the state, Host(), Errors() and EvalText, and the parameter interface supplies
// one HostCase per instance.
class HostPathTest : public LuaTest, public testing::WithParamInterface<HostCase> {};

TEST_P(HostPathTest, ReportsExactlyItsErrorsAndAnswersTheDefault) {
  const HostCase& c = GetParam();
  // Files are written before the stack top is recorded, so writing them cannot disturb the level
  // check.
  for (const auto& file : c.files) testsupport::WriteTempFile(file.first, file.second);
  // Every path must leave the Lua stack at this height, whether it succeeds or fails.
  const int top = lua_gettop(State());

  EXPECT_EQ(c.call(*Host()), c.expectedResult);

  std::vector<std::string> expected;
  // The expected rows are expanded here, not in the table, because the test folder is known only
  // at run time.
  for (const std::string& e : c.expectedErrors) expected.push_back(InDir(e));
  EXPECT_EQ(Errors(), expected);
  EXPECT_EQ(EvalText(c.effectExpression), c.expectedEffect);
  EXPECT_EQ(lua_gettop(State()), top);
}

// Each instance takes the case's name, which is why every name in kHostCases must be distinct and
// made only of letters.
INSTANTIATE_TEST_SUITE_P(Paths, HostPathTest, testing::ValuesIn(kHostCases),
                         [](const testing::TestParamInfo<HostCase>& info) { return info.param.name; });

using ScriptHostTest = LuaTest;

TEST_F(ScriptHostTest, ArgumentsOfEachKindReachTheFunctionAndResultsComeBack) {
  // A Timer passed by pointer reaches Lua as userdata whose Clear method exists, so type(t) and
  // type(t.Clear) read "userdata" and "function".
  Timer timer;
  Run("function Describe(s, i, f, b, t) return s .. i .. f .. tostring(b) .. type(t) .. type(t.Clear) end\n"
      "function Half(a, b) return (a + b) / 2 end\n"
      "function IsLong(s) return #s > 3 end");
  // Each argument is concatenated in order: "text", 3, 2.5, "true", "userdata" and "function" give
  // the expected string. 2.5f is exact, so it prints without noise.
  EXPECT_EQ(CallScriptFunction<std::string>("Describe", "text", 3, 2.5f, true, &timer),
            "text32.5trueuserdatafunction");
  // (1.5 + 2.25) / 2 = 1.875, which is exact in binary floating point, so an exact comparison
  // holds.
  EXPECT_EQ(CallScriptFunction<float>("Half", 1.5f, 2.25f), 1.875f);
  // A std::string argument and a string literal both arrive as Lua strings; "long text" has 9
  // bytes, which is more than 3.
  EXPECT_TRUE(CallScriptFunction<bool>("IsLong", std::string("long text")));
  EXPECT_FALSE(CallScriptFunction<bool>("IsLong", "ab"));
  EXPECT_TRUE(Errors().empty());
}

// Only a global that holds a function counts; asking leaves the stack as it
// was, and an __index on the globals that fails is no function either (its
// error is reported once, as for any read of a global).
TEST_F(ScriptHostTest, HasFunctionAnswersOnlyForAGlobalFunction) {
  Run("function Present() end\nNumber = 3\nText = 'Present'\nTable = {}");
  const int top = lua_gettop(State());
  const struct {
    const char* name;
    bool function;
  } cases[] = {{"Present", true}, {"print", true}, {"Number", false}, {"Text", false},
               {"Table", false}, {"Absent", false}, {"", false}};
  // "print" counts because it is a global function from the standard library. Names holding a
  // number, string or table, absent names and the empty name all answer false.
  for (const auto& c : cases) EXPECT_EQ(Host()->HasFunction(c.name), c.function) << c.name;
  // A null name answers false instead of failing.
  EXPECT_FALSE(Host()->HasFunction(nullptr));
  // From here on, every read of a global missing from the table raises through __index.
  Run("setmetatable(_G, {__index = function() error('no such global') end})");
  // Looking up Absent goes through the failing __index. The result is false, and this is the
  // single row expected at the end.
  EXPECT_FALSE(Host()->HasFunction("Absent"));
  // Present sits in the table itself, so __index is never consulted and nothing is reported.
  EXPECT_TRUE(Host()->HasFunction("Present"));
  // The metatable is removed so that Run and EvalText afterwards do not raise on missing globals.
  Run("setmetatable(_G, nil)");
  EXPECT_EQ(lua_gettop(State()), top);
  EXPECT_EQ(Errors().size(), 1u);
}

// A C++ function that scripts call and that calls back into Lua.
float CallBack(const char* name, float value) { return CallScriptFunction<float>(name, value) + 1; }

TEST_F(ScriptHostTest, ACallFromLuaIntoCppMayCallLuaAgain) {
  // CallBack is registered with luabind, so Lua code can call C++ code, which in turn calls back
  // into Lua.
  luabind::module(State())[luabind::def("CallBack", &CallBack)];
  Run("function Inner(v) return v * 10 end\n"
      "function Broken(v) error('inner failure') end\n"
      "function Outer(name) return CallBack(name, 2) + CallBack(name, 3) end");
  const int top = lua_gettop(State());
  // Outer("Inner") adds CallBack("Inner", 2) = 2*10+1 = 21 and CallBack("Inner", 3) = 3*10+1 = 31,
  // giving 52.
  EXPECT_EQ(CallScriptFunction<float>("Outer", "Inner"), 52.0f);
  EXPECT_TRUE(Errors().empty());

  // A failure deep inside is reported once and answered by its default,
  // while the outer call goes on.
  EXPECT_EQ(CallScriptFunction<float>("Outer", "Broken"), 2.0f);
  EXPECT_EQ(Errors(), std::vector<std::string>(
                          2, "Lua error: calling Broken: [string \"function Inner(v) return v * 10 end...\"]:2: inner failure"));
  EXPECT_EQ(lua_gettop(State()), top);
}

TEST_F(ScriptHostTest, TheStackStaysLevelThroughThousandsOfCallsOfEveryKind) {
  // The report still runs for every failure; its rows are not kept here.
  luatest::CloseTestLog();
  // The file fails to compile on every DoFile and LoadFile below.
  const std::string broken = testsupport::WriteTempFile("Broken.lua", "x = = 1");
  // The file's chunk returns three values, which the host must not leave on the stack.
  const std::string results = testsupport::WriteTempFile("Results.lua", "return 1, 2, 3");
  Run("function Fail() error('again') end\n"
      "function Many() return 1, 2, 3 end\n"
      "function GiveTable() return {} end");
  CScriptManager& host = *Host();
  const int top = lua_gettop(State());
  // 2000 rounds of 14 calls each make 28000 calls mixing successes, syntax errors, run-time
  // errors, missing files, extra results and wrong result types. Any leaked slot per call would
  // add up to thousands.
  for (int i = 0; i < 2000; ++i) {
    host.DoString("x = = 1");
    host.DoString("error('run time')");
    host.DoString("return 1, 2, 3");
    host.DoFile(testsupport::TempDir() + "Missing.lua");
    host.DoFile(broken);
    host.DoFile(results);
    host.LoadFile(broken);
    host.LoadFile(results);
    host.CallFunction("Nowhere");
    host.CallFunction("Fail");
    host.CallFunction("Many");
    CallScriptFunction<std::string>("GiveTable");
    // The call passes two extra arguments and gets three results when one float is wanted; neither
    // mismatch may leave anything behind.
    CallScriptFunction<float>("Many", 1, 2);
    CallScriptFunction<bool>("Fail", "a");
  }
  EXPECT_EQ(lua_gettop(State()), top);
  // After all the failures the state must still run code normally.
  EXPECT_EQ(EvalText("1 + 1"), "2");
}

TEST_F(ScriptHostTest, AnObjectSetAsGlobalIsNotOwnedByTheScript) {
  Timer timer;
  // The endless action keeps the timer non-empty until Clear empties it from Lua.
  timer.Add([] {}, 0.0f, "endless", false, 0.0f, IAction::kEndlessLife, false);
  SetScriptGlobal("timer", &timer);
  // The garbage collector runs twice both before and after the script drops its reference. If the
  // userdata owned the timer, collecting it would destroy an object that lives on this test's
  // stack.
  Run("collectgarbage() collectgarbage()\n"
      "timer:Clear()\n"
      "timer = nil\n"
      "collectgarbage() collectgarbage()");
  EXPECT_TRUE(Errors().empty());
  // A count of 0 proves that timer:Clear() reached this same C++ object.
  EXPECT_EQ(timer.GetActionCount(), 0u);
  // Still ours: the collector has not freed it (the sanitizer would see it).
  timer.Add(1.0f, [] {});
  EXPECT_EQ(timer.GetActionCount(), 1u);
}

TEST_F(ScriptHostTest, AGlobalIsAskedAboutItsObjectByAddressAndCanBeCleared) {
  Timer held, other;
  SetScriptGlobal("timer", &held);
  Run("copy = timer  text = 'timer'  number = 3");
  const int top = lua_gettop(State());
  struct Case {
    const char* global;
    const Timer* object;
    bool expected;
  };
  // The test compares the object's address, so the copy matches, another Timer does not, values
  // that are not userdata do not, an absent global does not, and a null object matches nothing.
  for (const Case& c : {Case{"timer", &held, true}, Case{"copy", &held, true}, Case{"timer", &other, false},
                        Case{"text", &held, false}, Case{"number", &held, false}, Case{"absent", &held, false},
                        Case{"timer", nullptr, false}})
    EXPECT_EQ(ScriptGlobalIs(c.global, c.object), c.expected) << c.global;
  // ClearGlobal sets only this name to nil; other globals referring to the same userdata keep it.
  Host()->ClearGlobal("timer");
  EXPECT_EQ(EvalText("timer"), "nil");
  EXPECT_FALSE(ScriptGlobalIs("timer", &held));
  EXPECT_TRUE(ScriptGlobalIs("copy", &held)) << "only the named global is cleared";
  EXPECT_EQ(lua_gettop(State()), top);
  EXPECT_TRUE(Errors().empty());
}

TEST_F(ScriptHostTest, AHoldAnswersWhetherTheGlobalStillHoldsThatVeryValue) {
  Timer held;
  SetScriptGlobal("timer", &held);
  // The hold records the global's current Lua value, not the C++ object, so the comparisons below
  // concern value identity.
  CScriptManager::GlobalHold hold = Host()->HoldGlobal("timer");
  const int top = lua_gettop(State());
  EXPECT_TRUE(Host()->GlobalHolds("timer", hold));
  Run("copy = timer");
  EXPECT_TRUE(Host()->GlobalHolds("copy", hold)) << "the same value under another name";
  // Setting the global again wraps the same Timer in a new userdata value, so the hold no longer
  // matches it.
  SetScriptGlobal("timer", &held);
  EXPECT_FALSE(Host()->GlobalHolds("timer", hold)) << "set anew: another value, though of the same object";
  // The copy still holds the original value, so putting it back restores the match.
  Run("timer = copy");
  EXPECT_TRUE(Host()->GlobalHolds("timer", hold));
  Host()->ClearGlobal("timer");
  EXPECT_FALSE(Host()->GlobalHolds("timer", hold));
  EXPECT_FALSE(Host()->GlobalHolds("absent", hold));
  EXPECT_EQ(lua_gettop(State()), top);
  // After release the hold refers to nothing, so even the global that still has the value answers
  // false.
  Host()->ReleaseHold(hold);
  EXPECT_FALSE(Host()->GlobalHolds("copy", hold)) << "a released hold holds nothing";
  EXPECT_TRUE(Errors().empty());
}

TEST_F(ScriptHostTest, AHoldOfAnEarlierStateHoldsNothing) {
  Run("value = {}");
  CScriptManager::GlobalHold hold = Host()->HoldGlobal("value");
  // FreshScriptState replaces the state, so the hold taken above refers to a state that no longer
  // exists.
  ASSERT_NE(luatest::FreshScriptState(), nullptr);
  Run("value = {}");
  // A new table under the same name is another value in another state, so the old hold answers
  // false.
  EXPECT_FALSE(Host()->GlobalHolds("value", hold));
  Host()->ReleaseHold(hold);  // harmless: the reference belonged to the old state
  // A hold taken on an absent global holds nothing, even after that name is assigned.
  EXPECT_FALSE(Host()->GlobalHolds("value", Host()->HoldGlobal("absent")));
}

TEST_F(ScriptHostTest, ABoundCallNamesAFunctionAndNeverRunsItsTextAsCode) {
  Run("function Ping() pings = (pings or 0) + 1 end");
  // The bound call keeps only the function's name and looks it up each time it runs, so two calls
  // increment pings twice.
  const std::function<void()> ping = BindScriptFunctionCall("Ping");
  ping();
  ping();
  EXPECT_EQ(EvalText("pings"), "2");

  // The text is used as a global's name, not compiled. Looking up the global "ran = true" finds
  // nil, so the code never runs and one row reports the call.
  const std::function<void()> code = BindScriptFunctionCall("ran = true");
  code();
  EXPECT_EQ(EvalText("ran"), "nil");
  EXPECT_EQ(Errors(), std::vector<std::string>{"Lua error: calling ran = true: attempt to call a nil value"});
}

TEST_F(ScriptHostTest, AGlobalTableThatRefusesUnknownNamesIsReportedNotFatal) {
  // The usual guard of scripts against misspelt globals: reading or
  // assigning an undeclared one raises an error.
  Run("function Known() return 'known' end\n"
      "setmetatable(_G, {\n"
      "  __index = function(t, k) error('undefined global ' .. k, 0) end,\n"
      "  __newindex = function(t, k, v) error('undeclared global ' .. k, 0) end})");
  const int top = lua_gettop(State());
  Timer timer;
  // The missing function is looked up through the raising __index, so the error text comes from
  // the script's guard. The call answers "" for text.
  EXPECT_EQ(CallScriptFunction<std::string>("Unknown", 1), "");
  // The same failure by a different route gives a second identical row; both are written.
  Host()->CallFunction("Unknown");
  // Assigning the global goes through __newindex and fails. The row has no "calling" prefix
  // because no function call is involved, and the test continues.
  SetScriptGlobal("timer", &timer);
  // Known is stored in the table itself, so the guard is never consulted and the call returns
  // normally.
  EXPECT_EQ(CallScriptFunction<std::string>("Known"), "known");
  EXPECT_EQ(Errors(), (std::vector<std::string>{"Lua error: calling Unknown: undefined global Unknown",
                                                "Lua error: calling Unknown: undefined global Unknown",
                                                "Lua error: undeclared global timer"}));
  EXPECT_EQ(lua_gettop(State()), top);
}

// The console hook fills these and each test reads them back; they are cleared before each use.
std::vector<std::string> g_consoleMessages;
size_t g_rowsWhenConsoleCalled = 0;

void RecordingConsole(const std::string& message) {
  g_consoleMessages.push_back(message);
  // The count of Error rows at the moment the console is called shows whether the row was written
  // before or after the console step.
  g_rowsWhenConsoleCalled = luatest::LogTexts("Error").size();
}

// A console step that throws is used to check that the host absorbs the exception and still writes
// the row.
void ThrowingConsole(const std::string&) { throw std::runtime_error("console failed"); }

TEST_F(ScriptHostTest, TheConsoleStepComesBeforeTheErrorRow) {
  g_consoleMessages.clear();
  SetScriptConsoleHook(&RecordingConsole);
  Host()->CallFunction("Nowhere");
  Run("error('from a text')");
  SetScriptConsoleHook(nullptr);
  EXPECT_EQ(g_consoleMessages,
            (std::vector<std::string>{"calling Nowhere: attempt to call a nil value",
                                      "[string \"error('from a text')\"]:1: from a text"}));
  // The value comes from the second report, when only the first report's row existed. A value of 1
  // therefore means each console step runs before its own row is written.
  EXPECT_EQ(g_rowsWhenConsoleCalled, 1u);
  EXPECT_EQ(Errors().size(), 2u);
}

TEST_F(ScriptHostTest, AFailingConsoleStepNeitherEscapesNorLosesTheRow) {
  SetScriptConsoleHook(&ThrowingConsole);
  Run("function Fail() error('x') end");
  // The exception from the console must not escape the call, and the caller still receives the
  // default "".
  EXPECT_EQ(CallScriptFunction<std::string>("Fail"), "");
  Run("error('y')");
  SetScriptConsoleHook(nullptr);
  // Both rows are present despite the throwing console, one from a call and one from a text run.
  EXPECT_EQ(Errors(), (std::vector<std::string>{"Lua error: calling Fail: [string \"function Fail() error('x') end\"]:1: x",
                                                "Lua error: [string \"error('y')\"]:1: y"}));
}

// ---------------------------------------------------------------------------
// Errors repeated frame after frame: the frames in which each call fails
// decide the rows.

struct RepeatCase {
  const char* name;
  // Before each frame's calls, the test calls CScriptManager::NextFrame once.
  std::vector<std::vector<const char*>> frames;  // the functions called in each frame, in order
  bool shutDownAfter;                            // the program ends after the last frame
  // A row reads "Lua error: " followed by the message when written in full, or "Lua error repeated
  // N more times in consecutive frames: " followed by the message when counted.
  std::vector<std::string> expectedErrors;
};
void PrintTo(const RepeatCase& c, std::ostream* out) { *out << c.name; }

// This is the message for calling the missing global, without the prefix, so the cases can build
// both row forms from it.
const char kMissing[] = "calling Missing: attempt to call a nil value";

// In the first case, frames 1-4 fail: frame 1 writes the row, and frames 2-4 add 3 to the count.
// The count row appears only at the NextFrame after a whole frame passed without the failure. That
// is why one clean frame at the end writes nothing, and why separate single failures are each
// written with no count row.
const RepeatCase kRepeatCases[] = {
    {"AFailureInEveryFrameIsWrittenOnceAndCountedWhenAFramePassesWithoutIt",
     {{"Missing"}, {"Missing"}, {"Missing"}, {"Missing"}, {}, {}},
     false,
     {std::string("Lua error: ") + kMissing,
      std::string("Lua error repeated 3 more times in consecutive frames: ") + kMissing}},
    {"ARunStillGoingWhenTheProgramEndsIsCountedThen",
     {{"Missing"}, {"Missing"}, {"Missing"}},
     true,
     {std::string("Lua error: ") + kMissing,
      std::string("Lua error repeated 2 more times in consecutive frames: ") + kMissing}},
    {"AFrameWithoutItIsNotCountedYet",
     {{"Missing"}, {"Missing"}, {}},
     false,
     {std::string("Lua error: ") + kMissing}},
    {"FailuresInFramesApartAreEachWritten",
     {{"Missing"}, {}, {"Missing"}, {}, {"Missing"}, {}, {}},
     false,
     {3, std::string("Lua error: ") + kMissing}},
    {"TwiceInItsFirstFrameIsWrittenTwiceThenCounted",
     {{"Missing", "Missing"}, {"Missing", "Missing"}, {}, {}},
     false,
     {std::string("Lua error: ") + kMissing, std::string("Lua error: ") + kMissing,
      std::string("Lua error repeated 2 more times in consecutive frames: ") + kMissing}},
    {"TwoCallsFailingInEveryFrameAreCountedApart",
     {{"Missing", "Fails"}, {"Missing", "Fails"}, {"Missing", "Fails"}, {}, {}},
     false,
     {std::string("Lua error: ") + kMissing, "Lua error: calling Fails: again",
      "Lua error repeated 2 more times in consecutive frames: calling Fails: again",
      std::string("Lua error repeated 2 more times in consecutive frames: ") + kMissing}},
    {"AMessageThatChangesIsWrittenEveryFrame",
     {{"Counts"}, {"Counts"}, {"Counts"}, {}, {}},
     false,
     {"Lua error: calling Counts: call 1", "Lua error: calling Counts: call 2", "Lua error: calling Counts: call 3"}},
};

class RepeatedErrorTest : public LuaTest, public testing::WithParamInterface<RepeatCase> {};

TEST_P(RepeatedErrorTest, WritesTheFirstReportAndThenTheCount) {
  const RepeatCase& c = GetParam();
  // Fails raises the same message every time, while Counts includes a running number, so each
  // Counts message differs from the last.
  Run("function Fails() error('again', 0) end\n"
      "function Counts() calls = (calls or 0) + 1 error('call ' .. calls, 0) end");
  g_consoleMessages.clear();
  SetScriptConsoleHook(&RecordingConsole);
  for (const std::vector<const char*>& calls : c.frames) {
    // Calling NextFrame before the calls starts the frame; a clean last frame is therefore closed
    // only by a later NextFrame or by Shutdown.
    CScriptManager::NextFrame();
    for (const char* name : calls) Host()->CallFunction(name);
  }
  // Shutdown writes the count of a run that is still open when the program ends.
  if (c.shutDownAfter) CScriptManager::Shutdown();
  SetScriptConsoleHook(nullptr);
  EXPECT_EQ(Errors(), c.expectedErrors);
  // The console shows each report that is written, not the repeats.
  size_t written = 0;
  // rfind with position 0 tests for a prefix. Count rows begin "Lua error repeated", not "Lua
  // error: ", so only rows written in full are counted.
  for (const std::string& row : c.expectedErrors) written += row.rfind("Lua error: ", 0) == 0;
  EXPECT_EQ(g_consoleMessages.size(), written);
}

INSTANTIATE_TEST_SUITE_P(Frames, RepeatedErrorTest, testing::ValuesIn(kRepeatCases),
                         [](const testing::TestParamInfo<RepeatCase>& info) { return info.param.name; });

// Runs a text through the host, as program code called by a script may.
void HostDoString(const std::string& text) { CScriptManager::GetInstance()->DoString(text); }

TEST_F(ScriptHostTest, AFileOrTextRunWithinACallIsNotReportedAsTheCall) {
  // HostDoString is registered, so Lua can make the host run a text while a call is in progress.
  luabind::module(State())[luabind::def("HostDoString", &HostDoString)];
  // The inner text's error must be reported as a text error, and the outer error as the RunsText
  // call's error, with neither attributed to the other.
  Run("function RunsText() HostDoString('error(\"in the text\", 0)') error('after the text', 0) end");
  Host()->CallFunction("RunsText");
  EXPECT_EQ(Errors(), (std::vector<std::string>{"Lua error: in the text", "Lua error: calling RunsText: after the text"}));
}

TEST_F(ScriptHostTest, TheStateHasTheStandardLibrariesButNotWhatLuaFivePointTwoDropped) {
  const struct {
    const char* expression;
    const char* type;
  } cases[] = {
      {"print", "function"},        {"coroutine.wrap", "function"}, {"table.insert", "function"},
      {"io.open", "function"},      {"os.time", "function"},        {"string.format", "function"},
      {"math.floor", "function"},   {"debug.traceback", "function"}, {"package.loaded", "table"},
      {"bit32", "nil"},             {"setfenv", "nil"},             {"table.getn", "nil"},
      {"arg", "nil"},
  };
  // Each expression's type is read in the state. Standard library functions and package.loaded
  // must exist, and the names listed as "nil" must be absent.
  for (const auto& c : cases) EXPECT_EQ(EvalText("type(" + std::string(c.expression) + ")"), c.type) << c.expression;
}

TEST_F(ScriptHostTest, EveryCallIsTimedUnderOneZoneName) {
  Run("function Nothing() end");
  Host()->CallFunction("Nothing");
  CallScriptFunction<float>("Nothing", 1, 2);
  bool found = false;
  CProfilerZone* zone = GetProfiler().FirstZone();
  for (uint32_t seen = 1; zone && seen < GetProfiler().ZoneCount(); ++seen, zone = zone->next)
    found = found || std::string(zone->name) == "CScriptManager::CallFunction";
  EXPECT_TRUE(found);
}

TEST_F(ScriptHostTest, AResetStateForgetsEverythingAndAnEndedHostDoesNothing) {
  Run("kept = 1");
  // ResetState replaces the state, dropping every global the scripts set.
  CScriptManager::ResetState();
  EXPECT_EQ(EvalText("kept"), "nil");
  EXPECT_EQ(EvalText("type(Timer)"), "nil");  // the registrations are not run again by a reset

  // After Shutdown the host has no state, and State() returns null.
  CScriptManager::Shutdown();
  EXPECT_EQ(State(), nullptr);
  // Every entry point below, from texts and files to calls, globals and bound calls, must do
  // nothing, write no row and answer its default.
  Host()->DoString("error('never runs')");
  Host()->DoFile("data/Scripts/Demo.lua");
  Host()->CallFunction("Anything");
  EXPECT_EQ(CallScriptFunction<std::string>("Anything", 1), "");
  Timer timer;
  SetScriptGlobal("timer", &timer);
  BindScriptFunctionCall("Anything")();
  EXPECT_TRUE(Errors().empty());
}

}  // namespace
