/*
 * Arranges unowned member entities evenly on a circle and re-arranges them every update. Before
 * each arrangement it drops any member the entity manager no longer lists or that is dying.
 */
#include "framework/CircleEffectEntity.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "framework/EntityManager.h"

CircleEffectEntity::CircleEffectEntity(float radius) : m_radius(radius) {}

CircleEffectEntity::~CircleEffectEntity() = default;

void CircleEffectEntity::Render() {}

void CircleEffectEntity::AddMember(OrvexFramework::CEntity* member) {
  if (!member) return;
  m_members.push_back(member);
  Arrange();
}

void CircleEffectEntity::Update(float) {
  DropGoneMembers();
  Arrange();
}

void CircleEffectEntity::DropGoneMembers() {
  // Without a manager the held set stays empty, so every member is dropped.
  if (m_members.empty()) return;
  EntityManager* manager = GetManager();
  std::unordered_set<const OrvexFramework::CEntity*> held;
  if (manager) {
    for (const std::vector<OrvexFramework::CEntity*>& list :
         {manager->GetEntities(), manager->GetPending(), manager->GetOwned()})
      held.insert(list.begin(), list.end());
  }
  // Only pointers are compared until a member is known to be held.
  m_members.erase(std::remove_if(m_members.begin(), m_members.end(),
                                 [&](OrvexFramework::CEntity* m) { return !held.count(m) || m->IsDead(); }),
                  m_members.end());
}

void CircleEffectEntity::Arrange() {
  if (m_members.empty()) return;
  // Example: with 4 members the step is pi/2, placing them at (r, 0), (0, r), (-r, 0) and (0, -r),
  // where r is the reach.
  const float step = float(2.0 * M_PI / double(m_members.size()));
  const float reach = GetScrScale() * m_radius;
  float angle = 0.0f;
  for (OrvexFramework::CEntity* member : m_members) {
    member->SetXY(std::cos(angle) * reach, std::sin(angle) * reach);
    angle += step;
  }
}
