// Registration of the script class "CHelpScreen" (bases "Screen" and
// "ButtonListener", no methods of its own).
#pragma once

struct lua_State;

bool RegisterHelpScreen(lua_State* L);
