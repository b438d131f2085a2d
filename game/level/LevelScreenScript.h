// Script classes "CLevelScreen" (bases "Screen", "CHintAssistant",
// "ButtonListener", "QuestionListener") with the global function
// "load_level", and "CHintAssistant" with "CPoints"; the level's calls of
// the scene's functions that take or give more than one text.
#pragma once
#include <string>

struct lua_State;

bool RegisterLevelScreen(lua_State* L);
bool RegisterHintAssistant(lua_State* L);

// The scene's "OnDialogButtonPress"(id, value).
void CallSceneDialogButtonPress(const std::string& id, const std::string& value);
// The scene's "GetLevelGameStateDump"(): its text, empty when the call
// fails or answers no text.
std::string CallSceneGameStateDump();
