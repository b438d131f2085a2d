/*
 * Implements a slider whose thumb and bar children are owned by the entity manager and call back
 * into the slider. The setters reach the children only through GetThumb and GetBar, which check
 * that they are still attached and alive. So the setters do nothing before Build has run. The bar
 * reports a press as a fraction of its own rectangle, and the thumb reports every frame while it
 * is dragged. The slider clamps the value, places the thumb and tells its listener.
 */
#include "framework/SliderEntity.h"

#include <algorithm>

#include "engine/kes.h"
#include "engine/kesResourceManager.h"
#include "engine/kesSprite.h"
#include "framework/Engine.h"
#include "framework/EntityManager.h"
#include "framework/SpriteEntity.h"

namespace {

// The engine's mouse x (0 without an engine).
float MouseX(const OrvexFramework::CEntity& entity) {
  OrvexFramework::CEngine* engine = entity.GetEngine();
  KES* kes = engine ? engine->GetKES() : nullptr;
  float x = 0.0f, y = 0.0f;
  if (kes) kes->Input_GetMousePos(&x, &y);
  return x;
}

}  // namespace

namespace OrvexFramework {

void RenderNamedSprite(const CEntity& entity, const std::string& name) {
  if (name.empty()) return;
  CEngine* engine = entity.GetEngine();
  if (!engine || engine != GetGlobalEngine() || !engine->GetResourceManager()) return;
  kesSprite* sprite = engine->GetResourceManager()->GetSprite(name.c_str());
  if (!sprite) return;
  const uint32_t color = sprite->GetColor();
  // Alpha is forced to full before DrawColor combines the colour with the entity's screen opacity,
  // so the sprite's own alpha does not compound with the fade. The old colour is restored
  // afterwards, leaving the shared resource sprite as it was found.
  sprite->SetColor(DrawColor(color | 0xFF000000u, entity.GetScrOpacity()));
  sprite->Render(entity.GetScrX(), entity.GetScrY());
  sprite->SetColor(color);
}

}  // namespace OrvexFramework

// ---- Slider ----

CSliderEntity::CSliderEntity(const std::string& name, SliderListener* listener) : m_listener(listener) {
  SetName(name);
}

CSliderEntity::~CSliderEntity() = default;

void CSliderEntity::Build() {
  // Made one after the other: the order of a call's arguments is not fixed,
  // and at equal depth the GUI entity made later is the one above.
  auto* bar = new CSlBarEntity(this);
  auto* thumb = new CSlEntity(this);
  if (!AddChildren(thumb, bar)) return;
  // m_thumb is set only inside AddChildren, so it is followed only after that call succeeded.
  m_thumb->SetZ(1.0f);
}

bool CSliderEntity::AddChildren(CSlEntity* thumb, CSlBarEntity* bar) {
  EntityManager* manager = GetManager();
  // The children belong to the entity manager; without one they would
  // belong to nobody.
  if (!manager) {
    delete thumb;
    delete bar;
    return false;
  }
  m_thumb = thumb;
  m_thumb->AttachTo(this);
  manager->AddEntity(m_thumb);
  m_bar = bar;
  m_bar->AttachTo(this);
  manager->AddEntity(m_bar);
  return true;
}

bool CSliderEntity::IsChild(const OrvexFramework::CEntity* entity) const {
  if (!entity) return false;
  const auto& children = GetChildren();
  return std::find(children.begin(), children.end(), entity) != children.end();
}

// A child the manager has deleted is no longer in the children list, so
// the pointer is only followed after the list says it is still there.
CSlEntity* CSliderEntity::GetThumb() const {
  return IsChild(m_thumb) && !m_thumb->IsDead() ? m_thumb : nullptr;
}

CSlBarEntity* CSliderEntity::GetBar() const { return IsChild(m_bar) && !m_bar->IsDead() ? m_bar : nullptr; }

void CSliderEntity::SetThumbRect(float w, float h) {
  if (CSlEntity* thumb = GetThumb()) thumb->SetRect(GetScrX() - w / 2.0f, GetScrY() - h / 2.0f, w, h);
}

void CSliderEntity::SetBarRect(float w, float h) {
  if (CSlBarEntity* bar = GetBar()) bar->SetRect(GetScrX() - w / 2.0f, GetScrY() - h / 2.0f, w, h);
}

void CSliderEntity::SetThumbSprite(const std::string& name) {
  if (CSlEntity* thumb = GetThumb()) thumb->SetSpriteName(name);
}

void CSliderEntity::SetBarSprite(const std::string& name) {
  if (CSlBarEntity* bar = GetBar()) bar->SetSpriteName(name);
}

void CSliderEntity::BarEnds(float* left, float* right) const {
  const CSlBarEntity* bar = GetBar();
  if (!bar) {
    *left = *right = GetScrX();
    return;
  }
  // The width comes from the GUI rectangle and the centre from the bar's screen x. For example, a
  // bar at x 300 with width 200 spans 200 to 400.
  const float w = bar->GetRect().x2 - bar->GetRect().x1;
  *left = bar->GetScrX() - w / 2.0f;
  *right = bar->GetScrX() + w / 2.0f;
}

float CSliderEntity::Fraction(float x, float left, float right) {
  // This test also catches NaN ends, so the division never uses zero or NaN.
  if (!(right > left)) return 0.0f;
  return (x - left) / (right - left);
}

void CSliderEntity::Report(float value) {
  m_value = value;
  if (m_listener) m_listener->SliderChanged(GetName(), value);
}

void CSliderEntity::SetValue(float v) {
  if (!(v >= 0.0f)) v = 0.0f;  // NaN as well
  if (v > 1.0f) v = 1.0f;
  float left, right;
  BarEnds(&left, &right);
  // For example, ends 200 and 400 with v 0.25 put the thumb at x 250.
  if (CSlEntity* thumb = GetThumb()) thumb->SetScrX(left + v * (right - left));
  Report(v);
}

void CSliderEntity::OnBarClicked(float f) {
  // A press at the current value skips SetValue and its report. The thumb is then moved to the
  // mouse x clamped to the bar's ends, whether or not the value changed.
  if (f != m_value) SetValue(f);
  if (CSlEntity* thumb = GetThumb()) {
    float left, right;
    BarEnds(&left, &right);
    thumb->SetScrX(std::min(std::max(MouseX(*this), left), right));
  }
}

void CSliderEntity::OnThumbMoved() {
  float left, right;
  BarEnds(&left, &right);
  // Clamping keeps the reported fraction within [0, 1] whenever the bar has width.
  const float x = std::min(std::max(MouseX(*this), left), right);
  if (CSlEntity* thumb = GetThumb()) thumb->SetScrX(x);
  Report(Fraction(x, left, right));
}

// ---- Thumb ----

CSlEntity::CSlEntity(CSlListener* listener) : m_listener(listener) {}

CSlEntity::~CSlEntity() = default;

void CSlEntity::Update(float dt) {
  CGUIEntity::Update(dt);
  // The slider is told every frame while dragging, even when the mouse has not moved.
  if (m_dragging && m_listener) m_listener->OnThumbMoved();
}

void CSlEntity::Render() { OrvexFramework::RenderNamedSprite(*this, m_spriteName); }

// Only a press while not dragging starts a drag. A second press ends it, and a release always ends
// it.
void CSlEntity::OnLeftButton(bool down) { m_dragging = down && !m_dragging; }

// ---- Bar ----

CSlBarEntity::CSlBarEntity(CSlBarListener* listener) : m_listener(listener) {}

CSlBarEntity::~CSlBarEntity() = default;

void CSlBarEntity::Render() { OrvexFramework::RenderNamedSprite(*this, m_spriteName); }

void CSlBarEntity::OnLeftButton(bool down) {
  if (!down || !m_listener) return;
  const float w = m_rect.x2 - m_rect.x1;
  // This is the unclamped fraction of the bar's GUI rectangle under the mouse; SetValue clamps it
  // later. For example, x1 100, width 200 and mouse x 150 give 0.25; a bar of no width gives 0.
  const float f = w > 0.0f ? (MouseX(*this) - m_rect.x1) / w : 0.0f;
  m_listener->OnBarClicked(f);
}
