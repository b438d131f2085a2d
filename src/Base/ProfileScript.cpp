// Script classes "CProfile" and "CProfileManager", and the sandboxed run of
// the profile save file.
#include "src/Base/ProfileScript.h"

#include "src/Vusk/Timer/RefCounted.h"

// luabind reaches a counted profile through this.
template <class T>
T* get_pointer(const CountedPtr<T>& pointer) {
  return pointer.Get();
}

#include <lua.hpp>

#include <luabind/luabind.hpp>

#include "framework/script/ScriptManager.h"
#include "src/Base/Profile.h"
#include "src/Base/ProfileManager.h"
#include "src/Screens/GameGUI/LevelScreen.h"

bool RegisterProfile(lua_State* state) {
  using luabind::class_;
  luabind::module(state)[class_<CProfile, CountedPtr<CProfile>>("CProfile")
                             .def("GetName", &CProfile::GetName)
                             .def("IsActive", &CProfile::IsActive)
                             .def("SetActive", &CProfile::SetActive)
                             .def("SetSoundVolume", &CProfile::SetSoundVolume)
                             .def("GetSoundVolume", &CProfile::GetSoundVolume)
                             .def("SetMusicVolume", &CProfile::SetMusicVolume)
                             .def("GetMusicVolume", &CProfile::GetMusicVolume)
                             .def("SetFullScreenModeEnabled", &CProfile::SetFullScreenModeEnabled)
                             .def("IsFullScreenModeEnabled", &CProfile::IsFullScreenModeEnabled)
                             .def("SetCustomCursorEnabled", &CProfile::SetCustomCursorEnabled)
                             .def("IsCustomCursorEnabled", &CProfile::IsCustomCursorEnabled)
                             .def("SetLastLevelName", &CProfile::SetLastLevelName)
                             .def("GetLastLevelName", &CProfile::GetLastLevelName)
                             .def("SetLastLevelStateDump", &CProfile::SetLastLevelStateDump)
                             .def("GetLastLevelStateDump", &CProfile::GetLastLevelStateDump)];
  return true;
}

bool RegisterProfileManager(lua_State* state) {
  using luabind::class_;
  luabind::module(state)[class_<CProfileManager>("CProfileManager")
                             .def("HasProfiles", &CProfileManager::HasProfiles)
                             .def("HasProfile", &CProfileManager::HasProfile)
                             .def("AddNewProfile", &CProfileManager::AddNewProfile)
                             .def("DeleteProfile", &CProfileManager::DeleteProfile)
                             .def("GetProfile", &CProfileManager::GetProfile)
                             .def("GetCurrentProfile", &CProfileManager::GetCurrentProfile)
                             .def("SetCurrentProfile", &CProfileManager::SetCurrentProfile)
                             .def("GetCurrentLevelScreen", &CProfileManager::GetCurrentLevelScreen)
                             .def("SetCurrentLevelScreen", &CProfileManager::SetCurrentLevelScreen)];
  return true;
}

bool CompileProfileScript(const std::string& text, std::string& message) {
  // A state of its own: compiling needs no registrations, and saving works
  // whatever the script host's state is doing.
  lua_State* state = luaL_newstate();
  if (!state) {
    message = "no memory for a script state";
    return false;
  }
  const bool ok = luaL_loadbufferx(state, text.data(), text.size(), "=profiles", "t") == LUA_OK;
  if (!ok) message = CScriptManager::ErrorText(state, -1);
  lua_close(state);
  return ok;
}

namespace {

// Copies the global `name` (read raw, so no guard on the globals runs) into
// the table on the top of the stack.
void CopyGlobal(lua_State* state, const char* name) {
  lua_rawgeti(state, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
  lua_pushstring(state, name);
  lua_rawget(state, -2);
  lua_setfield(state, -3, name);
  lua_pop(state, 1);
}

}  // namespace

bool RunProfileScript(const std::string& text, const std::string& chunkName) {
  CScriptManager* host = CScriptManager::GetInstance();
  lua_State* state = host->GetLuaState();
  if (!state) return false;
  CLuaStackGuard guard(state);
  // Text only: a precompiled chunk could do what no source can.
  if (luaL_loadbufferx(state, text.data(), text.size(), chunkName.c_str(), "t") != LUA_OK) {
    host->ReportError();
    return false;
  }
  // The chunk's only upvalue is its environment: a table with nothing but
  // what the file needs. Its function LoadProfiles lives there too.
  lua_newtable(state);
  CopyGlobal(state, "assert");
  CopyGlobal(state, "GetGameManager");
  lua_setupvalue(state, -2, 1);
  if (lua_pcall(state, 0, 0, 0) != LUA_OK) {
    host->ReportError();
    return false;
  }
  return true;
}
