// Registration of the script class "CMovieScreen".
#pragma once

struct lua_State;

// "CMovieScreen" (bases "Screen" and "ButtonListener") with "SetDuration".
bool RegisterMovieScreen(lua_State* L);
