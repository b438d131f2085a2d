/*
 * Draws debug overlay shapes straight through the global engine interface; each function looks up
 * the engine itself and draws nothing when there is none. DrawBars builds every row from FillRect
 * and FrameRect. DrawBars and DrawGraph both keep their content inside the middle 90 % of the
 * rectangle, with a 5 % margin at each edge.
 */
#include "app/OverlayDrawing.h"

#include <algorithm>

#include "engine/kes.h"
#include "engine/kesFont.h"
#include "framework/Engine.h"
#include "framework/ResourceManager.h"

namespace {

constexpr uint32_t kFrameColor = 0xFF00FFFF;
constexpr uint32_t kBarColor = 0x7F00FF00;

}  // namespace

void FillRect(const Rect2D& rect, uint32_t color) {
  KES* kes = OrvexFramework::GetGlobalKES();
  if (!kes) return;
  kesQuad quad{};
  // Corners run top-left, top-right, bottom-right, bottom-left, so consecutive vertices share an
  // edge.
  const float corners[4][2] = {
      {rect.x, rect.y}, {rect.x + rect.width, rect.y}, {rect.x + rect.width, rect.y + rect.height}, {rect.x, rect.y + rect.height}};
  for (int i = 0; i < 4; ++i) {
    quad.v[i].x = corners[i][0];
    quad.v[i].y = corners[i][1];
    // Depth 0.5, the same depth the line helpers pass.
    quad.v[i].z = 0.5f;
    quad.v[i].col = color;
  }
  quad.tex = 0;
  quad.blend = BLEND_COLORADD | BLEND_ALPHABLEND;
  kes->Gfx_RenderQuad(&quad);
}

void FrameRect(const Rect2D& rect) {
  KES* kes = OrvexFramework::GetGlobalKES();
  if (!kes) return;
  // Left, top, right and bottom edges; the four lines run around the rectangle and close back at
  // the top-left corner.
  const float l = rect.x, t = rect.y, r = rect.x + rect.width, b = rect.y + rect.height;
  kes->Gfx_RenderLine(l, t, r, t, kFrameColor, 0.5f);
  kes->Gfx_RenderLine(r, t, r, b, kFrameColor, 0.5f);
  kes->Gfx_RenderLine(r, b, l, b, kFrameColor, 0.5f);
  kes->Gfx_RenderLine(l, b, l, t, kFrameColor, 0.5f);
}

void DrawBars(const CBarRow* rows, int32_t count, float min, float max, const Rect2D& rect) {
  if (!rows || count < 1) return;
  // min == max asks for auto-ranging; for rows 3, 7 and 5 the range becomes 3 to 7.
  if (min == max) {
    min = max = rows[0].value;
    for (int32_t i = 1; i < count; ++i) {
      min = std::min(min, rows[i].value);
      max = std::max(max, rows[i].value);
    }
    // All values equal: no scale can be had.
    if (min == max) return;
  }
  const float left = rect.x + 0.05f * rect.width;
  const float firstTop = rect.y + 0.05f * rect.height;
  // Each row gets an equal share of 90 % of the height, and its bar sits 2 pixels inside the row
  // at the top and the bottom.
  const float rowHeight = 0.9f * rect.height / float(count);
  const float lengthScale = 0.9f / (max - min);
  // The font handle is looked up once per call and shared by every row.
  CResourceManager::FontPointer fontHandle(CResourceManager::GetInstance(), "SystemFont");
  kesFont* font = fontHandle.GetValue();
  for (int32_t i = 0; i < count; ++i) {
    const float top = firstTop + float(i) * rowHeight + 2.0f;
    // With rows 3, 7 and 5 auto-ranged to 3..7, lengthScale is 0.225, so 7 gets 0.9 of the width,
    // 5 gets 0.45 and 3 gets a zero-length bar.
    const float barWidth = rect.width * lengthScale * (rows[i].value - min);
    const float barHeight = rowHeight - 4.0f;
    const Rect2D bar(left, top, barWidth, barHeight);
    FillRect(bar, kBarColor);
    // A row with an empty name, or a call where no font was found, draws no label.
    if (rows[i].name[0] && font) {
      const float scale = font->GetScale();
      const float height = font->GetHeight();
      // A label taller than the bar is scaled down to the bar's height, and the font's own scale
      // is restored after the text so later users see it unchanged.
      if (height > 0.0f && barHeight < scale * height) font->SetScale(scale * barHeight / height);
      font->RenderFormatted(left + barWidth, top, KESTEXT_LEFT, "%s %1.2f", rows[i].name, double(rows[i].value));
      font->SetScale(scale);
    }
    FrameRect(bar);
  }
}

void DrawGraph(const float* values, int32_t count, const Rect2D& rect, uint32_t color, float min, float max) {
  if (!values || count < 1) return;
  if (min == max) {
    min = max = values[0];
    for (int32_t i = 1; i < count; ++i) {
      min = std::min(min, values[i]);
      max = std::max(max, values[i]);
    }
    if (min == max) return;
  }
  KES* kes = OrvexFramework::GetGlobalKES();
  if (!kes) return;
  // Count values get count steps of width but only count - 1 segments, so the last point stops one
  // step short of the right margin.
  const float step = 0.9f * rect.width / float(count);
  const float left = rect.x + 0.05f * rect.width;
  // base is the bottom margin: min sits on it, and max sits 90 % of the height above it.
  const float base = rect.y + rect.height - 0.05f * rect.height;
  const float scale = rect.height * 0.9f / (max - min);
  // Starts at 1 so that each line joins value i - 1 to value i; a single value draws no line.
  for (int32_t i = 1; i < count; ++i)
    kes->Gfx_RenderLine(left + step * float(i - 1), base - scale * (values[i - 1] - min), left + step * float(i),
                        base - scale * (values[i] - min), color, 0.5f);
}

void FrameTransformedRect(const Transform2D& transform, const Rect2D& corners) {
  KES* kes = OrvexFramework::GetGlobalKES();
  if (!kes) return;
  // Each corner goes through the transform separately, so a rotating or skewing transform gives an
  // outline that is not axis-aligned.
  const Point p[4] = {
      transform.ApplyToPoint(Point(corners.x, corners.y)),
      transform.ApplyToPoint(Point(corners.x + corners.width, corners.y)),
      transform.ApplyToPoint(Point(corners.x + corners.width, corners.y + corners.height)),
      transform.ApplyToPoint(Point(corners.x, corners.y + corners.height)),
  };
  for (int i = 0; i < 4; ++i) {
    const Point& a = p[i];
    // (i + 1) % 4 wraps the last edge back to the first corner, closing the outline.
    const Point& b = p[(i + 1) % 4];
    kes->Gfx_RenderLine(a.x, a.y, b.x, b.y, kFrameColor, 0.5f);
  }
}

void DrawCross(const Point& point, uint32_t color) {
  KES* kes = OrvexFramework::GetGlobalKES();
  if (!kes) return;
  // Two diagonals through the point, each reaching 10 pixels out along both axes.
  kes->Gfx_RenderLine(point.x - 10.0f, point.y - 10.0f, point.x + 10.0f, point.y + 10.0f, color, 0.5f);
  kes->Gfx_RenderLine(point.x + 10.0f, point.y - 10.0f, point.x - 10.0f, point.y + 10.0f, color, 0.5f);
}
