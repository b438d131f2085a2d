// Two effects that draw the player's eye to a game object: a sparkle of
// particles that hops over the object's opaque pixels for a while
// (HighlightGameObject) and a blinking, turning star over it
// (HighlightActiveZone). Scene scripts reach both as global functions.
#pragma once
#include <vector>

#include "engine/kesVector.h"
#include "game/base/VuskEntity.h"

class CHintObject;
class CParticleSystemEntity;
class Timer;

// Keeps one highlight particle entity (its child) emitting until the stop
// time and removes itself with it at the end time (seconds since made).
class CHighlightParticleHelper : public VuskEntity {
 public:
  // Attaches itself to the object and the particle entity to itself.
  CHighlightParticleHelper(CHintObject* object, CParticleSystemEntity* particle, float stopTime,
                           float endTime);
  // Stops the emission of the particle while it lives.
  ~CHighlightParticleHelper() override;
  void Update(float dt) override;

  bool IsGenerating() const { return m_generating; }

 private:
  // The particle entity while it is still this helper's child.
  CParticleSystemEntity* Particle() const;

  bool m_generating = true;
  float m_stopTime;
  float m_endTime;
  float m_elapsed = 0.0f;
  CParticleSystemEntity* m_particle;
};

// Up to `count` points of the object's current picture whose texel alpha
// exceeds `threshold`, relative to the object's origin (hot spot), in the
// object's own unrotated frame. The search draws at most `maxDraws` random
// texels; when fewer opaque points turn up, the ones found are answered
// (none for a picture without such texels or without a frame).
std::vector<kesVector> PickOpaquePoints(const CHintObject* object, int count, int threshold,
                                        int maxDraws = 1000);

// The sparkle for `duration` seconds; the timer is not used.
void HighlightGameObject(CHintObject* object, Timer* timer, float duration);
// The star for a fixed 2.69 s; the timer and the duration are not used.
void HighlightActiveZone(CHintObject* object, Timer* timer, float duration);
