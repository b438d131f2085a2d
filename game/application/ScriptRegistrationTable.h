// The program's ordered table of script registrations, which names
// routines of every layer and so lives at the top of the game.
#pragma once
#include <vector>

#include "framework/script/ScriptRegistration.h"

// The program's table, in step order.
const std::vector<ScriptRegistration>& GetScriptRegistrationTable();

// Runs the program's table: called first thing in main, and by tests on a
// fresh state.
bool RunScriptRegistrations();
