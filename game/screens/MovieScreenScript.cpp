// Script class "CMovieScreen": its script sets how long the screen shows.
#include "src/Screens/Common/MovieScreenScript.h"

#include "src/Screens/Common/MovieScreen.h"
#include "src/Screens/Common/ScriptedScreenClass.h"

bool RegisterMovieScreen(lua_State* L) {
  luabind::module(
      L)[ScriptedScreenClass<CMovieScreen>("CMovieScreen").def("SetDuration", &CMovieScreen::SetDuration)];
  BindScriptedScreenGlobalsAs<CMovieScreen>();
  return true;
}
