// Script class "CHiddenObjectsPlayField" (base "CPlayField") and the level
// play field's calls of the scene's two-object callbacks.
#pragma once

struct lua_State;
class CGameObject;

bool RegisterHiddenObjectsPlayField(lua_State* L);

// Calls the scene's global function `name`(tool, object) for its boolean
// result; false when the call fails or answers something else.
bool CallSceneObjectPairPredicate(const char* name, CGameObject* tool, CGameObject* object);
