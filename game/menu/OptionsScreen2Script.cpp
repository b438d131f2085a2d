#include "src/Screens/Menu/OptionsScreen2Script.h"

#include "src/Screens/Common/ScriptedScreenClass.h"
#include "src/Screens/Menu/OptionsScreen2.h"

bool RegisterOptionsScreen2(lua_State* L) {
  luabind::module(L)[ScriptedScreenClass<OptionsScreen2>("OptionsScreen2")
                         .def("AddButton", &ScriptedScreenAddButton<OptionsScreen2>)];
  BindScriptedScreenGlobalsAs<OptionsScreen2>();
  return true;
}
