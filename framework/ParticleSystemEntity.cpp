/*
 * Drives one owned engine particle system from the entity tree: Update switches emission and
 * advances the system only while visible, and Render places the emitter at the screen position and
 * draws it. Both change the system's direction or scale for one call and then put the saved value
 * back.
 */
#include "framework/ParticleSystemEntity.h"

#include <algorithm>

#include "engine/kesParticle.h"
#include "base/Profiler.h"

CParticleSystemEntity::CParticleSystemEntity(bool scaledPosition) : m_scaledPosition(scaledPosition) {}

// The entity owns the system; SetParticleSystem also deletes the old one before making the next.
CParticleSystemEntity::~CParticleSystemEntity() { delete m_system; }

void CParticleSystemEntity::SetParticleSystem(const std::string& fileName, kesSprite* sprite) {
  delete m_system;
  m_system = new kesParticleSystem(fileName.c_str(), sprite);
}

void CParticleSystemEntity::Update(float dt) {
  if (!m_system) return;
  // Fire or Stop runs every frame, even while the entity is hidden.
  if (m_generation) {
    m_system->Fire();
  } else {
    m_system->Stop(false);
  }
  if (!IsVisible()) return;
  if (m_affectedByParent) {
    // The absolute angle is added for this one update and taken off again, so the stored direction
    // never piles up angles.
    const float direction = m_system->info.fDirection;
    m_system->info.fDirection = direction + GetScrAngle();
    m_system->Update(dt);
    m_system->info.fDirection = direction;
  } else {
    m_system->Update(dt);
  }
}

void CParticleSystemEntity::Render() {
  KES_PROFILE_ZONE("CParticleSystemEntity::Render");
  if (!m_system) return;
  float x = GetScrX();
  float y = GetScrY();
  if (m_scaledPosition) {
    x *= GetScrScaleX();
    y *= GetScrScaleY();
  }
  const float savedScale = m_system->fScale;
  if (m_affectedByParent) {
    // The larger scale sizes the particles, and the position is divided by it; e.g. x 200 at scale
    // 2 moves to 100.
    const float s = std::max(GetScrScaleX(), GetScrScaleY());
    // Nothing to draw at scale 0 (or below), and nothing to divide by.
    if (!(s > 0.0f)) return;
    m_system->fScale = s;
    m_system->MoveTo(x / s, y / s, false);
  } else {
    m_system->MoveTo(x, y, false);
  }
  if (m_system->GetParticlesAlive() > 0) {
    // A missing parent counts as opacity 1; e.g. parent 0.5 and own 0.8 draw at 0.4.
    const float parentOpacity = GetParent() ? GetParent()->GetScrOpacity() : 1.0f;
    if (m_drawWithOpacity) {
      m_system->RenderWithAlpha(parentOpacity * GetOpacity());
    } else {
      m_system->Render();
    }
  }
  m_system->fScale = savedScale;
}
