/*
 * Drives one entity's vertical drop through a Y-keyed animation effector. Attach binds the entity
 * and makes the effector once. SlideWithBounce gets the key list from cuberules::SlideKeys, using
 * the current Y, whether a drop still runs and the previous target. It stores the new target, then
 * restarts the effector on those keys.
 */
#include "game/level/SlideMover.h"

#include <vector>

#include "game/level/CubeRules.h"
#include "game/level/PanelEntities.h"
#include "game/base/VuskAnimationEffector.h"

using OrvexFramework::CEntity;
using namespace panelentities;

void CSlideMover::Attach(CEntity* entity) {
  if (!entity) return;
  m_entity = entity;
  // An effector made by an earlier Attach is kept.
  if (!m_effector) m_effector = NewEffector(entity);
  m_attached = true;
}

bool CSlideMover::IsRunning() const { return ::IsRunning(m_effector); }

void CSlideMover::SlideWithBounce(float delay, float distance, float duration, float bounce) {
  if (!m_attached || !m_entity || !m_effector) return;
  float target = 0.0f;
  const std::vector<cuberules::Key> keys =
      cuberules::SlideKeys(m_entity->GetY(), IsRunning(), m_target, delay, distance, duration, bounce, &target);
  m_target = target;
  // The old keys are stopped and erased, and time is reset to 0, so the new key list replaces the
  // running drop.
  m_effector->Stop();
  m_effector->EraseAllKeys();
  m_effector->SetAnimationTime(0.0f);
  for (const cuberules::Key& key : keys) m_effector->SetKey(VuskAnimationEffector::kY, key.time, key.y);
  m_effector->Play();
}
