/*
 * Plays the intro movie with music, and once the movie closes opens the start-up sequence that
 * follows it.
 */
#include "src/Screens/Common/IntroScreen.h"

#include "framework/AudioManager.h"
#include "framework/Engine.h"
#include "src/Screens/Common/ScreenAfterIntro.h"

CIntroScreen::CIntroScreen()
    : CMovieScreen(kScreenName, kScriptVariable, kScriptPath, "LoadIntroData", "FreeIntroData",
                   DeferredStart{}) {
  StartMovie();
  OrvexFramework::CEngine* engine = OrvexFramework::GetGlobalEngine();
  // Music plays only when there is an engine with an audio manager.
  if (AudioManager* audio = engine ? engine->GetAudioManager() : nullptr) audio->PlayMusic(kMusic, true);
}

void CIntroScreen::OnMovieClosed() { OpenScreenAfterIntro(); }
