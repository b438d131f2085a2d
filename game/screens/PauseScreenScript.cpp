// Script class "CPauseScreen": the pause screen's script reaches its screen
// through "pauseScreen" with the methods of "Screen" and "ButtonListener".
#include "game/screens/PauseScreenScript.h"

#include "game/screens/PauseScreen.h"
#include "game/screens/ScriptedScreenClass.h"

bool RegisterPauseScreen(lua_State* L) {
  luabind::module(L)[ScriptedScreenClass<CPauseScreen>("CPauseScreen")];
  BindScriptedScreenGlobalsAs<CPauseScreen>();
  return true;
}
