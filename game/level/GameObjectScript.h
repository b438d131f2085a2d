// Script class "GameObject" (bases "VuskEntity" and "CRenderClipper").
// Scripts make game objects through the play field's "CreateObject" only.
#pragma once

struct lua_State;

bool RegisterGameObject(lua_State* L);
