// Registration of the in-game menu's script class. It is registered under
// the name "OptionsScreen2" too, after the options screen's class: the
// global name then denotes the in-game menu's class, while each screen
// object keeps the methods of its own class.
#pragma once

struct lua_State;

bool RegisterInGameMenuScreen(lua_State* L);
