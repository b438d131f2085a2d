/*
 * Times a scripted screen against the duration its script sets; both the end of that time and any
 * button close it through ButtonPress. The public constructor starts at once, while variants call
 * StartMovie later.
 */
#include "game/screens/MovieScreen.h"

#include "framework/script/ScriptManager.h"

CMovieScreen::CMovieScreen(const std::string& name, const std::string& variable, const std::string& path,
                           const std::string& loadFunction, const std::string& freeFunction)
    : CMovieScreen(name, variable, path, loadFunction, freeFunction, DeferredStart{}) {
  StartMovie();
}

CMovieScreen::CMovieScreen(const std::string& name, const std::string& variable, const std::string& path,
                           const std::string& loadFunction, const std::string& freeFunction, DeferredStart)
    : CScriptedScreen<CMovieScreen>(name, variable, path, 0.0f, 1.0f),
      m_loadFunction(loadFunction),
      m_freeFunction(freeFunction) {}

void CMovieScreen::StartMovie() {
  AttachScriptAndPlace();
  SetOpacity(0.0f);
  ScreenShow();
}

CMovieScreen::~CMovieScreen() {
  if (!m_freeFunction.empty()) CScriptManager::GetInstance()->CallFunction(m_freeFunction.c_str());
}

void CMovieScreen::Update(float dt) {
  CScriptedScreen<CMovieScreen>::Update(dt);
  m_elapsed += dt;
  // m_ended keeps this to once: with duration 2 and 0.5 s frames, it fires on the fifth frame, at
  // 2.5.
  if (m_duration != 0.0f && m_elapsed > m_duration && !m_ended) {
    m_ended = true;
    OnMovieEnd();
    // OnMovieEnd may already have closed the screen; otherwise the end message closes it as a
    // button would.
    if (!IsClosing()) ButtonPress(kEndOfMovie);
  }
}

void CMovieScreen::ButtonPress(const std::string& name) {
  CScriptedScreen<CMovieScreen>::ButtonPress(name);
  if (IsClosing()) return;
  OnMovieClosed();
  ScreenDestroy();
  // A stopped screen (another one lies above it) must still fade out.
  Go();
}
