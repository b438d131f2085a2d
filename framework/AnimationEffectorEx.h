// Key-frame effector variants: the composition element's effector (a start
// delay and an inclusive visibility window), the script effector that joins
// the entity manager by itself (a start delay and a half-open window), the
// effector that destroys its target when its life has run out, and the
// helpers that build keys along a cubic Bezier curve.
#pragma once
#include <cstdint>
#include <string>

#include "framework/AnimationEffector.h"

class kesSprite;

namespace OrvexFramework {

// Raised while a composition element updates or rewinds its effector; the
// effector then shows and hides its target through SetVisible.
bool IsCompositionUpdate();

// Raises the composition-update flag for its lifetime and restores the
// previous value on the way out, also when an exception passes.
class CompositionUpdateScope {
 public:
  CompositionUpdateScope();
  ~CompositionUpdateScope();
  CompositionUpdateScope(const CompositionUpdateScope&) = delete;
  CompositionUpdateScope& operator=(const CompositionUpdateScope&) = delete;

 private:
  bool m_previous;
};

// A target that shows and hides itself its own way when a composition
// effector's life window opens or closes under the composition-update flag
// (a composition element keeps an element-level visibility).
class CLifeWindowTarget {
 public:
  virtual void OnLifeWindow(bool inside) = 0;

 protected:
  ~CLifeWindowTarget() = default;
};

class CAnimationEffectorEx : public CAnimationEffector {
 public:
  CAnimationEffectorEx();
  ~CAnimationEffectorEx() override;

  void Update(float dt) override;

  // Writes the start values at once and unpauses, but holds them until the
  // delay has run out.
  void PlayAt(float delay);
  // Both ends included; lengthens the duration to reach the window's end.
  void SetLifeTime(float from, float to);
  // The base forms followed by ApplyLifeTime.
  void SetToStart();
  void SetToFinish();
  void ApplyLifeTime();

 private:
  enum : uint32_t { kDelayPending = 1, kLifeWindow = 2 };
  uint32_t m_flags = 0;
  float m_delay = 0.0f;
  float m_lifeFrom = 0.0f;
  float m_lifeTo = 0.0f;
};

class CAnimationEffectorAE : public CAnimationEffector {
 public:
  // Joins the entity manager of the global engine.
  CAnimationEffectorAE();
  ~CAnimationEffectorAE() override;

  void Update(float dt) override;

  void PlayAt(float delay);
  // The end excluded; the duration becomes the window's end. The window is
  // off while either bound is -1 or less.
  void SetLifeTime(float from, float to);
  // Attaches to the entity with that full name; an unknown name logs a
  // warning and leaves the effector where it was.
  void AttachToName(const std::string& name);

 private:
  float m_lifeFrom = -1.0f;
  float m_lifeTo = -1.0f;
  float m_delay = 0.0f;
  uint32_t m_flags = 0;
};

class CMortalEffector : public CEffector {
 public:
  // A life time of 0 never expires.
  explicit CMortalEffector(float lifeTime);
  ~CMortalEffector() override;

  void Update(float dt) override;

 private:
  float m_lifeTime;
  float m_elapsed = 0.0f;
};

// Attaches the effector to the entity with that full name; an unknown name
// logs the warning "Attaching to a NULL object" and leaves it where it was.
void AttachEffectorToName(CEntity* effector, const std::string& name);

// The effector's current time; a null effector logs a warning and gives 0.
float GetCurrentAnimationEffectorTime(CAnimationEffector* effector);

struct BezierPoint {
  float x;
  float y;
};

// Samples the cubic Bezier curve start, control1, control2, end into
// steps + 1 keys on channels 1 and 2, from startTime to about
// startTime + duration. Note the argument order: the end point comes
// before the second control point.
void SetBezierPathKeys(CAnimationEffector* effector, BezierPoint start, BezierPoint control1, BezierPoint end,
                       BezierPoint control2, int steps, float duration, float startTime);

// Whether the sprite is opaque at a point given relative to its hot spot:
// false outside the sprite; otherwise one texel is locked read-only and
// its alpha tested.
bool IsSpritePixelOpaque(const kesSprite* sprite, float x, float y);

// Small helpers kept with the effectors.
float PowF(float base, float exponent);
double Pow(double base, double exponent);
// The processor's time-stamp counter where there is one, else a
// monotonic nanosecond count.
uint64_t ReadTimeStampCounter();

}  // namespace OrvexFramework
