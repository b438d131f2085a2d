// Effectors that scripts construct are handed to the entity manager by
// their holder, never to Lua's collector.
#include "framework/AnimationEffectorScript.h"

#include <luabind/luabind.hpp>
#include <string>

#include "framework/AnimationEffectorEx.h"
#include "framework/ScriptEntityHolder.h"
#include "base/HtmlLog.h"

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

namespace {

// The script class of a self-timed key-frame effector kind with what both
// kinds offer: made and attached to an entity, mode and keys, play, stop,
// pause state, destroy, life time and a start at a given time.
template <class Effector>
using KeyFrameEffectorClass =
    luabind::class_<Effector, luabind::bases<CAnimationEffector>, ScriptEntityHolder<Effector>>;

template <class Effector>
void DefineKeyFrameEffector(KeyFrameEffectorClass<Effector>& c) {
  c.def(luabind::constructor<>())
      .def("AttachTo", &AttachToEntity)
      .def("SetMode", &CAnimationEffector::SetMode)
      .def("SetKey", &CAnimationEffector::SetKey)
      .def("Play", &CAnimationEffector::Play)
      .def("Stop", &CAnimationEffector::Stop)
      .def("IsPaused", &IsPaused)
      .def("Destroy", &Destroy)
      .def("SetLifeTime", &Effector::SetLifeTime)
      .def("PlayAt", &Effector::PlayAt);
}

}  // namespace

bool RegisterAnimationEffectorAE(lua_State* L) {
  KeyFrameEffectorClass<CAnimationEffectorAE> c("AnimationEffectorAE");
  DefineKeyFrameEffector(c);
  c.def("AttachTo", &AttachToName).def("SetAnimationTime", &CAnimationEffector::SetAnimationTime);
  luabind::module(L)[c, luabind::def("CreateAnimationEffectorAE", &CreateAnimationEffectorAE)];
  return true;
}

bool RegisterAnimationEffectorEx(lua_State* L) {
  KeyFrameEffectorClass<CAnimationEffectorEx> c("AnimationEffector");
  DefineKeyFrameEffector(c);
  c.def("Go", &CAnimationEffector::Go);
  luabind::module(L)[c];
  return true;
}

}  // namespace OrvexFramework
