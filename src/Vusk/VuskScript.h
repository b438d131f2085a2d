// The script side of the game-layer bases: the script classes
// "VuskEntity" and "Screen".
#pragma once

struct lua_State;

// "VuskEntity" (base "Entity"): no constructor and no methods of its own.
bool RegisterVuskEntity(lua_State* L);
// "Screen" (base "Entity"): the screen's timer and its virtual operations.
bool RegisterVuskScreen(lua_State* L);
