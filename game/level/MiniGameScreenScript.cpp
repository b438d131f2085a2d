#include "src/Screens/GameGUI/MiniGameScreenScript.h"

#include <luabind/luabind.hpp>

#include "src/Screens/Common/ScriptedScreenClass.h"
#include "src/Screens/GameGUI/MiniGameScreen.h"
#include "src/Screens/GameGUI/PlayField/PlayField.h"

bool RegisterMiniGameScreen(lua_State* L) {
  using luabind::bases;
  using luabind::class_;
  luabind::module(L)[class_<CMiniGameScreen, bases<VuskScreen, CHintAssistant, OrvexFramework::CButtonListener>>(
                         "CMiniGameScreen")
                         .def("GetPlayField", &CMiniGameScreen::GetPlayField)
                         .def("FinishGame", &CMiniGameScreen::FinishGame)];
  BindScriptedScreenGlobalsAs<CMiniGameScreen>();
  return true;
}
