// Immediate-mode drawing for debug overlays: a filled rectangle, a
// rectangle outline, a bar chart of named values, a line graph, a
// transformed outline and a cross. Each call takes the engine interface and
// gives it back; without an engine nothing is drawn.
#pragma once
#include <cstdint>

#include "app/Math2D.h"

// One bar of a chart: its value and its label (zero-terminated, at most
// 127 characters).
struct CBarRow {
  float value = 0.0f;
  char name[128] = {};
};

// One untextured quad over the rectangle in the colour, colour add and
// alpha blend (blend 3).
void FillRect(const Rect2D& rect, uint32_t color);
// Four lines along the rectangle's edges, 0xFF00FFFF at depth 0.5.
void FrameRect(const Rect2D& rect);
// A bar per row inside the rectangle, lengths scaled so that max - min is
// 90 % of its width; labelled "%s %1.2f" in "SystemFont" just past the bar's
// end. min == max asks for the rows' own range; when that range is empty
// too (all values equal), nothing is drawn.
void DrawBars(const CBarRow* rows, int32_t count, float min, float max, const Rect2D& rect);
// A polyline through the values across the rectangle, in the colour at
// depth 0.5; min == max asks for the values' own range (an empty range
// draws nothing).
void DrawGraph(const float* values, int32_t count, const Rect2D& rect, uint32_t color, float min, float max);
// The outline of the rectangle with corners (x, y) and (x + width, y +
// height), each corner mapped through the transform.
void FrameTransformedRect(const Transform2D& transform, const Rect2D& corners);
// Two diagonal lines crossing at the point, reaching 10 pixels from it.
void DrawCross(const Point& point, uint32_t color);
