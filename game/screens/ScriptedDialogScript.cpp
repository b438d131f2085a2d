// Script class "ScriptedDialog": the dialog scripts make their buttons
// with "AddButton".
#include "src/Screens/Common/ScriptedDialogScript.h"

#include "src/Screens/Common/ScriptedDialog.h"
#include "src/Screens/Common/ScriptedScreenClass.h"

bool RegisterScriptedDialog(lua_State* L) {
  luabind::module(L)[ScriptedScreenClass<ScriptedDialog>("ScriptedDialog")
                         .def("AddButton", &ScriptedScreenAddButton<ScriptedDialog>)];
  BindScriptedScreenGlobalsAs<ScriptedDialog>();
  return true;
}
