#include "framework/script/ScriptManager.h"

#include <lua.hpp>

#include <cstdlib>

#include "base/HtmlLog.h"
#include "framework/script/ScriptCalls.h"
#include "platform/Files.h"

namespace {

CScriptManager* g_instance = nullptr;
ScriptConsoleHook g_consoleHook = nullptr;

const char kNotAString[] = "(error object is not a string)";

// The most bytes of an error's text that a report keeps.
constexpr size_t kMaxErrorText = CHtmlLog::kMaxRowText / 2;

// The report for the message at the top of `state`: the console step, then
// the Error row. Runs inside Lua's message handler too, so nothing escapes.
void ReportErrorOn(lua_State* state) noexcept {
  std::string message;
  try {
    message = CScriptManager::ErrorText(state, -1);
  } catch (...) {
    return;  // no memory even for the message: nothing can be reported
  }
  if (g_instance) {
    g_instance->ReportMessage(message);
    return;
  }
  try {
    if (g_consoleHook) g_consoleHook(message);
  } catch (...) {
  }
  try {
    CHtmlLog::GetInstance()->Error("Lua error: " + message);
  } catch (...) {
  }
}

// The file's text as Lua's own loader would compile it: a UTF-8 byte-order
// mark is skipped, and a first line starting with '#' is read as an empty
// line (so line numbers stay right).
std::string ChunkTextOfFile(const std::string& data) {
  size_t start = 0;
  if (data.compare(0, 3, "\xEF\xBB\xBF") == 0) start = 3;
  if (start < data.size() && data[start] == '#') {
    const size_t lineEnd = data.find('\n', start);
    return lineEnd == std::string::npos ? std::string() : data.substr(lineEnd);
  }
  return data.substr(start);
}

// Pushes the compiled file, or its error message; answers whether it
// compiled. Only text chunks are accepted: Lua does not verify compiled
// chunks, and a damaged one could take the process down.
bool LoadFileChunk(lua_State* state, const std::string& path) {
  std::string data;
  if (!plat::ReadWholeFile(path, data)) {
    lua_pushstring(state, ("cannot open " + path).c_str());
    return false;
  }
  const std::string text = ChunkTextOfFile(data);
  const std::string chunkName = "@" + path;
  return luaL_loadbufferx(state, text.data(), text.size(), chunkName.c_str(), "t") == LUA_OK;
}

// Protected halves of PushGlobal and SetGlobalFromTop: the name is the
// first argument (and the value the second).
int GetGlobalOf(lua_State* state) {
  lua_getglobal(state, lua_tostring(state, 1));
  return 1;
}

int SetGlobalOf(lua_State* state) {
  lua_settop(state, 2);
  lua_setglobal(state, lua_tostring(state, 1));
  return 0;
}

void DestroyAtExit() { CScriptManager::Shutdown(); }

}  // namespace

CLuaStackGuard::CLuaStackGuard(lua_State* state) : m_state(state), m_top(state ? lua_gettop(state) : 0) {}

CLuaStackGuard::~CLuaStackGuard() {
  if (m_state) lua_settop(m_state, m_top);
}

CScriptManager* CScriptManager::GetInstance() {
  if (!g_instance) {
    g_instance = new CScriptManager();
    std::atexit(DestroyAtExit);
  }
  return g_instance;
}

CScriptManager::CScriptManager() { Open(); }

CScriptManager::~CScriptManager() { Close(); }

void CScriptManager::Shutdown() {
  // The instance stays (with no state), so a late caller finds it inert.
  if (!g_instance) return;
  g_instance->EndRepeatRuns(true);
  g_instance->Close();
}

void CScriptManager::ResetState() {
  CScriptManager* host = GetInstance();
  host->Close();
  host->m_recentErrors.clear();
  host->Open();
}

void CScriptManager::NextFrame() {
  if (!g_instance) return;
  ++g_instance->m_frame;
  g_instance->EndRepeatRuns(false);
}

CScriptManager::CallScope::CallScope(const char* name) {
  if (g_instance) g_instance->m_calls.emplace_back(name ? name : "");
}

CScriptManager::CallScope::~CallScope() {
  if (g_instance && !g_instance->m_calls.empty()) g_instance->m_calls.pop_back();
}

void CScriptManager::Open() {
  // The auxiliary library's state: its panic function prints the message
  // of an unprotected error to the standard error stream.
  m_state = luaL_newstate();
  if (!m_state) return;
  ++m_stateNumber;
  // The standard libraries as globals. The coroutine library belongs to the
  // base library in the Lua the content was written for, so it is opened
  // too; bit32 is not.
  static const luaL_Reg kLibraries[] = {
      {"_G", luaopen_base},          {LUA_LOADLIBNAME, luaopen_package}, {LUA_COLIBNAME, luaopen_coroutine},
      {LUA_TABLIBNAME, luaopen_table}, {LUA_IOLIBNAME, luaopen_io},       {LUA_OSLIBNAME, luaopen_os},
      {LUA_STRLIBNAME, luaopen_string}, {LUA_MATHLIBNAME, luaopen_math},   {LUA_DBLIBNAME, luaopen_debug},
  };
  for (const luaL_Reg& library : kLibraries) {
    luaL_requiref(m_state, library.name, library.func, 1);
    lua_pop(m_state, 1);
  }
  luabind::open(m_state);
  luabind::set_pcall_callback(&LuaErrorCallback);
}

void CScriptManager::Close() {
  if (m_state) lua_close(m_state);
  m_state = nullptr;
}

bool CScriptManager::RunLoadedChunk() {
  if (lua_pcall(m_state, 0, LUA_MULTRET, 0) == LUA_OK) return true;
  ReportError();
  return false;
}

bool CScriptManager::DoFile(const std::string& path) {
  if (!m_state) return false;
  CallScope scope(nullptr);
  CLuaStackGuard guard(m_state);
  if (LoadFileChunk(m_state, path)) return RunLoadedChunk();
  ReportError();
  return false;
}

void CScriptManager::DoString(const std::string& source) {
  if (!m_state) return;
  CallScope scope(nullptr);
  CLuaStackGuard guard(m_state);
  if (luaL_loadbufferx(m_state, source.data(), source.size(), source.c_str(), "t") == LUA_OK)
    RunLoadedChunk();
  else
    ReportError();
}

void CScriptManager::LoadFile(const std::string& path) {
  if (!m_state) return;
  CallScope scope(nullptr);
  CLuaStackGuard guard(m_state);
  if (!LoadFileChunk(m_state, path)) ReportError();
}

// The instance is the only one, so the glue templates (which work on the
// instance) work on this host.
void CScriptManager::CallFunction(const char* name) { CallScriptFunction<void>(name); }

void CScriptManager::CallFunction(const char* name, float number) { CallScriptFunction<void>(name, number); }

void CScriptManager::CallFunction(const char* name, const std::string& text) {
  CallScriptFunction<void>(name, text);
}

std::string CScriptManager::CallFunctionForText(const char* name, const std::string& text) {
  return CallScriptFunction<std::string>(name, text);
}

bool CScriptManager::PushGlobal(const char* name) {
  if (!name) return false;
  // A global that is there is read raw, which no metamethod can fail; only
  // an absent one needs the global table's __index, in protected mode.
  lua_rawgeti(m_state, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
  lua_pushstring(m_state, name);
  lua_rawget(m_state, -2);
  const bool found = !lua_isnil(m_state, -1);
  const bool guarded = !found && lua_getmetatable(m_state, -2);
  if (!guarded) {
    lua_remove(m_state, -2);
    return true;
  }
  lua_pop(m_state, 3);
  lua_pushcfunction(m_state, &GetGlobalOf);
  lua_pushstring(m_state, name);
  if (lua_pcall(m_state, 1, 1, 0) == LUA_OK) return true;
  ReportError();
  return false;
}

bool CScriptManager::HasFunction(const char* name) {
  if (!m_state || !name) return false;
  CLuaStackGuard guard(m_state);
  return PushGlobal(name) && lua_isfunction(m_state, -1);
}

void CScriptManager::ClearGlobal(const char* name) {
  if (!m_state || !name) return;
  CLuaStackGuard guard(m_state);
  lua_pushnil(m_state);
  SetGlobalFromTop(name);
}

CScriptManager::GlobalHold CScriptManager::HoldGlobal(const char* name) {
  GlobalHold hold;
  if (!m_state || !name) return hold;
  CLuaStackGuard guard(m_state);
  if (!PushGlobal(name)) return hold;
  hold.ref = luaL_ref(m_state, LUA_REGISTRYINDEX);
  if (hold.ref != LUA_NOREF && hold.ref != LUA_REFNIL) hold.state = m_stateNumber;
  return hold;
}

bool CScriptManager::GlobalHolds(const char* name, const GlobalHold& hold) {
  if (!m_state || !name || hold.state != m_stateNumber) return false;
  CLuaStackGuard guard(m_state);
  if (!PushGlobal(name)) return false;
  lua_rawgeti(m_state, LUA_REGISTRYINDEX, hold.ref);
  return lua_rawequal(m_state, -1, -2) != 0;
}

void CScriptManager::ReleaseHold(GlobalHold& hold) {
  if (m_state && hold.state == m_stateNumber) luaL_unref(m_state, LUA_REGISTRYINDEX, hold.ref);
  hold = GlobalHold();
}

CScriptManager::GlobalHold CScriptManager::HoldValue(lua_State* state, int index) {
  GlobalHold hold;
  if (!m_state || !state) return hold;
  lua_pushvalue(state, index);
  hold.ref = luaL_ref(state, LUA_REGISTRYINDEX);
  if (hold.ref != LUA_NOREF && hold.ref != LUA_REFNIL) hold.state = m_stateNumber;
  return hold;
}

void CScriptManager::CallHeld(const GlobalHold& hold, const char* name) {
  if (!m_state || hold.state != m_stateNumber) return;
  CallScope scope(name);
  CLuaStackGuard guard(m_state);
  lua_rawgeti(m_state, LUA_REGISTRYINDEX, hold.ref);
  if (lua_pcall(m_state, 0, 0, 0) != LUA_OK) ReportError();
}

void CScriptManager::SetGlobalFromTop(const char* name) {
  lua_pushcfunction(m_state, &SetGlobalOf);
  lua_insert(m_state, -2);
  lua_pushstring(m_state, name);
  lua_insert(m_state, -2);
  if (lua_pcall(m_state, 2, 0, 0) != LUA_OK) ReportError();
}

void CScriptManager::LogLuaError() {
  if (!m_state) return;
  try {
    CHtmlLog::GetInstance()->Error("Lua error: " + ErrorText(m_state, -1));
  } catch (...) {
  }
}

void CScriptManager::ReportError() {
  if (m_state) ReportErrorOn(m_state);
}

void CScriptManager::ReportMessage(const std::string& message) noexcept {
  std::string report;
  try {
    const std::string call = m_calls.empty() ? std::string() : m_calls.back();
    report = call.empty() ? message : "calling " + call + ": " + message;
    if (CountRepeat(report)) return;
  } catch (...) {
    return;  // no memory for the report
  }
  try {
    if (g_consoleHook) g_consoleHook(report);
  } catch (...) {
    // A console that fails must not keep the error from the log.
  }
  try {
    CHtmlLog::GetInstance()->Error("Lua error: " + report);
  } catch (...) {
  }
}

bool CScriptManager::CountRepeat(const std::string& report) {
  const auto found = m_recentErrors.find(report);
  if (found == m_recentErrors.end()) {
    m_recentErrors[report].lastFrame = m_frame;
    return false;
  }
  RecentError& recent = found->second;
  // Made again in the frame it was first made in: a report of its own (a
  // frame's repeats are not counted until the run spans two frames).
  if (recent.lastFrame == m_frame && recent.repeats == 0) return false;
  recent.lastFrame = m_frame;
  ++recent.repeats;
  return true;
}

void CScriptManager::EndRepeatRuns(bool all) {
  for (auto it = m_recentErrors.begin(); it != m_recentErrors.end();) {
    // A run goes on while it was made in the frame before (or this one).
    if (!all && it->second.lastFrame + 1 >= m_frame) {
      ++it;
      continue;
    }
    if (it->second.repeats > 0) {
      try {
        CHtmlLog::GetInstance()->Error("Lua error repeated " + std::to_string(it->second.repeats) +
                                       " more times in consecutive frames: " + it->first);
      } catch (...) {
      }
    }
    it = m_recentErrors.erase(it);
  }
}

void CScriptManager::ReportException(const std::exception& e) {
  if (!m_state) return;
  CLuaStackGuard guard(m_state);
  lua_pushstring(m_state, e.what());
  ReportError();
}

std::string CScriptManager::ErrorText(lua_State* state, int index) {
  const int type = lua_type(state, index);
  if (type != LUA_TSTRING && type != LUA_TNUMBER) return kNotAString;
  // A number is turned into text on a copy, so the value itself stays.
  lua_pushvalue(state, index);
  size_t length = 0;
  const char* text = lua_tolstring(state, -1, &length);
  std::string message = CHtmlLog::CutText(text, length, kMaxErrorText);
  lua_pop(state, 1);
  return message;
}

void SetScriptConsoleHook(ScriptConsoleHook hook) { g_consoleHook = hook; }

std::function<void()> BindScriptFunctionCall(const std::string& functionName) {
  return [functionName]() { CScriptManager::GetInstance()->CallFunction(functionName.c_str()); };
}

extern "C" int LuaErrorCallback(lua_State* state) {
  ReportErrorOn(state);
  // The message goes back unchanged as the protected call's error value.
  return 1;
}
