/*
 * Reads and moves the mouse through the global engine interface; without one, the read gives (0,
 * 0) and the move does nothing.
 */
#include "app/MousePosition.h"

#include "engine/kes.h"
#include "framework/Engine.h"

Point GetMousePosition() {
  Point p;
  if (KES* kes = OrvexFramework::GetGlobalKES()) kes->Input_GetMousePos(&p.x, &p.y);
  return p;
}

void SetMousePosition(float x, float y) {
  if (KES* kes = OrvexFramework::GetGlobalKES()) kes->Input_SetMousePos(x, y);
}
