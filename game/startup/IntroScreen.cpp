/*
 * Starts the intro's movie and music on construction; when the movie closes, it creates the main
 * menu at zero opacity and depth -1, so the menu fades in as the intro leaves.
 */
#include "game/startup/IntroScreen.h"

#include "framework/AudioManager.h"
#include "framework/Engine.h"
#include "game/menu/MenuScreen.h"

CIntroScreen::CIntroScreen()
    : CMovieScreen(kScreenName, kScriptVariable, kScriptPath, "LoadIntroData", "FreeIntroData",
                   DeferredStart{}) {
  StartMovie();
  if (AudioManager* audio = OrvexFramework::GetGlobalAudioManager()) audio->PlayMusic(kMusic, true);
}

void CIntroScreen::OnMovieClosed() {
  // The menu fades in while the intro fades out.
  auto* menu = new CMenuScreen("MenuScreen");
  menu->SetOpacity(0.0f);
  menu->ScreenShow();
  menu->SetZ(-1.0f);
}
