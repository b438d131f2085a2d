/*
 * Exposes the main menu to Lua: the class "CMenuScreen" with AddButton, a global IsMainMenuScreen
 * test, and the C++ side's call into the script's "StartLevel".
 */
#include "game/menu/MenuScreenScript.h"

#include "framework/script/ScriptCalls.h"
#include "game/menu/MenuScreen.h"
#include "game/screens/ScriptedScreenClass.h"

namespace {

// Whether the screen is the main menu (false for nil).
bool IsMainMenuScreen(VuskScreen* screen) { return dynamic_cast<CMenuScreen*>(screen) != nullptr; }

}  // namespace

bool RegisterMenuScreen(lua_State* L) {
  luabind::module(L)[ScriptedScreenClass<CMenuScreen>("CMenuScreen")
                         .def("AddButton", &ScriptedScreenAddButton<CMenuScreen>),
                     luabind::def("IsMainMenuScreen", &IsMainMenuScreen)];
  BindScriptedScreenGlobalsAs<CMenuScreen>();
  return true;
}

void CallStartLevel(const std::string& levelName, bool continueLevel) {
  // After a new game, OnAnswer passes an empty level name with continueLevel false.
  CallScriptFunction<void>("StartLevel", levelName, continueLevel);
}
