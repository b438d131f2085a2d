// Registration of the script class "CMenuScreen" (bases "Screen" and
// "ButtonListener", method "AddButton") and the global function
// "IsMainMenuScreen".
#pragma once

#include <string>

struct lua_State;

bool RegisterMenuScreen(lua_State* L);

// The script's "StartLevel"(levelName, continueLevel).
void CallStartLevel(const std::string& levelName, bool continueLevel);
