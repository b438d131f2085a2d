// Script class "CPlayField" (base "Entity") and the play field's calls of
// the scene script's global callbacks.
#pragma once
#include <string>

struct lua_State;
class CGameObject;
class CPlayField;

// With the global functions "HighlightGameObject" and "HighlightActiveZone".
bool RegisterPlayField(lua_State* L);

// Calls the scene's global function `name` with the object. A missing
// function or a failing one is reported by the script host.
void CallSceneObjectFunction(const char* name, CGameObject* object);
// The same, answering the function's boolean result (false on any failure).
bool CallSceneObjectPredicate(const char* name, CGameObject* object);
// "OnMouseMove"(old x, old y, x, y).
void CallSceneMouseMove(float oldX, float oldY, float x, float y);
// "OnSceneLoad"(restore).
void CallSceneLoad(bool restore);
// Sets the Lua global `name` to the play field (as its own class).
void SetPlayFieldGlobal(const std::string& name, CPlayField* field);
