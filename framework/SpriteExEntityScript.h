// Registration of the script classes "AnimEntity" and "Sprite".
#pragma once

struct lua_State;

// "AnimEntity" with "CreateAnimationEntity".
bool RegisterAnimExEntity(lua_State* L);
// "Sprite" with "CreateSprite".
bool RegisterSpriteExEntity(lua_State* L);
