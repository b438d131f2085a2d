// Script class "GamePanel" and the panel's call into the scene.
#pragma once
#include <string>

#include "engine/kesVector.h"

struct lua_State;

bool RegisterGamePanel(lua_State* L);

// The scene's "GetObjectHintPosition"(name). False, with an Error row, when
// the function is missing, fails or answers something else than a point.
bool CallSceneHintPosition(const std::string& name, kesVector* at);
