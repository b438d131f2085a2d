// The engine's mouse position for the element tree.
#pragma once
#include "app/Math2D.h"

Point GetMousePosition();
void SetMousePosition(float x, float y);
