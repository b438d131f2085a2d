#include "src/Screens/Menu/MenuScreenScript.h"

#include "src/Screens/Common/ScriptedScreenClass.h"
#include "src/Screens/Menu/MenuScreen.h"

bool RegisterMenuScreen(lua_State* L) {
  luabind::module(L)[ScriptedScreenClass<CMenuScreen>("CMenuScreen")
                         .def("AddButton", &ScriptedScreenAddButton<CMenuScreen>)];
  BindScriptedScreenGlobalsAs<CMenuScreen>();
  return true;
}
