// Registration of the script class "Timer".
#pragma once

struct lua_State;

// Script class "Timer": method "Clear", no constructor.
bool RegisterTimer(lua_State* state);
