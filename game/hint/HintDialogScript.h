// The hint window's call into the hint scripts: the window has no script
// class of its own (its script sees it as a "ScriptedDialog"), and its
// target points travel as "CPoints", registered with "CHintAssistant".
#pragma once

// The hint script's "HintDialogChangeCheckboxState"(hintsOff): the check
// box shows its tick while the hints are off.
void CallHintDialogChangeCheckboxState(bool hintsOff);
