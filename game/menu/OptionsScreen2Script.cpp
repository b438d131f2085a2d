#include "game/menu/OptionsScreen2Script.h"

#include "game/screens/ScriptedScreenClass.h"
#include "game/menu/OptionsScreen2.h"

bool RegisterOptionsScreen2(lua_State* L) {
  luabind::module(L)[ScriptedScreenClass<OptionsScreen2>("OptionsScreen2")
                         .def("AddButton", &ScriptedScreenAddButton<OptionsScreen2>)];
  BindScriptedScreenGlobalsAs<OptionsScreen2>();
  return true;
}
