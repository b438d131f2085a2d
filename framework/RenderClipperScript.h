// Registration of the script class "CRenderClipper".
#pragma once

struct lua_State;

bool RegisterRenderClipperScriptApi(lua_State* L);
