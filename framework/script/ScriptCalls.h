// The script host's luabind templates: global functions called with any
// arguments and a converted result, globals set to objects of registered
// classes and asked about them. They work on the host's state like the
// calls of ScriptManager.h (stack guard, report, default result).
//
// Glue only: included by the `*Script.cpp` files, the script host itself
// and the tests of glue, so luabind's templates are compiled there and
// nowhere else. Logic calls the typed calls of CScriptManager, or a small
// function of its module's script file.
#pragma once
#include <exception>
#include <luabind/luabind.hpp>
#include <optional>
#include <type_traits>

#include "base/Profiler.h"
#include "framework/script/ScriptManager.h"

// Calls the global function `name` with the arguments (texts, numbers,
// booleans, pointers to registered classes) and converts its first result
// to R (void, bool, float, std::string...). On any failure R's default
// value; a result of the wrong type is not reported.
template <class R, class... Args>
R CallScriptFunction(const char* name, const Args&... args) {
  KES_PROFILE_ZONE("CScriptManager::CallFunction");
  CScriptManager* host = CScriptManager::GetInstance();
  lua_State* state = host->GetLuaState();
  if (!state) return R();
  // Errors of the call name the function.
  CScriptManager::CallScope scope(name);
  CLuaStackGuard guard(state);
  try {
    if (!host->PushGlobal(name)) return R();
    const luabind::object function(luabind::from_stack(state, -1));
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
    host->ReportException(e);
  }
  return R();
}

// The same call for a caller that must tell a failed call from an answer:
// nothing when the call failed (reported as every script error) or when
// its first result is not an R (then *wrongType is set, and nothing is
// reported: the caller says what it expected).
template <class R, class... Args>
std::optional<R> TryCallScriptFunction(const char* name, bool* wrongType, const Args&... args) {
  KES_PROFILE_ZONE("CScriptManager::CallFunction");
  if (wrongType) *wrongType = false;
  CScriptManager* host = CScriptManager::GetInstance();
  lua_State* state = host->GetLuaState();
  if (!state) return std::nullopt;
  CLuaStackGuard guard(state);
  try {
    if (!host->PushGlobal(name)) return std::nullopt;
    const luabind::object function(luabind::from_stack(state, -1));
    return luabind::call_function<R>(function, args...);
  } catch (const luabind::error&) {
    // Already reported by the message handler.
  } catch (const luabind::cast_failed&) {
    if (wrongType) *wrongType = true;
  } catch (const std::exception& e) {
    host->ReportException(e);
  }
  return std::nullopt;
}

// Sets the global `name` to the object as an object of its registered
// class (nil for null). The script does not own it.
template <class T>
void SetScriptGlobal(const char* name, T* object) {
  CScriptManager* host = CScriptManager::GetInstance();
  lua_State* state = host->GetLuaState();
  if (!state || !name) return;
  CLuaStackGuard guard(state);
  try {
    luabind::object(state, object).push(state);
    host->SetGlobalFromTop(name);
  } catch (const std::exception& e) {
    host->ReportException(e);
  }
}

// Whether the global `name` holds that object, compared by address as an
// object of T's registered class. The conversion may cast through the
// registered classes' dynamic types, so the objects must be whole: an object
// in the middle of its destruction asks with a hold (HoldGlobal) instead.
template <class T>
bool ScriptGlobalIs(const char* name, const T* object) {
  CScriptManager* host = CScriptManager::GetInstance();
  lua_State* state = host->GetLuaState();
  if (!state || !name || !object) return false;
  CLuaStackGuard guard(state);
  try {
    if (!host->PushGlobal(name)) return false;
    const luabind::object value(luabind::from_stack(state, -1));
    const auto held = luabind::object_cast_nothrow<T*>(value);
    return held && *held == object;
  } catch (const std::exception& e) {
    host->ReportException(e);
  }
  return false;
}
