#include "src/Screens/Menu/HelpScreenScript.h"

#include "src/Screens/Common/ScriptedScreenClass.h"
#include "src/Screens/Menu/HelpScreen.h"

bool RegisterHelpScreen(lua_State* L) {
  luabind::module(L)[ScriptedScreenClass<CHelpScreen>("CHelpScreen")];
  BindScriptedScreenGlobalsAs<CHelpScreen>();
  return true;
}
