// Script class "Task" (no base): both constructors and every accessor of
// the task value. Lua owns the tasks it constructs; whoever keeps one from
// C++ copies it.
#pragma once

struct lua_State;

bool RegisterTask(lua_State* L);
