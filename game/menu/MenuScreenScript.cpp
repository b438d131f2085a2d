#include "game/menu/MenuScreenScript.h"

#include "game/screens/ScriptedScreenClass.h"
#include "game/menu/MenuScreen.h"

bool RegisterMenuScreen(lua_State* L) {
  luabind::module(L)[ScriptedScreenClass<CMenuScreen>("CMenuScreen")
                         .def("AddButton", &ScriptedScreenAddButton<CMenuScreen>)];
  BindScriptedScreenGlobalsAs<CMenuScreen>();
  return true;
}
