// Script class "ScriptedDialog": the dialog scripts make their buttons
// with "AddButton".
#include "game/screens/ScriptedDialogScript.h"

#include "game/screens/ScriptedDialog.h"
#include "game/screens/ScriptedScreenClass.h"

bool RegisterScriptedDialog(lua_State* L) {
  luabind::module(L)[ScriptedScreenClass<ScriptedDialog>("ScriptedDialog")
                         .def("AddButton", &ScriptedScreenAddButton<ScriptedDialog>)];
  BindScriptedScreenGlobalsAs<ScriptedDialog>();
  return true;
}
