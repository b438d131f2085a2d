#include "game/level/GameObjectScript.h"

#include <luabind/adopt_policy.hpp>
#include <luabind/luabind.hpp>

#include "engine/kesAnimation.h"
#include "base/HtmlLog.h"
#include "game/level/GameObject.h"

namespace {

std::string GetName(const CGameObject& object) { return object.GetName(); }

kesAnimation& GetAnimation(const CGameObject& object) { return *object.GetAnimation(); }

// The icon was adopted from Lua on the way in; an animation that another
// owner holds already would be freed twice, so it is refused (and stays
// with that owner).
void SetIcon(CGameObject& object, kesAnimation* icon) {
  if (icon && CGameObject::IsOwnedAnimation(icon) && icon != object.GetIcon()) {
    CHtmlLog::GetInstance()->Error("GameObject::SetIcon : the animation belongs to another object already (" +
                                   object.GetName() + ")");
    return;
  }
  object.SetIcon(icon);
}

}  // namespace

bool RegisterGameObject(lua_State* L) {
  using luabind::bases;
  using luabind::class_;
  luabind::module(L)[class_<CGameObject, bases<VuskEntity, CRenderClipper>>("GameObject")
                         .def("GetName", &GetName)
                         .def("GetAnimation", &GetAnimation)
                         .def("IsToolObject", &CGameObject::IsToolObject)
                         .def("SetToolState", &CGameObject::SetToolState)
                         // The object owns the icon from now on: Lua's collector
                         // never frees it.
                         .def("SetIcon", &SetIcon, luabind::adopt(_2))
                         .def("RenderIcon", &CGameObject::RenderIcon)];
  return true;
}
