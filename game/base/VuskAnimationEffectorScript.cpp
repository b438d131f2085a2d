#include "game/base/VuskAnimationEffectorScript.h"

#include <luabind/luabind.hpp>

#include "game/base/VuskAnimationEffector.h"

namespace {

// The effector joins the entity manager in its constructor; Lua gets a
// plain pointer and never owns it.
VuskAnimationEffector* CreateAnimationEffector() { return new VuskAnimationEffector; }

}  // namespace

bool RegisterVuskAnimationEffector(lua_State* L) {
  using luabind::bases;
  using luabind::class_;
  luabind::module(L)[class_<VuskAnimationEffector, bases<OrvexFramework::CAnimationEffector>>("AnimationEffector"),
                     luabind::def("CreateAnimationEffector", &CreateAnimationEffector)];
  return true;
}
