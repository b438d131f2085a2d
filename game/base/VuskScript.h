// The script side of the game-layer bases: the script classes
// "VuskEntity" and "Screen", and globals that hold a screen as a "Screen".
#pragma once

struct lua_State;
class VuskScreen;

// "VuskEntity" (base "Entity"): no constructor and no methods of its own.
bool RegisterVuskEntity(lua_State* L);
// "Screen" (base "Entity"): the screen's timer and its virtual operations.
bool RegisterVuskScreen(lua_State* L);

// Sets the global `name` to the screen as a "Screen". The script does not
// own it.
void SetScreenGlobal(const char* name, VuskScreen* screen);
