// An axis-aligned rectangle of floats that can grow to contain points.
#pragma once

struct kesRect {
  float x1, y1, x2, y2;
  bool clean;  // true while the rectangle contains no point

  kesRect() : x1(0), y1(0), x2(0), y2(0), clean(true) {}
  kesRect(float ax1, float ay1, float ax2, float ay2) : x1(ax1), y1(ay1), x2(ax2), y2(ay2), clean(false) {}

  // Empties the rectangle.
  void Clear() { clean = true; }
  bool IsClean() const { return clean; }
  void Set(float ax1, float ay1, float ax2, float ay2);
  // The square of half size r around (x, y).
  void SetRadius(float x, float y, float r);
  // A clean rectangle becomes the point; otherwise each bound moves out to
  // include it.
  void Encapsulate(float x, float y);
  // x1 <= x < x2 and y1 <= y < y2: the right and bottom edges are outside.
  bool TestPoint(float x, float y) const;
  // True when the rectangles overlap; rectangles that only touch do not.
  bool Intersect(const kesRect& r) const;
};
