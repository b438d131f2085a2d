// The developer console's script side: the script class "Console" and the
// Lua global of that name, which holds the console itself.
#pragma once

struct lua_State;
class CConsole;

// The script class "Console" ("Log", "RegisterCommand", "BlockExecution"),
// registered once per Lua state.
bool RegisterConsole(lua_State* state);

// Sets the Lua global "Console" to the console as a "Console"; null makes
// it nil.
void SetConsoleGlobal(CConsole* console);
