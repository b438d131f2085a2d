/*
 * Sets, grows and tests a float rectangle. Set and Encapsulate clear the clean flag, and the first
 * Encapsulate on a clean rectangle replaces its bounds with the point.
 */
#include "engine/kesRect.h"

#include <cmath>

void kesRect::Set(float ax1, float ay1, float ax2, float ay2) {
  x1 = ax1;
  y1 = ay1;
  x2 = ax2;
  y2 = ay2;
  clean = false;
}

void kesRect::SetRadius(float x, float y, float r) { Set(x - r, y - r, x + r, y + r); }

void kesRect::Encapsulate(float x, float y) {
  if (clean) {
    x1 = x2 = x;
    y1 = y2 = y;
    clean = false;
    return;
  }
  if (x < x1) x1 = x;
  if (x > x2) x2 = x;
  if (y < y1) y1 = y;
  if (y > y2) y2 = y;
}

bool kesRect::TestPoint(float x, float y) const { return x >= x1 && x < x2 && y >= y1 && y < y2; }

// Compares doubled centre distances with summed sizes. For x ranges 0..2 and 2..4: |6 - 2| = 4,
// which is not below 2 + 2, so the rectangles do not overlap.
bool kesRect::Intersect(const kesRect& r) const {
  return std::fabs((r.x1 + r.x2) - (x1 + x2)) < (r.x2 - r.x1) + (x2 - x1) &&
         std::fabs((r.y1 + r.y2) - (y1 + y2)) < (r.y2 - r.y1) + (y2 - y1);
}
