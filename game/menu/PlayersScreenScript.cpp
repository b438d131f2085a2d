#include "src/Screens/Menu/PlayersScreenScript.h"

#include "src/Screens/Common/ScriptedScreenClass.h"
#include "src/Screens/Menu/PlayersScreen.h"

bool RegisterPlayersScreen(lua_State* L) {
  luabind::module(L)[ScriptedScreenClass<PlayersScreen>("PlayersScreen")];
  BindScriptedScreenGlobalsAs<PlayersScreen>();
  return true;
}
