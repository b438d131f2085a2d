/*
 * Keeps an optional clipping rectangle through a unique_ptr and turns it into the engine's clip
 * state around an object's drawing. Copying, assignment and AssignClippingRect all make a separate
 * copy of the rectangle, so two clippers never share one. BeginClipping and EndClipping do nothing
 * while no rectangle is set.
 */
#include "framework/RenderClipper.h"

#include "engine/kes.h"

namespace {

// Takes an engine interface for this one call and releases it afterwards. When kesCreate answers
// null, the clip change is skipped without a message.
void SetEngineClipping(int x, int y, int w, int h) {
  KES* kes = kesCreate(KES_VERSION);
  if (!kes) return;
  kes->Gfx_SetClipping(x, y, w, h);
  kes->Release();
}

}  // namespace

CRenderClipper::CRenderClipper(const CRenderClipper& other) {
  if (other.m_rect) m_rect = std::make_unique<ClipRect>(*other.m_rect);
}

CRenderClipper& CRenderClipper::operator=(const CRenderClipper& other) {
  if (this != &other) m_rect = other.m_rect ? std::make_unique<ClipRect>(*other.m_rect) : nullptr;
  return *this;
}

CRenderClipper::~CRenderClipper() = default;

void CRenderClipper::SetClippingRect(float a, float b, float c, float d) {
  m_rect = std::make_unique<ClipRect>(ClipRect{a, b, c, d});
}

void CRenderClipper::ResetClippingRect() { m_rect.reset(); }

void CRenderClipper::AssignClippingRect(const CRenderClipper& other) {
  if (&other == this) return;
  if (!other.m_rect) {
    ResetClippingRect();
    return;
  }
  m_rect = std::make_unique<ClipRect>(*other.m_rect);
}

void CRenderClipper::BeginClipping() const {
  if (!m_rect) return;
  // Truncation of a value outside the int range is undefined; such values
  // are pinned to the range first (the engine clamps to the target anyway).
  auto toInt = [](float v) -> int {
    if (!(v == v)) return 0;
    // 2147483520 is the largest float below 2^31, so a value such as 3e9f is pinned there before
    // the cast.
    if (v >= 2147483520.0f) return 2147483520;
    if (v <= -2147483520.0f) return -2147483520;
    return static_cast<int>(v);
  };
  SetEngineClipping(toInt(m_rect->a), toInt(m_rect->b), toInt(m_rect->c), toInt(m_rect->d));
}

void CRenderClipper::EndClipping() const {
  if (m_rect) SetEngineClipping(0, 0, 0, 0);
}
