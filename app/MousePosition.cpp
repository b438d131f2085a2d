#include "app/MousePosition.h"

#include "engine/kes.h"

Point GetMousePosition() {
  Point p;
  if (KES* kes = kesCreate(KES_VERSION)) {
    kes->Input_GetMousePos(&p.x, &p.y);
    kes->Release();
  }
  return p;
}

void SetMousePosition(float x, float y) {
  if (KES* kes = kesCreate(KES_VERSION)) {
    kes->Input_SetMousePos(x, y);
    kes->Release();
  }
}
