#include "game/menu/EndingScreen.h"

#include "framework/EntityManager.h"
#include "game/menu/CreditsScreen.h"

CEndingScreen::CEndingScreen()
    : CScriptedScreen<CEndingScreen>(kScreenName, kScriptVariable, kScriptPath, 0.0f, 1.0f) {
  AttachScriptAndPlace();
  SetOpacity(0.0f);
  SetPlayWindowSound(true);
  ScreenShow();
}

void CEndingScreen::Update(float dt) {
  CScriptedScreen<CEndingScreen>::Update(dt);
  m_elapsed += dt;
  if (m_elapsed >= kShowSeconds) RollCredits();
}

void CEndingScreen::ButtonPress(const std::string& name) {
  if (m_elapsed < kFirstClick) return;
  CScriptedScreen<CEndingScreen>::ButtonPress(name);
  RollCredits();
}

void CEndingScreen::RollCredits() {
  if (IsClosing()) return;
  // Closing before the credits cover it: a covered screen that is not yet
  // fading out pauses, and would never finish its fade.
  ScreenDestroy();
  if (EntityManager* manager = GetManager()) manager->RemoveScreen(this);
  auto* credits = new CreditsScreen("Credits", true);
  credits->SetLayer(kCreditsLayer);
  credits->SetZ(kCreditsDepth);
}
