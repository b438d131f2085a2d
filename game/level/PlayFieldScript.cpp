#include "game/level/PlayFieldScript.h"

#include <luabind/adopt_policy.hpp>
#include <luabind/luabind.hpp>

#include "engine/kesAnimation.h"
#include "engine/kesVector.h"
#include "base/HtmlLog.h"
#include "framework/script/ScriptCalls.h"
#include "game/level/GameObject.h"
#include "game/hint/ObjectHighlight.h"
#include "game/level/PlayField.h"
#include "game/base/VuskScreen.h"

namespace {

// The animation was adopted from Lua on the way in. One already owned by a
// game object would be freed twice: no object is made, and the animation
// stays with its owner.
CGameObject* CreateObject(CPlayField& field, const std::string& name, kesAnimation* animation, float x,
                          float y, float z, float rotation, float scaleX, float scaleY) {
  if (CGameObject::IsOwnedAnimation(animation)) {
    CHtmlLog::GetInstance()->Error("CPlayField::CreateObject : The animation of \"" + name +
                                   "\" belongs to another object already; no object is made.");
    return nullptr;
  }
  return field.CreateObject(name, animation, x, y, z, rotation, scaleX, scaleY);
}

CGameObject* FindObjectByPos(CPlayField& field, const kesVector& point) {
  return field.FindObjectByPos(point.x, point.y);
}

// Virtual operations through forwarding functions, so a script call
// reaches a derived play field's override.
void IgnoreOnTestPoint(CPlayField& field, const std::string& name) { field.IgnoreOnTestPoint(name); }
void Go(CPlayField& field) { field.Go(); }
void Stop(CPlayField& field) { field.Stop(); }
Timer& GetTimer(CPlayField& field) { return *field.GetTimer(); }

// The highlights take the hint's view of the object; scripts hand them a
// game object.
void HighlightObject(CGameObject* object, Timer* timer, float duration) {
  HighlightGameObject(object, timer, duration);
}
void HighlightZone(CGameObject* object, Timer* timer, float duration) {
  HighlightActiveZone(object, timer, duration);
}

}  // namespace

bool RegisterPlayField(lua_State* L) {
  using luabind::bases;
  using luabind::class_;
  luabind::module(
      L)[class_<CPlayField, bases<OrvexFramework::CEntity>>("CPlayField")
             // The object owns the animation from now on: Lua's
             // collector never frees it.
             .def("CreateObject", &CreateObject, luabind::adopt(_3))
             .def("HasObject", &CPlayField::HasObject)
             .def("GetObject", &CPlayField::GetObject)
             .def("RemoveObject", &CPlayField::RemoveObject)
             .def("DeleteObject", &CPlayField::DeleteObject)
             .def("FindObjectByPos", &FindObjectByPos)
             .def("IgnoreOnTestPoint", &IgnoreOnTestPoint)
             .def("Go", &Go)
             .def("Stop", &Stop)
             .def("GetTimer", &GetTimer)
             .def("IsProcessedRightMouseButton", &CPlayField::IsProcessedRightMouseButton)
             .def("EnableRightMouseButtonProcessing", &CPlayField::EnableRightMouseButtonProcessing)
             .def("GetLevelScreen", &CPlayField::GetLevelScreen),
         luabind::def("HighlightGameObject", &HighlightObject),
         luabind::def("HighlightActiveZone", &HighlightZone)];
  return true;
}

void CallSceneObjectFunction(const char* name, CGameObject* object) {
  CallScriptFunction<void>(name, object);
}

bool CallSceneObjectPredicate(const char* name, CGameObject* object) {
  return CallScriptFunction<bool>(name, object);
}

void CallSceneMouseMove(float oldX, float oldY, float x, float y) {
  CallScriptFunction<void>("OnMouseMove", oldX, oldY, x, y);
}

bool CallSceneLoad(bool restore) { return RunScriptFunction("OnSceneLoad", restore); }

void SetPlayFieldGlobal(const std::string& name, CPlayField* field) {
  SetScriptGlobal<CPlayField>(name.c_str(), field);
}
