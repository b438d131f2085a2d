// Script classes of the engine's sprites and animations: "spr"
// (kesSprite), "Animation" (kesAnimation, base "spr") and "CAnimation"
// (CAnimation, base "Animation"). They live in the framework because the
// engine library never links the script layer.
#pragma once

struct lua_State;

bool RegisterAnimation(lua_State* state);
