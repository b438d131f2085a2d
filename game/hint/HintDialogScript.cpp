/*
 * Passes the check box state to the hint script's callback function.
 */
#include "game/hint/HintDialogScript.h"

#include "framework/script/ScriptCalls.h"
#include "game/hint/HintDialog.h"

void CallHintDialogChangeCheckboxState(bool hintsOff) {
  CallScriptFunction<void>(CHintDialog::kCheckboxCallback, hintsOff);
}
