// Registration of the text measuring functions for scripts.
#pragma once

struct lua_State;

// Registers "GetTextWidth" and "AddNewLineMarkersByWidth" for scripts.
bool RegisterTextUtils(lua_State* L);
