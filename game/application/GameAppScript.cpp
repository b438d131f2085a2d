// Script class "GameApp" and the global function "GetGameApp" (the third
// registration wave, run by GameApp::Init).
#include "game/application/GameAppScript.h"

#include <luabind/luabind.hpp>

#include "framework/Entity.h"
#include "game/application/GameApp.h"

namespace OrvexFramework {

namespace {

void SetCustomCursorAngle(GameApp& app, const std::string& name, float angle) {
  app.SetCustomCursor(name);
  if (CEntity* entity = app.GetCursorEntity()) entity->SetAngle(angle);
}
void SetCustomCursorName(GameApp& app, const std::string& name) { app.SetCustomCursor(name); }
std::string GetCustomCursorName(const GameApp& app) { return app.GetCustomCursor(); }

}  // namespace

bool RegisterGameApp(lua_State* state) {
  using namespace luabind;
  // "Engine" comes from the game manager's wave, which runs first.
  module(state)[class_<GameApp, bases<CEngine>>("GameApp")
                    .def("SetCustomCursor", &SetCustomCursorName)
                    .def("SetCustomCursor", &SetCustomCursorAngle)
                    .def("GetCustomCursor", &GetCustomCursorName)
                    .def("SetCustomCursorVisible", &GameApp::SetCustomCursorVisible)
                    .def("IsFastClickPunishmentEnabled", &GameApp::IsFastClickPunishmentEnabled)
                    .def("EnableFastClickPunishment", &GameApp::EnableFastClickPunishment)
                    .def("Shutdown", &GameApp::Shutdown)
                    .def("EnableProfilingInfo", &GameApp::EnableProfilingInfo),
                def("GetGameApp", &GetGameApp)];
  return true;
}

}  // namespace OrvexFramework
