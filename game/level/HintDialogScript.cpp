#include "src/Screens/GameGUI/HintDialogScript.h"

#include "framework/script/ScriptCalls.h"
#include "src/Screens/GameGUI/HintDialog.h"

void CallHintDialogChangeCheckboxState(bool hintsOff) {
  CallScriptFunction<void>(CHintDialog::kCheckboxCallback, hintsOff);
}
