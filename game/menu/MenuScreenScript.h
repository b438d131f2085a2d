// Registration of the script class "CMenuScreen" (bases "Screen" and
// "ButtonListener", method "AddButton").
#pragma once

struct lua_State;

bool RegisterMenuScreen(lua_State* L);
