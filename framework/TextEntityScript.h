// Registration of the script class "TextEntity".
#pragma once

struct lua_State;

// "TextEntity" with "CreateTextEntity".
bool RegisterTextEntity(lua_State* L);
