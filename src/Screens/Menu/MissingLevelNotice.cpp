/*
 * Shows the missing-level notice only after every main menu has left the screen stack, checking
 * again on each zero-delay timer callback until none is found; the notice's answer listener then
 * opens a fresh main menu at zero opacity.
 */
#include "src/Screens/Menu/MissingLevelNotice.h"

#include "framework/Engine.h"
#include "framework/EntityManager.h"
#include "framework/QuestionListener.h"
#include "framework/StringManager.h"
#include "framework/base/HtmlLog.h"
#include "src/Base/GameManager.h"
#include "src/Screens/Common/InfoScreen.h"
#include "src/Screens/Menu/MenuScreen.h"

namespace {

constexpr float kNoticeLayer = 10.0f, kNoticeDepth = 100.0f;

bool MenuOnStack() {
  OrvexFramework::CEngine* engine = OrvexFramework::GetGlobalEngine();
  EntityManager* manager = engine ? engine->GetEntityManager() : nullptr;
  // Without an engine or entity manager no menu counts as present, so the notice opens at once.
  if (!manager) return false;
  for (OrvexFramework::CScreenEntity* screen : manager->GetScreens())
    if (dynamic_cast<CMenuScreen*>(screen)) return true;
  return false;
}

// Closing the notice leads back to a new main menu.
class BackToMenu : public OrvexFramework::CQuestionListener {
 public:
  void OnAnswer(const std::string& id, bool) override {
    // Answers from any other screen id leave the menu closed.
    if (id != CInfoScreen::kScreenName) return;
    auto* menu = new CMenuScreen("MenuScreen");
    menu->SetOpacity(0.0f);
    menu->ScreenShow();
  }
};

// A single listener with static lifetime, shared by every notice this file opens.
BackToMenu g_backToMenu;

void OpenWhenMenuIsGone() {
  if (MenuOnStack()) {
    GameManager::GetInstance()->GetTimer()->Add(0.0f, &OpenWhenMenuIsGone);
    return;
  }
  auto* notice =
      new CInfoScreen(512.0f, 384.0f, EngineStringOr("LEVEL_NOT_READY", "LEVEL_NOT_READY"), &g_backToMenu);
  notice->SetLayer(kNoticeLayer);
  notice->SetZ(kNoticeDepth);
}

}  // namespace

void ShowMissingLevelNotice(const std::string& scene) {
  CHtmlLog::GetInstance()->Info("ShowMissingLevelNotice : " + scene);
  OpenWhenMenuIsGone();
}
