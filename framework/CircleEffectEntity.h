// Places its member entities evenly on a circle about their origin, every
// frame: member k of n at angle k * 2 pi / n, at the radius times the
// circle entity's screen scale. It draws nothing itself.
#pragma once
#include <vector>

#include "framework/Entity.h"

class CircleEffectEntity : public OrvexFramework::CEntity {
 public:
  explicit CircleEffectEntity(float radius);
  ~CircleEffectEntity() override;

  // Drops members the entity manager no longer holds, then arranges.
  void Update(float dt) override;
  void Render() override;

  void SetRadius(float radius) { m_radius = radius; }
  float GetRadius() const { return m_radius; }
  // Appends the entity (not owned) and arranges every member at once.
  void AddMember(OrvexFramework::CEntity* member);
  const std::vector<OrvexFramework::CEntity*>& GetMembers() const { return m_members; }

 private:
  void Arrange();
  // Members are not owned: one the manager has deleted must not be
  // touched, and one that is dying is let go.
  void DropGoneMembers();

  std::vector<OrvexFramework::CEntity*> m_members;
  float m_radius;
};
