// A stand-in for a level screen, for the comic scenarios: a scripted screen
// named like the level, whose script is a fixture scene file, that opens
// comics the way the level does and routes what they report to its scene.
//   - The scene opens a comic with levelScreen:ShowComicScreen(name): the
//     comic screen is made with the level as its listener, on layer 10 at
//     depth 100, and covers the level, which stops (its play field with
//     it) until the comic is gone.
//   - The comic's reports reach the scene's OnDialogButtonPress(id, value),
//     with the comic screen's name as the id.
//   - While the level runs, a left click calls the scene's
//     OnPlayFieldClick(): the play field answering the player.
// Included by test files only.
#pragma once
#include <luabind/luabind.hpp>
#include <string>

#include "engine/kes.h"
#include "framework/Engine.h"
#include "framework/QuestionListener.h"
#include "framework/script/ScriptCalls.h"
#include "src/Screens/Common/ScriptedScreen.h"
#include "src/Screens/Common/ScriptedScreenClass.h"
#include "src/Screens/GameGUI/ComicScreen.h"

namespace comictest {

class ComicLevelStandIn : public CScriptedScreen<ComicLevelStandIn>,
                          public OrvexFramework::CQuestionListener {
 public:
  static constexpr int kLeftButton = 1;

  ComicLevelStandIn(const std::string& name, const std::string& scenePath)
      : CScriptedScreen<ComicLevelStandIn>(name, "levelScreen", scenePath, 0.0f, 1.0f) {
    AttachScriptAndPlace();
  }

  CComicScreen* ShowComicScreen(const std::string& comic) {
    auto* screen = new CComicScreen(comic, this);
    screen->SetLayer(10.0f);
    screen->SetZ(100.0f);
    return screen;
  }

  void OnInput(const std::string& id, const std::string& value) override {
    CallScriptFunction<void>("OnDialogButtonPress", id, value);
  }

  void Update(float dt) override {
    CScriptedScreen<ComicLevelStandIn>::Update(dt);
    if (IsClosing()) return;
    OrvexFramework::CEngine* engine = OrvexFramework::GetGlobalEngine();
    KES* kes = engine ? engine->GetKES() : nullptr;
    if (kes && kes->Input_GetKey() == kLeftButton)
      CScriptManager::GetInstance()->CallFunction("OnPlayFieldClick");
  }
};

// "ComicLevelStandIn" (bases "Screen" and "ButtonListener") with
// "ShowComicScreen"; the global "levelScreen" holds the stand-in as one.
inline bool RegisterComicLevelStandIn(lua_State* L) {
  luabind::module(L)[ScriptedScreenClass<ComicLevelStandIn>("ComicLevelStandIn")
                         .def("ShowComicScreen", &ComicLevelStandIn::ShowComicScreen)];
  BindScriptedScreenGlobalsAs<ComicLevelStandIn>();
  return true;
}

}  // namespace comictest
