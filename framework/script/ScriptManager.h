// The script host: the one Lua state of the process and the only road from
// the program into Lua. Files and texts are run, globals set and global
// functions called through it; a failing script is reported (developer
// console, then an Error row "Lua error: ..." in the HTML log) and the
// program goes on. A call by name is named in its report ("Lua error:
// calling OnUpdate: ..."). The same report in consecutive frames is made
// once: the run is counted, and when a frame passes without it (or at
// Shutdown) one more Error row gives the count.
//
// Every entry into Lua records the stack top and restores it on every path,
// so neither error messages nor results pile up on the stack.
//
// This header includes neither Lua nor luabind, so the program's logic
// compiles without them: it calls script functions by name through the
// typed calls below. The luabind templates (calls with any arguments and
// results, globals set to objects of registered classes) are in
// ScriptCalls.h, which only script glue includes.
#pragma once
#include <exception>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "framework/script/ScriptGlobalHold.h"

struct lua_State;

// Restores the stack top it found when it goes out of scope.
class CLuaStackGuard {
 public:
  explicit CLuaStackGuard(lua_State* state);
  ~CLuaStackGuard();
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
  // next registrations start from nothing. Runs of repeated errors are
  // forgotten without a row.
  static void ResetState();

  // The program calls it at the start of every frame. A run of repeated
  // errors that did not come again in the frame before ends: when it
  // repeated, the Error row "Lua error repeated <n> more times in
  // consecutive frames: <the report>" is written. Does nothing before the
  // host exists.
  static void NextFrame();

  // The owned state; null after Shutdown.
  lua_State* GetLuaState() const { return m_state; }

  // Compiles the file (read through the path resolver) and runs it; its
  // chunk is named "@" + path as given. On failure: the error report, and
  // the answer false.
  bool DoFile(const std::string& path);
  // Compiles and runs the text; its chunk is named by the text itself.
  void DoString(const std::string& source);
  // Compiles the file without running it; on failure: the error report.
  void LoadFile(const std::string& path);

  // Calls the global function `name` without arguments. A run-time error
  // or a global that is not a function is reported.
  void CallFunction(const char* name);
  // The same with one number argument (a frame's time step, say).
  void CallFunction(const char* name, float number);
  // The same with one text argument.
  void CallFunction(const char* name, const std::string& text);
  // The same with one text argument, answering the function's first result
  // as a text: the empty text on any failure, and (not reported) when the
  // result is not a text.
  std::string CallFunctionForText(const char* name, const std::string& text);
  // Calls with other arguments or results, and globals set to objects of
  // registered classes, are luabind templates: ScriptCalls.h, for glue.

  // Whether the global `name` holds a function now (false without a state).
  bool HasFunction(const char* name);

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
  // A hold on the value at `index` of `state` (the host's state or one of
  // its threads), for script glue that keeps a function to call later.
  GlobalHold HoldValue(lua_State* state, int index);
  // Calls the held value without arguments, as CallFunction calls a global
  // (its errors are reported as those of a call named `name`). A hold of
  // an earlier state, or of nothing, calls nothing.
  void CallHeld(const GlobalHold& hold, const char* name);

  // Writes the Error row "Lua error: " + the value at the top of the stack.
  void LogLuaError();

  // The error report for the message at the top of the stack: the console
  // step, then the Error row. Never throws.
  void ReportError();
  // The error report for a message: within a call by name the report is
  // "calling <name>: <message>". A report made in the frame before (or, once
  // it repeats, in this frame) is only counted. Never throws.
  void ReportMessage(const std::string& message) noexcept;

  // While it lives, the errors reported are those of the call it names; an
  // empty name stands for a file or a text run (whose messages name their
  // chunk themselves). Scopes nest.
  class CallScope {
   public:
    explicit CallScope(const char* name);
    ~CallScope();
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;
  };

  // The value at `index` as the text of an error message: strings and
  // numbers as Lua shows them, anything else "(error object is not a
  // string)". A text longer than half a log row is cut where it lies in
  // the state (CHtmlLog::CutText), so that an error a script raised with a
  // text of megabytes is never copied whole, and the report that names
  // the call before it still fits one row. The stack is left as it is.
  static std::string ErrorText(lua_State* state, int index);

  CScriptManager(const CScriptManager&) = delete;
  CScriptManager& operator=(const CScriptManager&) = delete;

 private:
  // The glue templates of ScriptCalls.h use the helpers below.
  template <class R, class... Args>
  friend R CallScriptFunction(const char* name, const Args&... args);
  template <class... Args>
  friend bool RunScriptFunction(const char* name, const Args&... args);
  template <class R, class... Args>
  friend std::optional<R> TryCallScriptFunction(const char* name, bool* wrongType, const Args&... args);
  template <class T>
  friend void SetScriptGlobal(const char* name, T* object);
  template <class T>
  friend bool ScriptGlobalIs(const char* name, const T* object);

  CScriptManager();
  // Never run: the instance lives to process exit, its state closed by
  // Shutdown (also the exit handler).
  ~CScriptManager();

  void Open();
  void Close();
  // Runs the chunk on the top of the stack in protected mode; reports.
  bool RunLoadedChunk();
  // Reports an exception that is neither of luabind's call errors.
  void ReportException(const std::exception& e);
  // Pushes the global `name`. The global table may have metamethods (a
  // script that guards against undefined globals), so the look-up runs in
  // protected mode; a failing one is reported and answers false.
  bool PushGlobal(const char* name);
  // Pops the value on the top of the stack into the global `name`, in
  // protected mode like PushGlobal.
  void SetGlobalFromTop(const char* name);

  // A report made lately: the last frame it was made in and how often it
  // was only counted since it was written.
  struct RecentError {
    unsigned long long lastFrame = 0;
    unsigned long long repeats = 0;
  };
  // Answers whether the report is a repeat (and counts it).
  bool CountRepeat(const std::string& report);
  // Writes the count rows of the runs that ended (all of them when `all`).
  void EndRepeatRuns(bool all);

  lua_State* m_state = nullptr;
  unsigned m_stateNumber = 0;  // counts the states opened, for GlobalHold
  std::vector<std::string> m_calls;  // the names of the calls in progress, innermost last
  unsigned long long m_frame = 0;
  std::map<std::string, RecentError> m_recentErrors;  // by report text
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
