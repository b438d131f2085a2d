#include "game/screens/InfoScreen.h"

#include "engine/kes.h"
#include "framework/Engine.h"

CInfoScreen::CInfoScreen(float x, float y, const std::string& text,
                         OrvexFramework::CQuestionListener* listener)
    : ScriptedDialog(kScreenName, kScriptPath, "", text, listener) {
  // The script lays the window out around (512, 384).
  SetXY(x - 512.0f, y - 384.0f);
  OnPositionChanged();
}

void CInfoScreen::Update(float dt) {
  ScriptedDialog::Update(dt);
  KES* kes = OrvexFramework::GetGlobalKES();
  if (!kes || !kes->Input_KeyDown(KESK_LBUTTON) || IsClosing()) return;
  // A click on a piece of a screen that closes above it is that screen's.
  float mx = 0.0f, my = 0.0f;
  kes->Input_GetMousePos(&mx, &my);
  if (IsUnderClosingScreenAt(mx, my)) return;
  ButtonPress("YES");
}
