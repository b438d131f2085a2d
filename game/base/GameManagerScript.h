// Registration of the game manager's script wave.
#pragma once

struct lua_State;

// The game manager's script wave: its classes ("GameManager", "Rect",
// "Vector", "Engine", "vector_string") and global functions. Runs once per
// state; the construction runs it, and tests run it on a fresh state.
bool RegisterGameManager(lua_State* state);
