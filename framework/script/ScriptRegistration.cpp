/*
 * Runs the registration table on the script host's state, and lets a group register at most once
 * per state through a mark in that state's registry. A routine that fails or throws does not stop
 * the rows after it.
 */
#include "framework/script/ScriptRegistration.h"

#include <lua.hpp>

#include <exception>
#include <string>

#include "base/HtmlLog.h"
#include "framework/script/ScriptManager.h"

namespace {

// A table of zero or one row ascends, and equal steps pass.
bool StepsAscend(const std::vector<ScriptRegistration>& table) {
  for (size_t i = 1; i < table.size(); ++i)
    if (table[i].step < table[i - 1].step) return false;
  return true;
}

}  // namespace

bool RunScriptRegistrations(const std::vector<ScriptRegistration>& table) {
  // The script host comes first: every routine registers into its state.
  lua_State* state = CScriptManager::GetInstance()->GetLuaState();
  if (!StepsAscend(table)) {
    CHtmlLog::GetInstance()->Error("RunScriptRegistrations : the steps of the table do not ascend");
    return false;
  }
  if (!state) return false;
  bool allDone = true;
  for (const ScriptRegistration& row : table) {
    bool done = false;
    // A throwing routine counts as not done and its message is logged.
    try {
      done = row.routine(state);
    } catch (const std::exception& e) {
      CHtmlLog::GetInstance()->Error("RunScriptRegistrations : " + std::string(row.name) + " : " + e.what());
    }
    allDone = allDone && done;
  }
  return allDone;
}

bool RegisterOncePerState(lua_State* state, const char* key, ScriptRegistrationRoutine routine) {
  const std::string mark = std::string("registered:") + key;
  lua_getfield(state, LUA_REGISTRYINDEX, mark.c_str());
  const bool alreadyRun = lua_toboolean(state, -1);
  lua_pop(state, 1);
  if (alreadyRun) return true;
  // The mark is set before the routine runs, so a routine that fails is not run again on this
  // state.
  lua_pushboolean(state, 1);
  lua_setfield(state, LUA_REGISTRYINDEX, mark.c_str());
  return routine(state);
}
