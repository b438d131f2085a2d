#include "app/Element.h"

#include <vector>

void CElement::Update(float dt) {
  // A copy, so that a child may leave the list during its update.
  const std::vector<CPointer<CElement>> children = m_children;
  for (const CPointer<CElement>& child : children) child->Update(dt);
}

void CElement::Render(int32_t frameId) {
  if (m_listChanged) SortChildren();
  UpdateTransform(frameId);
  // The copy holds a reference to every child while the list is drawn, so
  // a child that removes itself while drawing is deleted only afterwards.
  const std::vector<CPointer<CElement>> children = m_children;
  for (const CPointer<CElement>& child : children) {
    if (!child->IsVisible()) continue;
    child->UpdateTransform(frameId);
    child->Render(frameId);
  }
}

bool CElement::HitTest(float, float) { return false; }

void CElement::OnPositionChanged(float, float) { m_flags |= kTransformDirty; }
void CElement::OnScaleChanged(float, float) { m_flags |= kTransformDirty; }
void CElement::OnHotSpotChanged(float, float) { m_flags |= kTransformDirty; }
void CElement::OnAngleChanged(float) { m_flags |= kTransformDirty; }

void CElement::SetPosition(float x, float y) {
  m_position = Point(x, y);
  OnPositionChanged(x, y);
}

void CElement::SetScale(float x, float y) {
  m_scale = Point(x, y);
  OnScaleChanged(x, y);
}

void CElement::SetHotSpot(float x, float y) {
  m_hotSpot = Point(x, y);
  OnHotSpotChanged(x, y);
}

void CElement::SetAngle(float angle) {
  m_angle = angle;
  OnAngleChanged(angle);
}

void CElement::SetIgnoresMouse(bool ignores) {
  if (ignores) {
    m_flags |= kIgnoresMouse;
  } else {
    m_flags &= ~uint32_t(kIgnoresMouse);
  }
}

CElement* CElement::GetParentElement() const { return dynamic_cast<CElement*>(GetParent()); }

void CElement::UpdateTransform(int32_t frameId) {
  if (m_transformFrameId == frameId) return;
  CElement* parent = GetParentElement();
  bool parentChanged = false;
  if (parent) {
    parent->UpdateTransform(frameId);
    parentChanged = parent->m_transformFrameId == frameId;
  }
  if (!(m_flags & kTransformDirty) && !parentChanged) return;
  m_transformFrameId = frameId;
  m_flags &= ~uint32_t(kTransformDirty);

  // Hot spot to the origin, scale, rotate, place, then the parent.
  Transform2D t;
  if (!m_hotSpot.IsZero()) t.Translate(-m_hotSpot.x, -m_hotSpot.y);
  if (m_scale != Point(1.0f, 1.0f)) t.Scale(m_scale.x, m_scale.y);
  if (m_angle != 0.0f) {
    // Under a mirrored parent the turn runs the other way.
    const bool mirrored = parent && parent->m_scale.x * parent->m_scale.y < 0.0f;
    t.Rotate(mirrored ? -m_angle : m_angle);
  }
  if (!m_position.IsZero()) t.Translate(m_position.x, m_position.y);
  if (parent) t.Multiply(parent->m_worldTransform);
  m_worldTransform = t;
}

bool CGUIElement::OnMouseEnter(CInputEvent*) {
  m_hover = true;
  return true;
}

bool CGUIElement::OnMouseLeave(CInputEvent*) {
  m_hover = false;
  return true;
}

bool CGUIElement::HitTest(float x, float y) { return m_rect.Contains(x, y); }
