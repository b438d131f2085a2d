// Script class "CMovieScreen": its script sets how long the screen shows.
#include "game/screens/MovieScreenScript.h"

#include "game/screens/MovieScreen.h"
#include "game/screens/ScriptedScreenClass.h"

bool RegisterMovieScreen(lua_State* L) {
  luabind::module(
      L)[ScriptedScreenClass<CMovieScreen>("CMovieScreen").def("SetDuration", &CMovieScreen::SetDuration)];
  BindScriptedScreenGlobalsAs<CMovieScreen>();
  return true;
}
