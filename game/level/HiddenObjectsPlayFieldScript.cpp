#include "game/level/HiddenObjectsPlayFieldScript.h"

#include <luabind/luabind.hpp>

#include <stdexcept>
#include <string>

#include "framework/script/ScriptCalls.h"
#include "game/level/GameObject.h"
#include "game/level/HiddenObjectsPlayField.h"

namespace {

// A nil tool from a script puts any tool away.
void SetTool(CHiddenObjectsPlayField& field, CGameObject* tool) { field.SetTool(tool); }
void ApplyTool(CHiddenObjectsPlayField& field, CGameObject* tool, CGameObject* target) {
  field.ApplyTool(tool, target);
}
CGameObject* GetTool(const CHiddenObjectsPlayField& field) { return field.GetTool(); }

// A find the play field cannot make is the script's error, named with
// what it asked for: nothing, an object that is gone, or one that is no
// longer in the scene (found already, or removed).
void OnObjectFound(CHiddenObjectsPlayField& field, CGameObject* object) {
  const std::string call = "CHiddenObjectsPlayField:OnObjectFound : ";
  if (!object) throw std::invalid_argument(call + "the object is nil");
  if (!OrvexFramework::CEntity::IsLive(object) || object->IsDead()) throw std::invalid_argument(call + "the object was deleted");
  if (object->GetPlayField() != &field)
    throw std::invalid_argument(call + "the object \"" + object->GetName() +
                                "\" is not in the scene (found already, or removed)");
  field.OnObjectFound(object);
}

}  // namespace

bool RegisterHiddenObjectsPlayField(lua_State* L) {
  using luabind::bases;
  using luabind::class_;
  luabind::module(L)[class_<CHiddenObjectsPlayField, bases<CPlayField>>("CHiddenObjectsPlayField")
                         .def("SetTool", &SetTool)
                         .def("SetToolByName", &CHiddenObjectsPlayField::SetToolByName)
                         .def("GetTool", &GetTool)
                         .def("IsActiveToolObject", &CHiddenObjectsPlayField::IsActiveToolObject)
                         .def("OnObjectFound", &OnObjectFound)
                         .def("ApplyTool", &ApplyTool)
                         .def("ShowWrongObjectEffect", &CHiddenObjectsPlayField::ShowWrongObjectEffect)
                         .def("HasTool", &CHiddenObjectsPlayField::HasTool)
                         .def("AddTool", &CHiddenObjectsPlayField::AddTool)
                         .def("RemoveTool", &CHiddenObjectsPlayField::RemoveTool)];
  return true;
}

bool CallSceneObjectPairPredicate(const char* name, CGameObject* tool, CGameObject* object) {
  return CallScriptFunction<bool>(name, tool, object);
}
