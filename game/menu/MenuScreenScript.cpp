#include "game/menu/MenuScreenScript.h"

#include "framework/script/ScriptCalls.h"
#include "game/menu/MenuScreen.h"
#include "game/screens/ScriptedScreenClass.h"

bool RegisterMenuScreen(lua_State* L) {
  luabind::module(L)[ScriptedScreenClass<CMenuScreen>("CMenuScreen")
                         .def("AddButton", &ScriptedScreenAddButton<CMenuScreen>)];
  BindScriptedScreenGlobalsAs<CMenuScreen>();
  return true;
}

void CallStartLevel(const std::string& levelName, bool continueLevel) {
  CallScriptFunction<void>("StartLevel", levelName, continueLevel);
}
