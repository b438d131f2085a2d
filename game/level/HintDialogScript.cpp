/*
 * Passes the hint dialog checkbox's new state to the script callback that the dialog class names.
 */
#include "game/level/HintDialogScript.h"

#include "framework/script/ScriptCalls.h"
#include "game/level/HintDialog.h"

void CallHintDialogChangeCheckboxState(bool hintsOff) {
  CallScriptFunction<void>(CHintDialog::kCheckboxCallback, hintsOff);
}
