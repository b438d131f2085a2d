// A hold on the value a Lua global had when it was taken (see
// CScriptManager::HoldGlobal): a reference in the state's registry and the
// number of the state it belongs to.
#pragma once

struct ScriptGlobalHold {
  unsigned state = 0;  // the state it was taken in (0: none)
  int ref = 0;
};
