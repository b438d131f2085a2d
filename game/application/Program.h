// The program's run and its end, shared by main and by the whole-program
// tests: one application object, initialised, run and deleted, then the
// process-lifetime singletons ended in a fixed order.
#pragma once

namespace OrvexFramework {

// new GameApp; when Init answers true, its run loop; delete. Answers the
// exit status: 1 when the start failed, otherwise 0.
int RunProgram();

// Ends the singletons in this order: console, comics manager (its
// characters give their textures back to the game manager), game manager
// (its timer holds script callbacks), profile manager, application string
// table, framework resource manager, the script host (closing the Lua
// state), the HTML log.
void EndProgramSingletons();

}  // namespace OrvexFramework
