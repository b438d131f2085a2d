// Registration of the script classes "CreditsScreen" and "CEndingScreen"
// (bases "Screen" and "ButtonListener": the ending rolls the credits) and
// the global function "CreateCreditsVisualNode".
#pragma once

struct lua_State;

bool RegisterCreditsScreen(lua_State* L);
