/*
 * Registers the in-game menu's script class under the name "OptionsScreen2" and binds the shared
 * screen globals to it.
 */
#include "game/menu/InGameMenuScreenScript.h"

#include "game/screens/ScriptedScreenClass.h"
#include "game/menu/InGameMenuScreen.h"

bool RegisterInGameMenuScreen(lua_State* L) {
  luabind::module(L)[ScriptedScreenClass<InGameMenuSceen>("OptionsScreen2")];
  BindScriptedScreenGlobalsAs<InGameMenuSceen>();
  return true;
}
