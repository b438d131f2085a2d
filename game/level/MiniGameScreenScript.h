// Script class "CMiniGameScreen" (bases "Screen", "CHintAssistant" and
// "ButtonListener"): "GetPlayField" and "FinishGame". From its
// registration on, the global miniGameScreen holds the mini-game as one.
#pragma once

struct lua_State;

bool RegisterMiniGameScreen(lua_State* L);
