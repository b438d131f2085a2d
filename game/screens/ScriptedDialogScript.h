// Registration of the script class "ScriptedDialog".
#pragma once

struct lua_State;

// "ScriptedDialog" (bases "Screen" and "ButtonListener") with "AddButton".
bool RegisterScriptedDialog(lua_State* L);
