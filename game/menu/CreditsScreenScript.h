// Registration of the script class "CreditsScreen" (bases "Screen" and
// "ButtonListener") and the global function "CreateCreditsVisualNode".
#pragma once

struct lua_State;

bool RegisterCreditsScreen(lua_State* L);
