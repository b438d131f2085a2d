// The developer console's script side: the script class "Console".
#pragma once

struct lua_State;

// The script class "Console" ("Log", "RegisterCommand", "BlockExecution"),
// registered once per Lua state.
bool RegisterConsole(lua_State* state);
