// Registration of the script classes "ButtonAnimEntity" and
// "ButtonExEntity".
#pragma once

struct lua_State;

// "ButtonAnimEntity" with "CreateAnimButton".
bool RegisterButtonAnimEntity(lua_State* L);
// "ButtonExEntity" with "CreateButton".
bool RegisterButtonExEntity(lua_State* L);
