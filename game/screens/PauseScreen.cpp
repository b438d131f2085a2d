/*
 * A fading pause screen whose update closes it on the first key or button pressed, answering the
 * listener before it goes.
 */
#include "game/screens/PauseScreen.h"

#include "framework/QuestionListener.h"
#include "game/screens/EngineSprites.h"

CPauseScreen::CPauseScreen(OrvexFramework::CQuestionListener* listener)
    : CScriptedScreen<CPauseScreen>(kScreenName, kScriptVariable, kScriptPath, 0.0f, 1.0f),
      m_listener(listener) {
  AttachScriptAndPlace();
  SetOpacity(0.0f);
  ScreenShow();
}

void CPauseScreen::Update(float dt) {
  CScriptedScreen<CPauseScreen>::Update(dt);
  // IsClosing keeps later keys during the fade-out from answering twice.
  if (!startscreens::KeyPressedThisFrame() || IsClosing()) return;
  if (m_listener) m_listener->OnAnswer(GetName(), true);
  ScreenDestroy();
  // Unpaused, so the fade-out runs even if the screen had been stopped.
  Go();
}
