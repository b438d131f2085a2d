// Registration of the global function "CreateAnimationByTextureName".
#pragma once

struct lua_State;

// Registers "CreateAnimationByTextureName" for scripts (after the script
// class "CAnimation").
bool RegisterAnimationFromTexture(lua_State* L);
