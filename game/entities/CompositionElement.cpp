/*
 * Keeps one animation's quad in step with the entity's screen transform and with a parent
 * element's world transform, then draws it with a combined opacity. Update advances the animation
 * (only while the element is visible) and then the effector. Render rebuilds the transform through
 * UpdateTransform, which caches its result per render frame, and then submits the quad. Parents
 * are refreshed first, so a chain of elements is resolved from its root down.
 */
#include "game/entities/CompositionElement.h"

#include "app/RenderContext.h"
#include "engine/kesAnimation.h"
#include "framework/Engine.h"
#include "base/Profiler.h"

using OrvexFramework::CAnimationEffectorEx;
using OrvexFramework::CompositionUpdateScope;

CCompositionElement::CCompositionElement(CAnimation* animation)
    : m_animation(animation), m_effector(new CAnimationEffectorEx) {
  // The effector drives this element and is owned by it; the destructor deletes it before the
  // animation.
  m_effector->AttachTo(this);
}

CCompositionElement::~CCompositionElement() {
  delete m_effector;
  m_effector = nullptr;
  delete m_animation;
  m_animation = nullptr;
}

// Example: with B hanging from A, calling A.SetParentElement(B) finds A in the walk up from B and
// leaves A unchanged.
void CCompositionElement::SetParentElement(CCompositionElement* parent) {
  // A chain that comes back to this element would never end.
  for (CCompositionElement* p = parent; p; p = p->m_parentElement) {
    if (p == this) return;
  }
  m_parentElement = parent;
  m_flags |= kDirty;
}

void CCompositionElement::SetHotSpot(float x, float y) {
  m_hotX = x;
  m_hotY = y;
  if (m_animation) m_animation->SetHotSpot(x, y);
  m_flags |= kDirty;
}

void CCompositionElement::SetTransformDirty(bool dirty) {
  if (dirty) {
    m_flags |= kDirty;
  } else {
    m_flags &= ~static_cast<uint32_t>(kDirty);
  }
}

void CCompositionElement::SetBlendColor(unsigned long color) {
  m_flags |= kBlendColor;
  m_blendColor = static_cast<uint32_t>(color);
}

void CCompositionElement::Rewind(bool toEnd) {
  {
    // The jump to start or finish runs inside the scope, as Update's effector step does; Go
    // follows only after the scope has closed.
    CompositionUpdateScope scope;
    if (toEnd) {
      m_effector->SetToFinish();
    } else {
      m_effector->SetToStart();
    }
  }
  m_effector->Go();
}

void CCompositionElement::Update(float dt) {
  KES_PROFILE_ZONE("CCompositionElement::Update");
  // A hidden element's animation stands still, but its effector keeps running.
  if (m_elementVisible && m_animation) m_animation->Update(dt);
  CompositionUpdateScope scope;
  m_effector->Update(dt);
}

int32_t CCompositionElement::CurrentFrameId() {
  CRenderContext* context = CRenderContext::GetCurrent();
  return context ? context->GetFrameId() : 0;
}

void CCompositionElement::UpdateTransform() {
  const int32_t id = CurrentFrameId();
  // Once an element is rebuilt in a frame, later calls in that frame return here. Frame id 0 (no
  // render context) never counts as cached.
  if (id == m_cachedFrameId && id != 0) return;
  bool parentRebuilt = false;
  if (m_parentElement) {
    m_parentElement->UpdateTransform();
    // The parent counts as rebuilt only when it stored this frame's id, not id - 1.
    parentRebuilt = m_parentElement->m_cachedFrameId == id;
  }
  const CEntity* parent = GetParent();
  // Position, the scale combined with the parent entity's scale, and angle; any change from the
  // cached five forces a rebuild.
  const float values[5] = {GetScrXUnrotated(), GetScrYUnrotated(),
                           parent ? parent->GetScrScaleX() * m_scaleX : m_scaleX,
                           parent ? parent->GetScrScaleY() * m_scaleY : m_scaleY, m_angle};
  bool changed = (m_flags & kDirty) != 0;
  for (int i = 0; i < 5; ++i) changed = changed || values[i] != m_cached[i];
  if (changed) {
    m_flags &= ~static_cast<uint32_t>(kDirty);
    for (int i = 0; i < 5; ++i) m_cached[i] = values[i];
    m_local.Identity();
    m_local.Translate(-m_hotX, -m_hotY);
    // Scale and rotation are skipped when they are the identity, which leaves only the two
    // translations.
    if (values[2] != 1.0f || values[3] != 1.0f) m_local.Scale(values[2], values[3]);
    if (values[4] != 0.0f) m_local.Rotate(values[4]);
    m_local.Translate(values[0], values[1]);
  } else {
    // Marks the element as checked but unchanged, so children comparing ids see no rebuild; the
    // world matrix is still rebuilt when the parent's was.
    m_cachedFrameId = id - 1;
    if (!parentRebuilt) return;
  }
  m_world = m_local;
  // The local matrix comes first and the parent's world matrix second, so the element moves inside
  // its parent's frame.
  if (m_parentElement) m_world.Multiply(m_parentElement->m_world);
  m_cachedFrameId = id;
  if (m_animation) {
    m_quad = m_animation->GetQuad();
    const float w = m_animation->GetWidth();
    const float h = m_animation->GetHeight();
    // The corners start in the animation's own pixel space, from (0,0) to (w,h), and the world
    // matrix places them.
    m_quad.v[0].x = 0;
    m_quad.v[0].y = 0;
    m_quad.v[1].x = w;
    m_quad.v[1].y = 0;
    m_quad.v[2].x = w;
    m_quad.v[2].y = h;
    m_quad.v[3].x = 0;
    m_quad.v[3].y = h;
    m_world.ApplyToQuad(m_quad);
  }
}

void CCompositionElement::Render() {
  KES_PROFILE_ZONE("CCompositionElement::Render");
  UpdateTransform();
  if (!m_animation) return;
  const float alpha = m_opacityFactor * m_opacity;
  // Elements whose combined opacity is below 0.01 are not drawn at all.
  if (alpha < 0.01f) return;
  // The colour comes fresh from the animation each time: the quad keeps
  // the alpha of the last draw.
  uint32_t color = (m_flags & kBlendColor) ? m_blendColor : m_animation->GetQuad().v[0].col;
  // Example: colour alpha 200, factor 1 and opacity 0.5 give a = 100; factors above 1 are capped
  // at 255.
  const uint32_t a = static_cast<uint32_t>(alpha * static_cast<float>(color >> 24));
  color = (color & 0x00FFFFFFu) | ((a > 255u ? 255u : a) << 24);
  for (auto& v : m_quad.v) v.col = color;
  OrvexFramework::CEngine* engine = GetEngine();
  if (KES* kes = engine ? engine->GetKES() : nullptr) kes->Gfx_RenderQuad(&m_quad);
}
