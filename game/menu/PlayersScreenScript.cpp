/*
 * Registers the Lua class "PlayersScreen", with no methods of its own, and binds its script
 * globals.
 */
#include "game/menu/PlayersScreenScript.h"

#include "game/screens/ScriptedScreenClass.h"
#include "game/menu/PlayersScreen.h"

bool RegisterPlayersScreen(lua_State* L) {
  luabind::module(L)[ScriptedScreenClass<PlayersScreen>("PlayersScreen")];
  BindScriptedScreenGlobalsAs<PlayersScreen>();
  return true;
}
