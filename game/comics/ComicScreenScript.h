// The script side of the comic screen: its script class and its one call
// into the comic script with two texts.
#pragma once
#include <string>

struct lua_State;

// "CComicScreen" (bases "Screen" and "ButtonListener"), no methods.
bool RegisterComicScreen(lua_State* L);

// The comic script's "SetComicText"(text, colour).
void CallScriptSetComicText(const std::string& text, const std::string& colour);
