/*
 * Draws a slider whose bar is covered by copies of a fill sprite from its left end up to the
 * thumb, with a thumb that shows itself only through a glow child. Build creates the bar and the
 * thumb, and the slider passes itself to both as their listener. Render reads the bar's ends from
 * BarEnds and the thumb's screen position. The thumb makes its glow in SetSpriteName, lights it in
 * OnMouseOver and turns it off in Update. Every use of the stored glow pointer goes through
 * GetGlow.
 */
#include "framework/SliderExEntity.h"

#include <algorithm>

#include "engine/kesResourceManager.h"
#include "engine/kesSprite.h"
#include "framework/Engine.h"
#include "framework/EntityManager.h"
#include "framework/SpriteEntity.h"
#include "framework/SpriteExEntity.h"

// ---- Slider with a fill ----

SliderExEntity::SliderExEntity(const std::string& name, SliderListener* listener)
    : CSliderEntity(name, listener) {}

SliderExEntity::~SliderExEntity() = default;

void SliderExEntity::Build() {
  // The bar is made first: the thumb keeps the bar's depth, and at equal
  // depth the GUI entity made later is the one above.
  auto* bar = new CSlBarEntity(this);
  auto* thumb = new SlExEntity(this);
  AddChildren(thumb, bar);
}

void SliderExEntity::Render() {
  const CSlEntity* thumb = GetThumb();
  // With no fill sprite or no thumb yet, the slider draws nothing.
  if (!m_fill || !thumb) return;
  const float step = m_fill->GetWidth();
  // A fill of no width would never reach the thumb.
  if (!(step > 0.0f)) return;
  float left, right;
  BarEnds(&left, &right);
  // The hot spot keeps each copy's centre inside the ends. For example, with left 100, right 300,
  // hot x 8, width 16 and thumb at 150, copies go at 108, 124 and 140, and 156 stops the loop
  // because it passes the thumb.
  const float hx = m_fill->GetHotX();
  const float thumbX = thumb->GetScrX();
  const float y = thumb->GetScrY() + 3.0f;
  const uint32_t color = m_fill->GetColor();
  // Alpha is forced to full first, so the fill's alpha comes from the slider's opacity alone. An
  // opacity of 0.5 gives 127. The shared sprite's own colour is put back afterwards.
  m_fill->SetColor(OrvexFramework::DrawColor(color | 0xFF000000u, GetScrOpacity()));
  for (float x = left + hx; x < right - hx && thumbX >= x; x += step) m_fill->Render(x, y);
  m_fill->SetColor(color);
}

// ---- Glowing thumb ----

SlExEntity::SlExEntity(CSlListener* listener) : CSlEntity(listener) {}

SlExEntity::~SlExEntity() = default;

// The pointer is only dereferenced after it is found among the thumb's children, so a glow that
// has been detached gives null without being touched.
SpriteExEntity* SlExEntity::GetGlow() const {
  if (!m_glow) return nullptr;
  const auto& children = GetChildren();
  if (std::find(children.begin(), children.end(), m_glow) == children.end()) return nullptr;
  return m_glow->IsDead() ? nullptr : m_glow;
}

void SlExEntity::SetSpriteName(const std::string& name) {
  m_spriteName = name;
  // Only a glow that is still attached and alive is destroyed; the pointer is dropped either way.
  if (SpriteExEntity* old = GetGlow()) old->Destroy();
  m_glow = nullptr;
  EntityManager* manager = GetManager();
  if (!manager) return;  // the glow would belong to nobody
  m_glow = new SpriteExEntity;
  OrvexFramework::CEngine* engine = GetEngine();
  // The resource manager is used only when the thumb's engine is the global engine; otherwise the
  // glow entity gets no sprite.
  kesResourceManager* resources =
      engine && engine == OrvexFramework::GetGlobalEngine() ? engine->GetResourceManager() : nullptr;
  if (kesSprite* sprite = resources ? resources->GetSprite(name.c_str()) : nullptr)
    m_glow->SetSpriteCopy(sprite);
  m_glow->AttachTo(this);
  manager->AddEntity(m_glow);
  // The glow starts unlit, and only OnMouseOver lights it.
  m_glow->SetOpacity(0.0f);
}

void SlExEntity::Render() {}

void SlExEntity::OnMouseOver(bool over) {
  m_over = over;
  // Leaving only clears the flag; the next Update turns the glow off unless a drag is still going
  // on.
  if (!over) return;
  if (SpriteExEntity* glow = GetGlow()) glow->SetOpacity(1.0f);
}

void SlExEntity::Update(float dt) {
  CSlEntity::Update(dt);
  if (m_over || m_dragging) return;
  if (SpriteExEntity* glow = GetGlow()) glow->SetOpacity(0.0f);
}
