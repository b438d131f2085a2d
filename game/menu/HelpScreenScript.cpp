/*
 * Registers CHelpScreen with Lua and binds its scripted-screen globals; registration always
 * reports success.
 */
#include "game/menu/HelpScreenScript.h"

#include "game/screens/ScriptedScreenClass.h"
#include "game/menu/HelpScreen.h"

bool RegisterHelpScreen(lua_State* L) {
  luabind::module(L)[ScriptedScreenClass<CHelpScreen>("CHelpScreen")];
  BindScriptedScreenGlobalsAs<CHelpScreen>();
  return true;
}
