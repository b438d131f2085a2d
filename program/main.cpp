// The game program: the close signals are caught, the heap is prepared for
// loading, the program folder becomes the working folder, every script class
// is registered, then the application runs and the process-lifetime
// singletons end in their fixed order.
#include <unistd.h>

#include <cstdio>

#include "game/application/ScriptRegistrationTable.h"
#include "platform/CloseSignals.h"
#include "platform/Memory.h"
#include "platform/Paths.h"
#include "game/application/Program.h"

int main() {
  // Before anything else: a close signal during start-up is a request that
  // the frame loop answers, never a half-written log.
  plat::CatchCloseSignals();
  plat::PrepareProcessMemory();
  // Content names are relative to the program's folder.
  if (chdir(plat::ProgramFolder().c_str()) != 0) std::perror("chdir");
  RunScriptRegistrations();
  const int status = OrvexFramework::RunProgram();
  OrvexFramework::EndProgramSingletons();
  return status;
}
