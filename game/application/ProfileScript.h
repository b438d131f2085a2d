// Registration of the script classes "CProfile" and "CProfileManager".
#pragma once

struct lua_State;

// Script class "CProfile" (no constructor; objects are held by count).
bool RegisterProfile(lua_State* state);
// Script class "CProfileManager" (no constructor).
bool RegisterProfileManager(lua_State* state);
