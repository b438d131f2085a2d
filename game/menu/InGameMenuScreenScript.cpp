#include "src/Screens/Menu/InGameMenuScreenScript.h"

#include "src/Screens/Common/ScriptedScreenClass.h"
#include "src/Screens/Menu/InGameMenuScreen.h"

bool RegisterInGameMenuScreen(lua_State* L) {
  luabind::module(L)[ScriptedScreenClass<InGameMenuSceen>("OptionsScreen2")];
  BindScriptedScreenGlobalsAs<InGameMenuSceen>();
  return true;
}
