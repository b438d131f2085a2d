// Registration of the script class "CRenderClipper".
#pragma once

struct lua_State;

bool RegisterRenderClipper(lua_State* L);
