/*
 * Registers the mini-game screen as a Lua script class with its three bases and two methods of its
 * own, then binds the scripted screen's globals for this type.
 */
#include "game/level/MiniGameScreenScript.h"

#include <luabind/luabind.hpp>

#include "game/screens/ScriptedScreenClass.h"
#include "game/level/MiniGameScreen.h"
#include "game/level/PlayField.h"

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
