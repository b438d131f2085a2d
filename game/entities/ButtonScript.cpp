// Script classes "ButtonAnimEntity" and "ButtonExEntity" and their creation
// functions. The constructors add the button to the entity manager
// themselves, so handing a script-made button to the manager only ends
// Lua's ownership.
#include "game/entities/ButtonScript.h"

#include <luabind/luabind.hpp>

#include "framework/ButtonListener.h"
#include "framework/ScriptEntityHolder.h"
#include "framework/SpriteExEntity.h"
#include "framework/TextEntity.h"
#include "game/entities/ButtonAnimEntity.h"
#include "game/entities/ButtonExEntity.h"

namespace {

using OrvexFramework::CButtonListener;
using OrvexFramework::CEntity;

template <class Button>
using ButtonClass = OrvexFramework::ScriptEntityClass<Button>;

// The methods both buttons offer. The binding reaches them through each
// registered class: the shared base has no script class of its own.
template <class Button>
void SetRect(Button& b, float x, float y, float w, float h) {
  b.SetRect(x, y, w, h);
}
template <class Button>
void SetOnMouseDown(Button& b, const std::string& name) {
  b.SetOnMouseDown(name);
}
template <class Button>
void DefineButtonMethods(ButtonClass<Button>& c) {
  c.def("SetRect", &SetRect<Button>).def("SetOnMouseDown", &SetOnMouseDown<Button>);
}

ButtonExEntity* CreateButton(const std::string& up, const std::string& over, const std::string& down,
                             const std::string& name, CButtonListener* listener) {
  return new ButtonExEntity(up, over, down, name, listener);
}

ButtonAnimEntity* CreateAnimButton(const std::string& animation, const std::string& name,
                                   CButtonListener* listener) {
  return new ButtonAnimEntity(animation, name, listener);
}

}  // namespace

bool RegisterButtonAnimEntity(lua_State* L) {
  ButtonClass<ButtonAnimEntity> c("ButtonAnimEntity");
  c.def(luabind::constructor<const std::string&, const std::string&, CButtonListener*>())
      .def("GetAnimation", &ButtonAnimEntity::GetAnimation);
  DefineButtonMethods(c);
  luabind::module(L)[c, luabind::def("CreateAnimButton", &CreateAnimButton)];
  return true;
}

bool RegisterButtonExEntity(lua_State* L) {
  ButtonClass<ButtonExEntity> c("ButtonExEntity");
  c.def(luabind::constructor<const std::string&, const std::string&, const std::string&, const std::string&,
                             CButtonListener*>())
      .def("GetCaption", &ButtonExEntity::GetCaption);
  DefineButtonMethods(c);
  luabind::module(L)[c, luabind::def("CreateButton", &CreateButton)];
  return true;
}
