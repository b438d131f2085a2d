// Registration of the script class "CMenuScreen" (bases "Screen" and
// "ButtonListener", method "AddButton") and, until the level screen
// exists, the global function "ShowMissingLevelNotice".
#pragma once

struct lua_State;

bool RegisterMenuScreen(lua_State* L);
