// The script class of a scripted screen's concrete class: bases "Screen"
// and "ButtonListener", plus "AddButton" where the class asks for it.
// Included only by the classes' script files.
#pragma once
#include <luabind/luabind.hpp>

#include "framework/ButtonListener.h"
#include "framework/script/ScriptCalls.h"
#include "game/entities/ButtonExEntity.h"
#include "game/screens/ScriptedScreen.h"

template <class T>
using ScriptedScreenClass = luabind::class_<T, luabind::bases<VuskScreen, OrvexFramework::CButtonListener>>;

// The global of a T screen holds it as a T from now on: called by the
// registration of T's script class.
template <class T>
void BindScriptedScreenGlobalsAs() {
  CScriptedScreen<T>::SetGlobalBinder(
      [](const char* variable, T* screen) { SetScriptGlobal<T>(variable, screen); });
}

// "AddButton"(x, y, depth, up, over, down, name): the new button, owned by
// the entity manager.
template <class T>
ButtonExEntity* ScriptedScreenAddButton(T& screen, float x, float y, float depth, const std::string& up,
                                        const std::string& over, const std::string& down,
                                        const std::string& name) {
  return screen.AddButton(x, y, depth, up, over, down, name);
}
