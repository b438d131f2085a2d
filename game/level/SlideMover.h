// The drop-with-bounce mover of the cubes and a task group's top cap.
#pragma once

class VuskAnimationEffector;

namespace OrvexFramework {
class CEntity;
}

// Drops an entity by a distance and lets it settle with two small bounces
// (10 % and 2 % of the distance). A drop asked for while one still runs
// adds to it.
class CSlideMover {
 public:
  CSlideMover() = default;
  explicit CSlideMover(OrvexFramework::CEntity* entity) { Attach(entity); }
  void Attach(OrvexFramework::CEntity* entity);
  void SlideWithBounce(float delay, float distance, float duration, float bounce);
  bool IsRunning() const;
  float GetTarget() const { return m_target; }
  OrvexFramework::CEntity* GetEntity() const { return m_entity; }

 private:
  OrvexFramework::CEntity* m_entity = nullptr;
  VuskAnimationEffector* m_effector = nullptr;
  bool m_attached = false;
  float m_target = 0.0f;
};
