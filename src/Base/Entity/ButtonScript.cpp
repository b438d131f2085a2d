// Script classes "ButtonAnimEntity" and "ButtonExEntity" and their creation
// functions. The constructors add the button to the entity manager
// themselves, so handing a script-made button to the manager only ends
// Lua's ownership.
#include "src/Base/Entity/ButtonScript.h"

#include <luabind/luabind.hpp>

#include "framework/ButtonListener.h"
#include "framework/ScriptEntityHolder.h"
#include "framework/SpriteExEntity.h"
#include "framework/TextEntity.h"
#include "src/Base/Entity/ButtonAnimEntity.h"
#include "src/Base/Entity/ButtonExEntity.h"

namespace {

using OrvexFramework::CButtonListener;
using OrvexFramework::CEntity;

// The constructor has already added the button to the entity manager; Lua receives the raw
// pointer.
ButtonExEntity* CreateButton(const std::string& up, const std::string& over, const std::string& down,
                             const std::string& name, CButtonListener* listener) {
  return new ButtonExEntity(up, over, down, name, listener);
}

ButtonAnimEntity* CreateAnimButton(const std::string& animation, const std::string& name,
                                   CButtonListener* listener) {
  return new ButtonAnimEntity(animation, name, listener);
}

// Free functions that take the object as their first argument, bound below as methods of the
// script classes.
void ExSetRect(ButtonExEntity& b, float x, float y, float w, float h) { b.SetRect(x, y, w, h); }
TextEntity* GetCaption(const ButtonExEntity& b) { return b.GetCaption(); }
void ExSetOnMouseDown(ButtonExEntity& b, const std::string& name) { b.SetOnMouseDown(name); }

void AnimSetRect(ButtonAnimEntity& b, float x, float y, float w, float h) { b.SetRect(x, y, w, h); }
AnimExEntity* GetAnimation(const ButtonAnimEntity& b) { return b.GetAnimation(); }
void AnimSetOnMouseDown(ButtonAnimEntity& b, const std::string& name) { b.SetOnMouseDown(name); }

}  // namespace

// Registers "ButtonAnimEntity" with CEntity as its base and ScriptEntityHolder as its holder. It
// gets a constructor taking animation, name and listener, three methods, and the free function
// "CreateAnimButton". Always answers true.
bool RegisterButtonAnimEntity(lua_State* L) {
  using luabind::bases;
  using luabind::class_;
  using OrvexFramework::ScriptEntityHolder;
  luabind::module(L)[
      class_<ButtonAnimEntity, bases<CEntity>, ScriptEntityHolder<ButtonAnimEntity>>("ButtonAnimEntity")
          .def(luabind::constructor<const std::string&, const std::string&, CButtonListener*>())
          .def("SetRect", &AnimSetRect)
          .def("GetAnimation", &GetAnimation)
          .def("SetOnMouseDown", &AnimSetOnMouseDown),
      luabind::def("CreateAnimButton", &CreateAnimButton)];
  return true;
}

// Registers "ButtonExEntity" the same way. Its constructor takes the up, over and down sprite
// names, the button name and the listener, and "CreateButton" is added alongside. Always answers
// true.
bool RegisterButtonExEntity(lua_State* L) {
  using luabind::bases;
  using luabind::class_;
  using OrvexFramework::ScriptEntityHolder;
  luabind::module(L)[
      class_<ButtonExEntity, bases<CEntity>, ScriptEntityHolder<ButtonExEntity>>("ButtonExEntity")
          .def(luabind::constructor<const std::string&, const std::string&, const std::string&,
                                    const std::string&, CButtonListener*>())
          .def("SetRect", &ExSetRect)
          .def("GetCaption", &GetCaption)
          .def("SetOnMouseDown", &ExSetOnMouseDown),
      luabind::def("CreateButton", &CreateButton)];
  return true;
}
