#include "framework/ScreenEntity.h"

#include <vector>

#include "engine/kes.h"
#include "framework/Engine.h"
#include "base/HtmlLog.h"

namespace OrvexFramework {

namespace {
ScreenSoundHook g_soundHook = nullptr;
}  // namespace

void SetScreenSoundHook(ScreenSoundHook hook) { g_soundHook = hook; }
ScreenSoundHook GetScreenSoundHook() { return g_soundHook; }

CScreenEntity::CScreenEntity(const std::string& name) { SetName(name); }

void CScreenEntity::Update(float dt) {
  FadeIn(dt);
  FadeOut(dt);
  PressHotKeys();
}

// The opacity read is the absolute one and the one written the local one,
// so a screen under a fainter parent fades faster.
void CScreenEntity::FadeIn(float dt) {
  if (!m_fadingIn) return;
  float opacity = GetScrOpacity();
  if (!(opacity < 1.0f)) return;
  opacity += kFadeSpeed * dt;
  SetOpacity(opacity);
  if (opacity > kWindowSoundOpacity && !m_windowSoundPlayed && m_playWindowSound) {
    m_windowSoundPlayed = true;
    if (g_soundHook) g_soundHook(kWindowSoundName);
  }
  if (opacity >= 1.0f) m_fadingIn = false;
}

// A screen already at opacity 0 finishes its fade-out at once, so it never
// stays behind as an invisible active top.
void CScreenEntity::FadeOut(float dt) {
  if (!m_fadingOut) return;
  float opacity = GetScrOpacity();
  if (opacity > 0.0f) {
    opacity -= kFadeSpeed * dt;
    SetOpacity(opacity);
  }
  if (opacity > 0.0f) return;
  m_fadingOut = false;
  m_hidden = true;
  UpdateRenderState();
  if (m_destroyAfterFade) {
    CHtmlLog::GetInstance()->Info(GetName() + "Screen entity destroy");
    Destroy();
  }
}

void CScreenEntity::PressHotKeys() {
  if (m_hotKeys.empty() || !IsActiveScreen()) return;
  CEngine* engine = GetEngine();
  KES* kes = engine && engine == GetGlobalEngine() ? engine->GetKES() : nullptr;
  if (!kes || engine->IsKeyboardTaken()) return;
  // Gathered first: a press may change the map or the screen's state.
  std::vector<std::string> pressed;
  for (const auto& entry : m_hotKeys) {
    if (kes->Input_KeyDown(entry.first)) pressed.push_back(entry.second);
  }
  for (const std::string& name : pressed) {
    if (!IsActiveScreen()) break;  // a press opened a screen above this one
    ButtonPress(name);
  }
}

void CScreenEntity::OnActivate() { m_activeScreen = true; }
void CScreenEntity::OnDeactivate() { m_activeScreen = false; }

void CScreenEntity::ScreenHide() {
  m_fadingOut = true;
  m_fadingIn = false;
}

void CScreenEntity::ScreenShow() {
  m_windowSoundPlayed = false;
  m_fadingIn = true;
  m_fadingOut = false;
  m_hidden = false;
  UpdateRenderState();
}

void CScreenEntity::ScreenDestroy() {
  m_destroyAfterFade = true;
  MarkClosingScreen();
  ScreenHide();
}

void CScreenEntity::ButtonPress(const std::string&) {}
bool CScreenEntity::IsActiveScreen() { return m_activeScreen; }

}  // namespace OrvexFramework
