// Script class "Entity". Entities reach scripts as plain pointers: Lua
// never owns them.
#include "framework/EntityScript.h"

#include <luabind/luabind.hpp>

#include "framework/Entity.h"

namespace OrvexFramework {

namespace {

// "GetPosition": a free function taking the entity as its first argument.
kesVector GetPosition(CEntity* entity) { return entity->GetPos(); }

}  // namespace

// Binds the class to scripts under the name "Entity". Each def maps a script method name to a
// member function. "GetPosition" maps to the free function above, whose first parameter receives
// the entity the method is called on, so entity:GetPosition() and entity:GetPos() give the same
// position. Members not listed here cannot be called from Lua under any name.
bool RegisterEntity(lua_State* L) {
  using luabind::class_;
  // The bracketed list is handed to the state's global module in one expression, so every method
  // is registered together.
  luabind::module(L)[
      class_<CEntity>("Entity")
          .def("SetX", &CEntity::SetX)
          .def("SetY", &CEntity::SetY)
          .def("SetXY", &CEntity::SetXY)
          .def("SetScrXY", &CEntity::SetScrXY)
          .def("SetScale", &CEntity::SetScale)
          .def("GetScale", &CEntity::GetScale)
          .def("GetScaleX", &CEntity::GetScaleX)
          .def("GetScaleY", &CEntity::GetScaleY)
          .def("SetScaleX", &CEntity::SetScaleX)
          .def("SetScaleY", &CEntity::SetScaleY)
          .def("GetX", &CEntity::GetX)
          .def("GetY", &CEntity::GetY)
          .def("GetScrX", &CEntity::GetScrX)
          .def("GetScrY", &CEntity::GetScrY)
          .def("SetScrX", &CEntity::SetScrX)
          .def("SetScrY", &CEntity::SetScrY)
          .def("GetPosition", &GetPosition)
          .def("GetPos", &CEntity::GetPos)
          .def("SetAngle", &CEntity::SetAngle)
          .def("GetAngle", &CEntity::GetAngle)
          .def("IsVisible", &CEntity::IsVisible)
          .def("SetVisible", &CEntity::SetVisible)
          .def("SetOpacity", &CEntity::SetOpacity)
          .def("GetOpacity", &CEntity::GetOpacity)
          .def("GetZ", &CEntity::GetZ)
          .def("SetZ", &CEntity::SetZ)
          .def("GetScrZ", &CEntity::GetScrZ)
          .def("AttachTo", &CEntity::AttachTo)
          .def("Go", &CEntity::Go)
          .def("Stop", &CEntity::Stop)
          .def("SetLayer", &CEntity::SetLayer)
          .def("SetName", &CEntity::SetName)
          .def("GetName", &CEntity::GetName)
          .def("IsPaused", &CEntity::IsPaused)];
  // This is the only return statement, so a call that returns gives true; nothing here checks
  // whether registration succeeded.
  return true;
}

}  // namespace OrvexFramework
