// The script class of a scripted screen's concrete class: bases "Screen"
// and "ButtonListener", plus "AddButton" where the class asks for it.
// Included only by the classes' script files.
#pragma once
#include <luabind/luabind.hpp>

#include "framework/ButtonListener.h"
#include "src/Base/Entity/ButtonExEntity.h"
#include "src/Screens/Common/ScriptedScreen.h"

template <class T>
using ScriptedScreenClass = luabind::class_<T, luabind::bases<VuskScreen, OrvexFramework::CButtonListener>>;

// "AddButton"(x, y, depth, up, over, down, name): the new button, owned by
// the entity manager.
template <class T>
ButtonExEntity* ScriptedScreenAddButton(T& screen, float x, float y, float depth, const std::string& up,
                                        const std::string& over, const std::string& down,
                                        const std::string& name) {
  return screen.AddButton(x, y, depth, up, over, down, name);
}
