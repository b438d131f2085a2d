// A fixture for script tests: the script host on a fresh Lua state with the
// same registrations as the program (the registration table, and the later
// waves when a test asks for them), an HTML log in the test's own folder,
// and helpers that run Lua text and read back the log's rows.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/script/ScriptManager.h"

struct lua_State;

namespace luatest {

// A later registration wave (the game manager's, the application's): it
// registers into the state and answers true.
using ScriptWave = bool (*)(lua_State*);

// Gives the script host a fresh state, runs the program's registration
// table on it, then each wave in order. Answers the state (null when a
// registration failed).
lua_State* FreshScriptState(const std::vector<ScriptWave>& laterWaves = {});

// Points the HTML log at TempDir() + "Log.html" (fixed computer texts, so
// no system query runs) and starts it; answers the path.
std::string OpenTestLog();
// Points the HTML log nowhere (rows are dropped).
void CloseTestLog();

// One row of an HTML log: its level ("Info", "Debug", "Error", "Warning")
// and its text as logged (character references undone).
struct LogRow {
  std::string level;
  std::string text;
};
// Every row of the log file at `path`, in order.
std::vector<LogRow> ReadLogRows(const std::string& path);
// The rows of a piece of the HTML log made of whole rows.
std::vector<LogRow> ParseLogRows(const std::string& html);
// The texts of the rows of one level in the current HTML log, in order.
std::vector<std::string> LogTexts(const std::string& level);

// Runs Lua text through the script host (CScriptManager::DoString), so a
// failure is reported as the program reports it.
void RunLua(const std::string& code);
// Evaluates a Lua expression without the host's error report: answers
// tostring(value), or "error: " + the message when it fails.
std::string Eval(const std::string& expression);

// The fixture: log and fresh state in SetUp; the state is closed in
// TearDown. A test that needs the later waves overrides LaterWaves.
class LuaTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  virtual std::vector<ScriptWave> LaterWaves() const { return {}; }

  CScriptManager* Host() const { return CScriptManager::GetInstance(); }
  lua_State* State() const { return Host()->GetLuaState(); }
  void Run(const std::string& code) { RunLua(code); }
  std::string EvalText(const std::string& expression) { return Eval(expression); }
  std::vector<std::string> Errors() const { return LogTexts("Error"); }
  std::vector<std::string> Warnings() const { return LogTexts("Warning"); }
  std::vector<std::string> Infos() const { return LogTexts("Info"); }
};

}  // namespace luatest
