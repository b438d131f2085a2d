// The system's mouse pointer over the program's windows: which cursor it
// shows, and whether the mouse is captured.
#pragma once
#include "platform/Handles.h"

namespace plat {

// Shows the system cursor: the given one, or the system arrow for null.
void ShowSystemCursor(CursorHandle cursor);
// Hides the system cursor (the program draws its own).
void HideSystemCursor();
// While captured, the mouse reports to the program's window even outside it
// (a button held down and dragged away).
void CaptureMouse(bool capture);

}  // namespace plat
