#include "game/menu/InGameMenuScreen.h"

#include "engine/kes.h"
#include "framework/Engine.h"
#include "framework/EntityManager.h"
#include "framework/StringManager.h"
#include "game/base/GameKeys.h"
#include "game/screens/ScriptedDialog.h"
#include "game/menu/OptionsScreen2.h"

namespace {

constexpr float kOptionsLayer = 100.0f, kOptionsDepth = 100.0f;
constexpr float kQuestionLayer = 100.0f, kQuestionDepth = 100.0f;

}  // namespace

InGameMenuSceen::InGameMenuSceen(const std::string& name, OrvexFramework::CQuestionListener* creator)
    : CScriptedScreen<InGameMenuSceen>(name, kScriptVariable, kScriptPath, 0.0f, 1.0f), m_creator(creator) {
  AttachScriptAndPlace();
  m_elapsed = 0.0f;
  SetOpacity(0.0f);
  SetPlayWindowSound(true);
  ScreenShow();
}

void InGameMenuSceen::Update(float dt) {
  CScriptedScreen<InGameMenuSceen>::Update(dt);
  m_elapsed += dt;
  if (IsClosing() || IsCovered()) return;
  // Its options or its question closing over it still cover it: a second
  // Escape meant for them does not close the menu.
  if (IsUnderClosingScreen()) return;
  // A press of Escape, not the key held: the press that opened the menu
  // came in a frame before the menu's first update, and one held on
  // does not close it again.
  if (gamekeys::KeyDown(KESK_ESCAPE)) ButtonPress("MSG_RESUME");
}

bool InGameMenuSceen::IsCovered() const {
  EntityManager* manager = GetManager();
  return manager && !manager->GetScreens().empty() && manager->GetScreens().back() != this;
}

void InGameMenuSceen::ButtonPress(const std::string& name) {
  // The options or the quit question this menu opened lie over it and hold
  // it as their creator: the menu must outlive them, so while any screen
  // covers it a press that reaches it through them does nothing.
  if (IsCovered()) return;
  CScriptedScreen<InGameMenuSceen>::ButtonPress(name);
  if (name == "MSG_OPTIONS") {
    auto* options = new OptionsScreen2(OptionsScreen2::kScriptPath, this);
    options->SetLayer(kOptionsLayer);
    options->SetZ(kOptionsDepth);
    options->ScreenShow();
  } else if (name == "MSG_EXIT") {
    auto* question =
        new ScriptedDialog(kQuitQuestionId, "data/Scripts/Screens/DialogScreen.lua",
                           EngineStringOr("INGAME_EXIT", "INGAME_EXIT"),
                           EngineStringOr("Q_QUIT_TO_MENU", "Q_QUIT_TO_MENU"), this);
    question->SetLayer(kQuestionLayer);
    question->SetZ(kQuestionDepth);
    question->ScreenShow();
  } else {
    Close();
  }
}

void InGameMenuSceen::Close() {
  ScreenDestroy();
  if (EntityManager* manager = GetManager()) manager->RemoveScreen(this);
}

void InGameMenuSceen::OnAnswer(const std::string& id, bool yes) {
  if (id != kQuitQuestionId || !yes) return;
  if (m_creator) m_creator->OnAnswer(id, true);
  // The question may still lie over the menu while it answers.
  Close();
}
