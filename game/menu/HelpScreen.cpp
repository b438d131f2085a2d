/*
 * Builds the help screen hidden, fades it in, and forwards every button to the script and then to
 * the optional listener.
 */
#include "game/menu/HelpScreen.h"

#include "framework/EntityManager.h"
#include "framework/script/ScriptManager.h"

CHelpScreen::CHelpScreen(const std::string& name, OrvexFramework::CQuestionListener* listener)
    : CScriptedScreen<CHelpScreen>(name, kScriptVariable, kScriptPath, 0.0f, 1.0f), m_listener(listener) {
  AttachScriptAndPlace();
  SetOpacity(0.0f);
  SetPlayWindowSound(true);
  ScreenShow();
}

void CHelpScreen::ButtonPress(const std::string& name) {
  CScriptedScreen<CHelpScreen>::ButtonPress(name);
  CScriptManager::GetInstance()->CallFunction("HelpScreen_OnButtonPress", name);
  // The listener hears this screen's own name as the question id and the button name as the
  // answer.
  if (m_listener) m_listener->OnInput(GetName(), name);
}

void CHelpScreen::ScreenDestroy() {
  CScriptedScreen<CHelpScreen>::ScreenDestroy();
  if (EntityManager* manager = GetManager()) manager->RemoveScreen(this);
}
