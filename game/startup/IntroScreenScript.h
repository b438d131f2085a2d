// Registration of the script class "CIntroScreen".
#pragma once

struct lua_State;

// "CIntroScreen" (base "CMovieScreen").
bool RegisterIntroScreen(lua_State* L);
