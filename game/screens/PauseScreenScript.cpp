// Script class "CPauseScreen": the pause screen's script reaches its screen
// through "pauseScreen" with the methods of "Screen" and "ButtonListener".
#include "src/Screens/Common/PauseScreenScript.h"

#include "src/Screens/Common/PauseScreen.h"
#include "src/Screens/Common/ScriptedScreenClass.h"

bool RegisterPauseScreen(lua_State* L) {
  luabind::module(L)[ScriptedScreenClass<CPauseScreen>("CPauseScreen")];
  BindScriptedScreenGlobalsAs<CPauseScreen>();
  return true;
}
