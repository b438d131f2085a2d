// Script classes "CLevelScreen" (bases "Screen", "CHintAssistant",
// "ButtonListener", "QuestionListener") with the global functions
// "load_level" and "IsLevelScreen", and "CHintAssistant" with "CPoints";
// the level's calls of the scene's functions that take or give more than
// one text.
#pragma once
#include <string>

struct lua_State;

bool RegisterLevelScreen(lua_State* L);
bool RegisterHintAssistant(lua_State* L);

// The scene's "OnDialogButtonPress"(id, value).
void CallSceneDialogButtonPress(const std::string& id, const std::string& value);
