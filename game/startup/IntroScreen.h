// The intro: the movie screen whose script plays the intro movie. The
// loading screen creates it (and has already loaded the script's data);
// it starts the intro music with a cross-fade, and when a button or the
// movie's end closes it, it opens the main menu.
#pragma once
#include "game/screens/MovieScreen.h"

class CIntroScreen : public CMovieScreen {
 public:
  static constexpr const char* kScreenName = "IntroScreen";
  static constexpr const char* kScriptVariable = "introScreen";
  static constexpr const char* kScriptPath = "data/Scripts/Screens/IntroScreen.lua";
  static constexpr const char* kMusic = "introAnimationSound";

  CIntroScreen();
  void OnMovieClosed() override;
};
