// Script classes of the game-layer bases: "VuskEntity" and "Screen". The
// screen's virtual operations are bound through forwarding functions, so a
// script call reaches the screen class's own override. Also the globals
// that hold a screen as a "Screen", for the scripted screens.
#include "game/base/VuskScript.h"

#include <luabind/luabind.hpp>

#include "framework/script/ScriptCalls.h"
#include "game/base/VuskEntity.h"
#include "game/base/VuskScreen.h"

namespace {

using OrvexFramework::CEntity;

Timer& GetScreenTimer(VuskScreen& screen) { return *screen.GetTimer(); }
void ScreenDestroy(VuskScreen& screen) { screen.ScreenDestroy(); }
void ScreenHide(VuskScreen& screen) { screen.ScreenHide(); }
void ScreenShow(VuskScreen& screen) { screen.ScreenShow(); }
void DestroyNow(VuskScreen& screen) { screen.Destroy(); }
void Hide(VuskScreen& screen) { screen.Hide(); }
std::string GetName(const VuskScreen& screen) { return screen.GetName(); }

}  // namespace

bool RegisterVuskEntity(lua_State* L) {
  luabind::module(L)[luabind::class_<VuskEntity, luabind::bases<CEntity>>("VuskEntity")];
  return true;
}

bool RegisterVuskScreen(lua_State* L) {
  luabind::module(L)[luabind::class_<VuskScreen, luabind::bases<CEntity>>("Screen")
                         .def("GetTimer", &GetScreenTimer)
                         .def("ScreenDestroy", &ScreenDestroy)
                         .def("ScreenHide", &ScreenHide)
                         .def("ScreenShow", &ScreenShow)
                         .def("Destroy", &DestroyNow)
                         .def("Hide", &Hide)
                         .def("GetName", &GetName)];
  return true;
}

void SetScreenGlobal(const char* name, VuskScreen* screen) { SetScriptGlobal<VuskScreen>(name, screen); }
