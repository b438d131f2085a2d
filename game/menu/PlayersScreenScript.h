// Registration of the script class "PlayersScreen" (bases "Screen" and
// "ButtonListener", no methods of its own).
#pragma once

struct lua_State;

bool RegisterPlayersScreen(lua_State* L);
