// Effectors that scripts construct are handed to the entity manager by
// their holder, never to Lua's collector.
#include "framework/AnimationEffectorScript.h"

#include <luabind/luabind.hpp>
#include <string>

#include "framework/AnimationEffectorEx.h"
#include "framework/ScriptEntityHolder.h"
#include "framework/base/HtmlLog.h"

namespace OrvexFramework {

namespace {

// A script may still hold an entity (a game object, say) that was deleted
// or destroyed since: the effector then stays where it was, as for a name
// that finds nothing.
void AttachToEntity(CAnimationEffector* effector, CEntity* target) {
  if (target && (!CEntity::IsLive(target) || target->IsDead())) {
    CHtmlLog::GetInstance()->Warning("Attaching to a NULL object");
    return;
  }
  effector->AttachTo(target);
}
void AttachToName(CAnimationEffector* effector, const std::string& name) { AttachEffectorToName(effector, name); }
void Destroy(CAnimationEffector* effector) { effector->Destroy(); }
bool IsPaused(CAnimationEffector* effector) { return effector->IsPaused(); }

CAnimationEffectorAE* CreateAnimationEffectorAE() { return new CAnimationEffectorAE; }

}  // namespace

bool RegisterAnimationEffectorBase(lua_State* L) {
  using luabind::class_;
  luabind::module(L)[class_<CAnimationEffector, ScriptEntityHolder<CAnimationEffector>>("AnimationEffectorBase")
                         .def(luabind::constructor<>())
                         .def("AttachTo", &AttachToEntity)
                         .def("AttachTo", &AttachToName)
                         .def("SetMode", &CAnimationEffector::SetMode)
                         .def("SetKey", &CAnimationEffector::SetKey)
                         .def("EraseAllKeys", &CAnimationEffector::EraseAllKeys)
                         .def("SetAnimationTime", &CAnimationEffector::SetAnimationTime)
                         .def("GetAnimationTime", &CAnimationEffector::GetAnimationTime)
                         .def("Play", &CAnimationEffector::Play)
                         .def("Stop", &CAnimationEffector::Stop)
                         .def("SetToStart", &CAnimationEffector::SetToStart)
                         .def("SetToFinish", &CAnimationEffector::SetToFinish)
                         .def("IsPaused", &IsPaused)
                         .def("Destroy", &Destroy)];
  return true;
}

bool RegisterAnimationEffectorAE(lua_State* L) {
  using luabind::bases;
  using luabind::class_;
  luabind::module(L)[
      class_<CAnimationEffectorAE, bases<CAnimationEffector>, ScriptEntityHolder<CAnimationEffectorAE>>(
          "AnimationEffectorAE")
          .def(luabind::constructor<>())
          .def("AttachTo", &AttachToEntity)
          .def("AttachTo", &AttachToName)
          .def("SetMode", &CAnimationEffector::SetMode)
          .def("SetKey", &CAnimationEffector::SetKey)
          .def("Play", &CAnimationEffector::Play)
          .def("Stop", &CAnimationEffector::Stop)
          .def("IsPaused", &IsPaused)
          .def("Destroy", &Destroy)
          .def("SetLifeTime", &CAnimationEffectorAE::SetLifeTime)
          .def("SetAnimationTime", &CAnimationEffector::SetAnimationTime)
          .def("PlayAt", &CAnimationEffectorAE::PlayAt),
      luabind::def("CreateAnimationEffectorAE", &CreateAnimationEffectorAE)];
  return true;
}

bool RegisterAnimationEffectorEx(lua_State* L) {
  using luabind::bases;
  using luabind::class_;
  luabind::module(L)[
      class_<CAnimationEffectorEx, bases<CAnimationEffector>, ScriptEntityHolder<CAnimationEffectorEx>>(
          "AnimationEffector")
          .def(luabind::constructor<>())
          .def("AttachTo", &AttachToEntity)
          .def("SetMode", &CAnimationEffector::SetMode)
          .def("SetKey", &CAnimationEffector::SetKey)
          .def("Play", &CAnimationEffector::Play)
          .def("Stop", &CAnimationEffector::Stop)
          .def("IsPaused", &IsPaused)
          .def("Destroy", &Destroy)
          .def("SetLifeTime", &CAnimationEffectorEx::SetLifeTime)
          .def("PlayAt", &CAnimationEffectorEx::PlayAt)
          .def("Go", &CAnimationEffector::Go)];
  return true;
}

}  // namespace OrvexFramework
