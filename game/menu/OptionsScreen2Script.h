// Registration of the script class "OptionsScreen2" for the options screen
// (bases "Screen" and "ButtonListener", method "AddButton").
#pragma once

struct lua_State;

bool RegisterOptionsScreen2(lua_State* L);
