// Registration of the script class "CPauseScreen".
#pragma once

struct lua_State;

// "CPauseScreen" (bases "Screen" and "ButtonListener"), no methods.
bool RegisterPauseScreen(lua_State* L);
