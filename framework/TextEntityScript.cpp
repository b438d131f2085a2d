// Script class "TextEntity" and "CreateTextEntity".
#include "framework/TextEntityScript.h"

#include <luabind/luabind.hpp>

#include "engine/kesAnimation.h"
#include "framework/ButtonListener.h"
#include "framework/Engine.h"
#include "framework/EntityManager.h"
#include "framework/ScriptEntityHolder.h"
#include "framework/TextEntity.h"
#include "base/HtmlLog.h"

namespace {

// Makes a text entity with no name or listener in the named font; a non-empty key sets the engine
// table's text for it (a missing key warns and leaves it empty), an empty key leaves the text
// empty with a Debug row. The entity goes to the global entity manager when one exists.
TextEntity* CreateTextEntity(const std::string& fontName, const std::string& key) {
  auto* entity = new TextEntity("", nullptr);
  entity->SetFont(fontName);
  if (!key.empty()) {
    entity->SetText(TextEntity::EngineText(key, "CreateTextEntity"));
  } else {
    CHtmlLog::GetInstance()->Debug(
        ".\\src\\Base\\Entity\\TextEntity(438): CreateTextEntity(_string, _string) : Text entity with empty text "
        "message was created !");
  }
  if (EntityManager* manager = OrvexFramework::GetGlobalEntityManager()) manager->AddEntity(entity);
  return entity;
}

// Scripts pass the colour as text, which ParseColor turns into the packed colour.
void SetColor(TextEntity& e, const std::string& text) { e.SetTextColor(ParseColor(text.c_str())); }

}  // namespace

bool RegisterTextEntity(lua_State* L) {
  using luabind::bases;
  using luabind::class_;
  // Scripts see TextEntity as a CEntity held through ScriptEntityHolder, built from a name and a
  // listener; "SetColor" is the string-taking wrapper above rather than SetTextColor. Registration
  // always answers true.
  luabind::module(L)[class_<TextEntity, bases<OrvexFramework::CEntity>,
                            OrvexFramework::ScriptEntityHolder<TextEntity>>("TextEntity")
                         .def(luabind::constructor<const std::string&, OrvexFramework::CButtonListener*>())
                         .def("SetFont", &TextEntity::SetFont)
                         .def("SetText", &TextEntity::SetText)
                         .def("EnableClipping", &TextEntity::EnableClipping)
                         .def("SetTextAlignment", &TextEntity::SetTextAlignment)
                         .def("GetWidth", &TextEntity::GetWidth)
                         .def("SetTracking", &TextEntity::SetTracking)
                         .def("GetTracking", &TextEntity::GetTracking)
                         .def("SetSpacing", &TextEntity::SetSpacing)
                         .def("SetColor", &SetColor),
                     luabind::def("CreateTextEntity", &CreateTextEntity)];
  return true;
}
