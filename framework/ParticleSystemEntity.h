// One engine particle system in the entity tree: the emitter sits at the
// entity's screen position, can turn and scale with its parents, and keeps
// emitting or stops according to the generation switch.
#pragma once
#include <string>

#include "framework/Entity.h"

class kesParticleSystem;
class kesSprite;

class CParticleSystemEntity : public OrvexFramework::CEntity {
 public:
  explicit CParticleSystemEntity(bool scaledPosition = false);
  ~CParticleSystemEntity() override;

  // The generation switch every frame; then, while visible, the system
  // advances (turned by the absolute angle with the affected-by-parent flag).
  void Update(float dt) override;
  // Moves the emitter to the screen position and draws the live particles.
  void Render() override;

  // Frees the current system, then makes one from the ".psi" description
  // with the sprite. An unusable description or sprite gives an inert one.
  virtual void SetParticleSystem(const std::string& fileName, kesSprite* sprite);

  void SetGeneration(bool on) { m_generation = on; }
  void AffectedByParentAngleAndScale(bool on) { m_affectedByParent = on; }
  kesParticleSystem* GetParticleSystem() const { return m_system; }

  // Set directly by the owner that wants the particles faded with the
  // entity's screen opacity.
  bool m_drawWithOpacity = false;

 private:
  kesParticleSystem* m_system = nullptr;
  bool m_generation = false;
  bool m_scaledPosition;
  bool m_affectedByParent = false;
};
