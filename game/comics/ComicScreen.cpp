#include "game/comics/ComicScreen.h"

#include "framework/QuestionListener.h"
#include "base/Utils.h"
#include "game/screens/EngineSprites.h"
#include "game/comics/ComicScreenScript.h"
#include "game/comics/ComicsManager.h"

CComicScreen::CComicScreen(const std::string& sceneName, OrvexFramework::CQuestionListener* listener)
    : CScriptedScreen<CComicScreen>(kScreenName, kScriptVariable, kScriptPath, 0.0f, 1.0f),
      m_listener(listener) {
  AttachScriptAndPlace();
  CComicsManager* comics = CComicsManager::GetInstance();
  comics->AttachRegisteredCharacters(this);
  comics->DoComic(sceneName);
  SetOpacity(0.0f);
  SetPlayWindowSound(true);
  ScreenShow();
}

CComicScreen::~CComicScreen() {
  if (CComicsManager* comics = CComicsManager::GetExisting()) comics->OnScreenGone(this);
}

void CComicScreen::Update(float dt) {
  CScriptedScreen<CComicScreen>::Update(dt);
  // The first update starts the shared clock of steps; the constructor's
  // step counts as taken at 0.
  if (m_elapsed == 0.0f) s_lastStep = 0.0f;
  m_elapsed += dt;
  if (IsClosing()) return;
  const float sinceStep = m_elapsed - s_lastStep;
  // A key or a click meant for a screen that closes above the comic
  // (covering it until gone) does not turn the comic's page.
  const bool input = startscreens::KeyPressedThisFrame() && !IsUnderClosingScreen();
  if (!(sinceStep > kMinStepInterval && (input || sinceStep > kIdleStepInterval))) return;
  s_lastStep = m_elapsed;
  const bool more = CComicsManager::GetInstance()->UpdateCurrentComic();
  if (!more) ScreenDestroy();
  if (m_listener) m_listener->OnInput(GetName(), more ? kNextActionMessage : kClosedMessage);
}

void CComicScreen::SetComicText(const std::string& text, uint32_t colour, float speakerX) {
  CallScriptSetComicText(text, ToHexString(colour), speakerX);
}
