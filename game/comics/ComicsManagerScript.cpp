// Script class "CComicsManager": the start-up script records the comic
// scenes and registers the characters through "GetComicsManager"(); comic
// scripts reach the open comic screen through "GetCurrentComicScreen".
#include "game/comics/ComicsManagerScript.h"

#include <luabind/luabind.hpp>

#include "engine/kesAnimation.h"
#include "framework/script/ScriptCalls.h"
#include "game/comics/ComicScreen.h"
#include "game/comics/ComicsManager.h"

namespace {

// An animation that holds its own texture passes the hold along; the
// character draws a copy of either kind, so the script keeps its own.
void RegisterCharacterHeld(CComicsManager& comics, const std::string& name, const CAnimation* animation,
                           const std::string& colour) {
  // A null animation passes no hold either, and the manager still registers the name with a
  // character that draws nothing.
  comics.RegisterCharacter(name, animation, colour, animation ? animation->GetTextureHold() : nullptr);
}

// Without a hold, the character counts as one use of the game manager's cached texture for as long
// as it lives.
void RegisterCharacter(CComicsManager& comics, const std::string& name, const kesAnimation* animation,
                       const std::string& colour) {
  comics.RegisterCharacter(name, animation, colour);
}

// The wrappers below take no duration, so each recorded action gets kDefaultDuration (0.5 s).
// Luabind does not apply C++ default arguments, so the scripts need these separate overloads.
void ShowCharacterDefault(CComicsManager& comics, const std::string& name, int appearance) {
  comics.ShowCharacter(name, appearance);
}

void AddCharacterCueDefault(CComicsManager& comics, const std::string& name, const std::string& text) {
  comics.AddCharacterCue(name, text);
}

void HideCharacterDefault(CComicsManager& comics, const std::string& name) { comics.HideCharacter(name); }

void FadeCharacterDefault(CComicsManager& comics, const std::string& name) { comics.FadeCharacter(name); }

}  // namespace

bool RegisterComicsManager(lua_State* L) {
  using luabind::class_;
  using luabind::def;
  // Luabind picks among same-named defs by the script's arguments. For example, ShowCharacter("a",
  // 0) reaches the wrapper, and ShowCharacter("a", 0, 1.5) reaches the member with 1.5 seconds.
  luabind::module(L)[class_<CComicsManager>("CComicsManager")
                         .def("GetCurrentComicScreen", &CComicsManager::GetCurrentComicScreen)
                         .def("RegisterCharacter", &RegisterCharacterHeld)
                         .def("RegisterCharacter", &RegisterCharacter)
                         .def("BeginComic", &CComicsManager::BeginComic)
                         .def("EndComic", &CComicsManager::EndComic)
                         .def("ShowCharacter", &CComicsManager::ShowCharacter)
                         .def("ShowCharacter", &ShowCharacterDefault)
                         .def("AddCharacterCue", &CComicsManager::AddCharacterCue)
                         .def("AddCharacterCue", &AddCharacterCueDefault)
                         .def("HideCharacter", &CComicsManager::HideCharacter)
                         .def("HideCharacter", &HideCharacterDefault)
                         .def("FadeCharacter", &CComicsManager::FadeCharacter)
                         .def("FadeCharacter", &FadeCharacterDefault),
                     def("GetComicsManager", &CComicsManager::GetInstance)];
  return true;
}

// Runs the script function on every call, with nothing cached, so a changed indent shows up on the
// next placement.
float CallGetScreenLeftIndent() { return CallScriptFunction<float>("GetScreenLeftIndent"); }
