#include "framework/GUIEntity.h"

#include <algorithm>

#include "engine/kes.h"
#include "framework/Engine.h"

namespace OrvexFramework {

namespace {

std::vector<CGUIEntity*>& List() {
  static std::vector<CGUIEntity*> list;
  return list;
}

constexpr int kLeftButton = 1;
constexpr int kRightButton = 2;

}  // namespace

const std::vector<CGUIEntity*>& CGUIEntity::GetAll() { return List(); }

CGUIEntity::CGUIEntity() {
  m_rect.Set(0.0f, 0.0f, 0.0f, 0.0f);
  m_rect.clean = false;
  List().push_back(this);
}

CGUIEntity::~CGUIEntity() {
  std::vector<CGUIEntity*>& list = List();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void CGUIEntity::OnMouseOver(bool) {}
void CGUIEntity::OnLeftButton(bool) {}
void CGUIEntity::OnRightButton(bool) {}

bool CGUIEntity::TestPoint(float x, float y) {
  return x >= m_rect.x1 && x < m_rect.x2 && y >= m_rect.y1 && y < m_rect.y2;
}

void CGUIEntity::SetRect(float x, float y, float w, float h) {
  m_rect.x1 = x;
  m_rect.y1 = y;
  m_rect.x2 = x + w;
  m_rect.y2 = y + h;
  m_rect.clean = false;
}

void CGUIEntity::SetRectCentered(float w, float h) { SetRect(GetScrX() - w / 2.0f, GetScrY() - h / 2.0f, w, h); }

void CGUIEntity::OnPositionChanged() {
  CEntity::OnPositionChanged();
  SetRectCentered(m_rect.x2 - m_rect.x1, m_rect.y2 - m_rect.y1);
}

bool CGUIEntity::Covers() const { return IsVisible() && !IsPaused(); }

bool CGUIEntity::TakesPointer() const { return Covers() && !IsInClosingScreen(); }

void CGUIEntity::LoseHover() {
  if (!m_hover) return;
  m_hover = false;
  OnMouseOver(false);
}

bool CGUIEntity::IsCoveredAt(float x, float y) {
  const float layer = GetEffectiveLayer();
  const float z = GetScrZ();
  bool later = false;  // past this entity in the list: created after it
  // Nothing in the scan calls out, so the list cannot change under it.
  for (CGUIEntity* other : List()) {
    if (other == this) {
      later = true;
      continue;
    }
    if (!other->Covers() || !other->TestPoint(x, y)) continue;
    const float otherLayer = other->GetEffectiveLayer();
    if (otherLayer > layer) return true;
    if (otherLayer < layer) continue;
    const float otherZ = other->GetScrZ();
    // Equal layer and depth: the one made later is above.
    if (otherZ > z || (otherZ == z && later)) return true;
  }
  return false;
}

void CGUIEntity::Update(float) {
  CEngine* engine = GetEngine();
  if (!engine) return;
  KES* kes = engine->GetKES();
  const float mx = engine->GetMouseX();
  const float my = engine->GetMouseY();
  const bool leftUp = kes && kes->Input_KeyUp(kLeftButton);
  const bool rightUp = kes && kes->Input_KeyUp(kRightButton);

  if (!TakesPointer() || !TestPoint(mx, my)) {
    // Not under the mouse, not visible, or closing: as if the mouse had
    // left.
    LoseHover();
  } else if (IsCoveredAt(mx, my)) {
    LoseHover();
  } else {
    if (!m_hover) {
      m_hover = true;
      OnMouseOver(true);
    }
    if (kes && kes->Input_KeyDown(kLeftButton)) {
      m_leftHeld = true;
      OnLeftButton(true);
    }
    if (kes && kes->Input_KeyDown(kRightButton)) {
      m_rightHeld = true;
      OnRightButton(true);
    }
  }
  // A release goes to the entity holding the press wherever the mouse is,
  // covered or not, so no held state goes stale.
  if (m_leftHeld && leftUp) {
    m_leftHeld = false;
    OnLeftButton(false);
  }
  if (m_rightHeld && rightUp) {
    m_rightHeld = false;
    OnRightButton(false);
  }
}

}  // namespace OrvexFramework
