// Script class "CComicScreen": the comic script reaches its screen through
// "comicScreen" (and the comics manager's "GetCurrentComicScreen") with the
// methods of "Screen" and "ButtonListener".
#include "game/comics/ComicScreenScript.h"

#include "framework/script/ScriptCalls.h"
#include "game/screens/ScriptedScreenClass.h"
#include "game/comics/ComicScreen.h"

bool RegisterComicScreen(lua_State* L) {
  luabind::module(L)[ScriptedScreenClass<CComicScreen>("CComicScreen")];
  BindScriptedScreenGlobalsAs<CComicScreen>();
  return true;
}

void CallScriptSetComicText(const std::string& text, const std::string& colour) {
  CallScriptFunction<void>("SetComicText", text, colour);
}
