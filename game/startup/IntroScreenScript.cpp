// Script class "CIntroScreen": the intro's script reaches the movie
// screen's methods through it.
#include "game/startup/IntroScreenScript.h"

#include <luabind/luabind.hpp>

#include "game/startup/IntroScreen.h"

bool RegisterIntroScreen(lua_State* L) {
  luabind::module(L)[luabind::class_<CIntroScreen, luabind::bases<CMovieScreen>>("CIntroScreen")];
  return true;
}
