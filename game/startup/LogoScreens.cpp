/*
 * Runs the two start-up logo screens. Each draws its logo over the whole 1024 by 768 screen and
 * counts its time in Update. After 3 s or a key press, it creates the next screen and calls
 * ScreenDestroy on itself: the distributor's logo opens the maker's, and the maker's opens the
 * loading screen.
 */
#include "game/startup/LogoScreens.h"

#include "engine/kesSprite.h"
#include "framework/Engine.h"
#include "game/screens/EngineSprites.h"
#include "game/startup/LoadScreen.h"

namespace {

constexpr const char* kLogoScreenName = "TavikLogoScreen";

void DrawLogo(const char* spriteName, float opacity) {
  kesSprite* logo = startscreens::FindEngineSprite(spriteName);
  if (!logo) return;
  logo->SetColor(startscreens::WhiteAtOpacity(opacity));
  logo->RenderStretch(0.0f, 0.0f, 1024.0f, 768.0f);
}

// Counts the logo's time; true once it should hand over to the next screen.
bool LogoTimeIsUp(float& elapsed, float dt, float showTime) {
  elapsed += dt;
  // A key press ends the logo at once. Otherwise the wait ends on the first frame whose total
  // passes 3 s, not at exactly 3.
  return startscreens::KeyPressedThisFrame() || elapsed > showTime;
}

}  // namespace

CGlimfinLogoScreen::CGlimfinLogoScreen(const std::string& name) : VuskScreen(name) {
  OrvexFramework::DisableExitRequests();
  SetOpacity(0.2f);
  ScreenShow();
}

void CGlimfinLogoScreen::Update(float dt) {
  VuskScreen::Update(dt);
  if (m_destroyAfterFade || IsDead()) return;
  if (!LogoTimeIsUp(m_elapsed, dt, kShowTime)) return;
  new CTavikLogoScreen(kLogoScreenName);
  ScreenDestroy();
}

void CGlimfinLogoScreen::Render() { DrawLogo("DistributorLogo", GetScrOpacity()); }

CTavikLogoScreen::CTavikLogoScreen(const std::string& name) : VuskScreen(name) {
  OrvexFramework::DisableExitRequests();
  SetOpacity(0.0f);
  ScreenShow();
}

void CTavikLogoScreen::Update(float dt) {
  VuskScreen::Update(dt);
  if (m_destroyAfterFade || IsDead()) return;
  if (!LogoTimeIsUp(m_elapsed, dt, kShowTime)) return;
  new OrvexFramework::CLoadScreen("LoadScreen");
  ScreenDestroy();
}

void CTavikLogoScreen::Render() { DrawLogo("TavikLogo", GetScrOpacity()); }
