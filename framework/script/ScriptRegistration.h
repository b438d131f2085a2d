// The ordered registration of every script class and global function.
//
// Each class group exposes `bool Register<Group>(lua_State*)`, declared in
// the `<Module>Script.h` and defined in the `<Module>Script.cpp` beside its
// class. The program's table (game/application/ScriptRegistrationTable.h,
// at the top of the library stack, where every routine is visible) lists
// them with the step numbers of the registration order; the runner asks
// the script host for its state first and runs the routines in step order.
#pragma once
#include <vector>

struct lua_State;

using ScriptRegistrationRoutine = bool (*)(lua_State*);

struct ScriptRegistration {
  int step;                           // its place in the registration order, ascending
  const char* name;                   // the group's first script name, for diagnostics
  ScriptRegistrationRoutine routine;  // registers the group; answers true
};

// Runs `table` on the script host's state in order, checking that the
// steps ascend. Answers false when they do not (nothing is run then).
bool RunScriptRegistrations(const std::vector<ScriptRegistration>& table);

// Runs `routine` on `state` unless a routine under the same key already ran
// there (the mark lives in the state's registry). For a group that may be
// registered again on one state: registering a C++ class twice aborts
// luabind. Answers the routine's result, or true when it had already run.
bool RegisterOncePerState(lua_State* state, const char* key, ScriptRegistrationRoutine routine);
