// The script host: the one Lua state of the process and the only road from
// the program into Lua. Files and texts are run, globals set and global
// functions called through it; a failing script is reported (developer
// console, then an Error row "Lua error: ..." in the HTML log) and the
// program goes on.
//
// Every entry into Lua records the stack top and restores it on every path,
// so neither error messages nor results pile up on the stack.
#pragma once
#include <exception>
#include <functional>
#include <string>
#include <type_traits>

#include <luabind/luabind.hpp>

#include "framework/base/Profiler.h"
#include "framework/script/ScriptGlobalHold.h"

// Restores the stack top it found when it goes out of scope.
class CLuaStackGuard {
 public:
  explicit CLuaStackGuard(lua_State* state) : m_state(state), m_top(state ? lua_gettop(state) : 0) {}
  ~CLuaStackGuard() {
    if (m_state) lua_settop(m_state, m_top);
  }
  CLuaStackGuard(const CLuaStackGuard&) = delete;
  CLuaStackGuard& operator=(const CLuaStackGuard&) = delete;

 private:
  lua_State* m_state;
  int m_top;
};

class CScriptManager {
 public:
  // The instance, made (with its state) on first use.
  static CScriptManager* GetInstance();

  // Ends the script host for good: the state is closed and every later
  // operation does nothing (calls answer their default). The program calls
  // it after the singletons whose timers hold script callbacks are gone.
  static void Shutdown();

  // For tests: closes the state and opens a new one the same way, so the
  // next registrations start from nothing.
  static void ResetState();

  // The owned state; null after Shutdown.
  lua_State* GetLuaState() const { return m_state; }

  // Compiles the file (read through the path resolver) and runs it; its
  // chunk is named "@" + path as given. On failure: the error report.
  void DoFile(const std::string& path);
  // Compiles and runs the text; its chunk is named by the text itself.
  void DoString(const std::string& source);
  // Compiles the file without running it; on failure: the error report.
  void LoadFile(const std::string& path);

  // Calls the global function `name` without arguments. A run-time error
  // or a global that is not a function is reported.
  void CallFunction(const char* name);

  // Calls the global function `name` with the arguments (texts, numbers,
  // booleans, pointers to registered classes) and converts its first result
  // to R (void, bool, float, std::string...). On any failure R's default
  // value; a result of the wrong type is not reported.
  template <class R, class... Args>
  R CallFunction(const char* name, const Args&... args);

  // Sets the global `name` to the object as an object of its registered
  // class. The script does not own it.
  template <class T>
  void SetGlobal(const char* name, T* object);

  // Whether the global `name` holds that object, compared by address as an
  // object of T's registered class. The object itself is never touched, so
  // an object in the middle of its destruction may be asked about.
  template <class T>
  bool GlobalIs(const char* name, const T* object);

  // Sets the global `name` to nil.
  void ClearGlobal(const char* name);

  // A hold on the value the global `name` has now (kept alive in the
  // registry), to ask later whether the global still holds that very value.
  // The values are compared raw: nothing of an object is read, so a holder
  // in the middle of its destruction may ask. A hold outlives a reset of the
  // state harmlessly: it then holds nothing.
  using GlobalHold = ScriptGlobalHold;
  GlobalHold HoldGlobal(const char* name);
  bool GlobalHolds(const char* name, const GlobalHold& hold);
  // Lets the value go; the hold then holds nothing.
  void ReleaseHold(GlobalHold& hold);

  // Writes the Error row "Lua error: " + the value at the top of the stack.
  void LogLuaError();

  // The error report for the message at the top of the stack: the console
  // step, then the Error row. Never throws.
  void ReportError();

  // The value at `index` as the text of an error message: strings and
  // numbers as Lua shows them, anything else "(error object is not a
  // string)". The stack is left as it is.
  static std::string ErrorText(lua_State* state, int index);

  CScriptManager(const CScriptManager&) = delete;
  CScriptManager& operator=(const CScriptManager&) = delete;

 private:
  CScriptManager();
  // Never run: the instance lives to process exit, its state closed by
  // Shutdown (also the exit handler).
  ~CScriptManager();

  void Open();
  void Close();
  // Runs the chunk on the top of the stack in protected mode; reports.
  void RunLoadedChunk();
  // Reports an exception that is neither of luabind's call errors.
  void ReportException(const std::exception& e);
  // Pushes the global `name`. The global table may have metamethods (a
  // script that guards against undefined globals), so the look-up runs in
  // protected mode; a failing one is reported and answers false.
  bool PushGlobal(const char* name);
  // Pops the value on the top of the stack into the global `name`, in
  // protected mode like PushGlobal.
  void SetGlobalFromTop(const char* name);

  lua_State* m_state = nullptr;
  unsigned m_stateNumber = 0;  // counts the states opened, for GlobalHold
};

// The console step of the error report: the developer console installs a
// function that shows the message (made visible and activated). Until one is
// installed, errors reach only the HTML log. Null removes the hook.
using ScriptConsoleHook = void (*)(const std::string& message);
void SetScriptConsoleHook(ScriptConsoleHook hook);

// A callback that calls the global Lua function `functionName` without
// arguments through the script host. The text names a function; it is
// never run as code.
std::function<void()> BindScriptFunctionCall(const std::string& functionName);

// The message handler of every call made through luabind: reports the
// message and returns it unchanged. Lets no C++ exception out.
extern "C" int LuaErrorCallback(lua_State* state);

template <class R, class... Args>
R CScriptManager::CallFunction(const char* name, const Args&... args) {
  KES_PROFILE_ZONE("CScriptManager::CallFunction");
  if (!m_state) return R();
  CLuaStackGuard guard(m_state);
  try {
    if (!PushGlobal(name)) return R();
    const luabind::object function(luabind::from_stack(m_state, -1));
    if constexpr (std::is_void_v<R>) {
      // The call runs as the proxy goes away, which may throw.
      luabind::call_function<void>(function, args...);
      return;
    } else {
      return luabind::call_function<R>(function, args...);
    }
  } catch (const luabind::error&) {
    // Already reported by the message handler.
  } catch (const luabind::cast_failed&) {
    // A result of the wrong type: the default value, no report.
  } catch (const std::exception& e) {
    ReportException(e);
  }
  return R();
}

template <class T>
void CScriptManager::SetGlobal(const char* name, T* object) {
  if (!m_state || !name) return;
  CLuaStackGuard guard(m_state);
  try {
    luabind::object(m_state, object).push(m_state);
    SetGlobalFromTop(name);
  } catch (const std::exception& e) {
    ReportException(e);
  }
}

template <class T>
bool CScriptManager::GlobalIs(const char* name, const T* object) {
  if (!m_state || !name || !object) return false;
  CLuaStackGuard guard(m_state);
  try {
    if (!PushGlobal(name)) return false;
    const luabind::object value(luabind::from_stack(m_state, -1));
    const auto held = luabind::object_cast_nothrow<T*>(value);
    return held && *held == object;
  } catch (const std::exception& e) {
    ReportException(e);
  }
  return false;
}
