/*
 * Extends the key-frame effector with start delays and visibility windows. It also supplies free
 * helpers that attach by name, sample Bezier paths into keys and test sprite alpha. A file-wide
 * flag, raised by CompositionUpdateScope, changes how ApplyLifeTime works: instead of toggling the
 * target's visibility only when it changes, it calls SetVisible or the target's OnLifeWindow on
 * every call. Both delayed kinds count their delay down inside Update before the base Update runs.
 */
#include "framework/AnimationEffectorEx.h"

#include <chrono>
#include <cmath>

#include "engine/kes.h"
#include "engine/kesSprite.h"
#include "framework/Engine.h"
#include "framework/EntityManager.h"
#include "base/HtmlLog.h"

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif

namespace OrvexFramework {

namespace {

bool g_compositionUpdate = false;

// Shows or hides the target through its visible flag and render state.
void ShowTarget(CEntity* target, bool inside) {
  if (inside && !target->IsVisible()) {
    target->SetVisible(true);
  } else if (!inside && target->IsVisible()) {
    target->SetVisible(false);
  }
}

}  // namespace

bool IsCompositionUpdate() { return g_compositionUpdate; }

// Saving the old value lets scopes nest: an inner scope's exit leaves the flag raised for the
// outer one.
CompositionUpdateScope::CompositionUpdateScope() : m_previous(g_compositionUpdate) { g_compositionUpdate = true; }
CompositionUpdateScope::~CompositionUpdateScope() { g_compositionUpdate = m_previous; }

// ---- CAnimationEffectorEx ------------------------------------------------

CAnimationEffectorEx::CAnimationEffectorEx() = default;
CAnimationEffectorEx::~CAnimationEffectorEx() = default;

void CAnimationEffectorEx::PlayAt(float delay) {
  m_flags |= kDelayPending;
  m_delay = delay;
  Play();
}

void CAnimationEffectorEx::SetLifeTime(float from, float to) {
  m_flags |= kLifeWindow;
  m_lifeFrom = from;
  m_lifeTo = to;
  // The duration only grows, so a window ending at 3 on a 5-second animation leaves 5.
  if (to > GetAnimationTime()) SetAnimationTime(to);
}

void CAnimationEffectorEx::SetToStart() {
  CAnimationEffector::SetToStart();
  ApplyLifeTime();
}

void CAnimationEffectorEx::SetToFinish() {
  CAnimationEffector::SetToFinish();
  ApplyLifeTime();
}

void CAnimationEffectorEx::ApplyLifeTime() {
  if (!(m_flags & kLifeWindow)) return;
  CEntity* target = GetParent();
  if (!target) return;
  const float t = GetCurrentTime();
  const bool inside = m_lifeFrom <= t && t <= m_lifeTo;
  // Under the composition flag the window is applied on every call, through the target's own
  // handler when it has one.
  if (IsCompositionUpdate()) {
    if (auto* windowTarget = dynamic_cast<CLifeWindowTarget*>(target)) {
      windowTarget->OnLifeWindow(inside);
    } else {
      target->SetVisible(inside);
    }
  } else {
    ShowTarget(target, inside);
  }
}

void CAnimationEffectorEx::Update(float dt) {
  if (m_flags & kDelayPending) {
    m_delay -= dt;
    // The frame that ends the delay reaches the base Update whole: with 0.05 s left and dt 0.1,
    // the animation advances the full 0.1.
    if (m_delay > 0.0f) return;
    m_flags &= ~static_cast<uint32_t>(kDelayPending);
  }
  CAnimationEffector::Update(dt);
  ApplyLifeTime();
}

// ---- CAnimationEffectorAE ------------------------------------------------

CAnimationEffectorAE::CAnimationEffectorAE() {
  // Without a global entity manager the effector is registered nowhere.
  if (EntityManager* manager = OrvexFramework::GetGlobalEntityManager()) manager->AddEntity(this);
}

CAnimationEffectorAE::~CAnimationEffectorAE() = default;

void CAnimationEffectorAE::PlayAt(float delay) {
  m_flags |= 1u;
  m_delay = delay;
  Play();
}

void CAnimationEffectorAE::SetLifeTime(float from, float to) {
  m_lifeFrom = from;
  m_lifeTo = to;
  // Unlike CAnimationEffectorEx, the duration becomes the window's end even when that is shorter.
  SetAnimationTime(to);
}

void CAnimationEffectorAE::AttachToName(const std::string& name) { AttachEffectorToName(this, name); }

void CAnimationEffectorAE::Update(float dt) {
  if (m_flags & 1u) {
    m_delay -= dt;
    if (m_delay > 0.0f) return;
    m_flags &= ~1u;
  }
  CAnimationEffector::Update(dt);
  const float t = GetCurrentAnimationEffectorTime(this);
  CEntity* target = GetParent();
  if (target && m_lifeFrom > -1.0f && m_lifeTo > -1.0f) {
    // Half-open window: at t equal to m_lifeTo the target is hidden.
    ShowTarget(target, m_lifeFrom <= t && t < m_lifeTo);
  }
}

// ---- CMortalEffector -----------------------------------------------------

CMortalEffector::CMortalEffector(float lifeTime) : m_lifeTime(lifeTime) {}
CMortalEffector::~CMortalEffector() = default;

void CMortalEffector::Update(float dt) {
  if (m_lifeTime != 0.0f) m_elapsed += dt;
  // The life must be strictly exceeded: life 1.0 with dt 0.5 destroys on the third Update, at
  // elapsed 1.5. Any later Update calls Destroy again.
  if (m_lifeTime != 0.0f && m_lifeTime < m_elapsed) {
    if (CEntity* target = GetParent()) target->Destroy();
  }
}

// ---- Free functions ------------------------------------------------------

void AttachEffectorToName(CEntity* effector, const std::string& name) {
  EntityManager* manager = OrvexFramework::GetGlobalEntityManager();
  // A missing manager counts as a name that finds nothing.
  CEntity* target = manager ? manager->FindEntity(name) : nullptr;
  if (!target) {
    CHtmlLog::GetInstance()->Warning("Attaching to a NULL object");
    return;
  }
  effector->AttachTo(target);
}

float GetCurrentAnimationEffectorTime(CAnimationEffector* effector) {
  if (!effector) {
    CHtmlLog::GetInstance()->Warning(
        "GetCurrentAnimationEffectorTime : Unsuccessful attempt to hack some data from object of CAnimationEffector "
        "class !");
    return 0.0f;
  }
  return effector->GetCurrentTime();
}

void SetBezierPathKeys(CAnimationEffector* effector, BezierPoint start, BezierPoint control1, BezierPoint end,
                       BezierPoint control2, int steps, float duration, float startTime) {
  if (!effector || steps <= 0) return;
  // t advances by repeated addition, so the last sample's t may differ slightly from 1.
  const float s = 1.0f / static_cast<float>(steps);
  float t = 0.0f;
  for (int i = 0; i <= steps; ++i) {
    const float u = 1.0f - t;
    // Cubic Bernstein weights, which sum to 1; at t 0.5 they are 0.125, 0.375, 0.375 and 0.125.
    const float b0 = u * u * u;
    const float b1 = 3.0f * t * u * u;
    const float b2 = 3.0f * u * t * t;
    const float b3 = t * t * t;
    const float x = start.x * b0 + control1.x * b1 + control2.x * b2 + end.x * b3;
    const float y = start.y * b0 + control1.y * b1 + control2.y * b2 + end.y * b3;
    const float time = t * duration + startTime;
    // Both coordinates share the sample time. A time the channel already has replaces that key, so
    // overlapping paths overwrite each other's keys.
    effector->SetKey(CAnimationEffector::kX, time, x);
    effector->SetKey(CAnimationEffector::kY, time, y);
    t += s;
  }
}

bool IsSpritePixelOpaque(const kesSprite* sprite, float x, float y) {
  if (!sprite || !sprite->GetTexture()) return false;
  float tx = 0, ty = 0, w = 0, h = 0;
  sprite->GetTextureRect(&tx, &ty, &w, &h);
  // The hot spot shifts the point into sprite-local texels: hot spot (16, 16) and x -4 give column
  // 12. The texture rect's origin is added at lookup.
  const float px = x + sprite->GetHotX();
  const float py = y + sprite->GetHotY();
  if (!(px >= 0.0f && py >= 0.0f && px < w && py < h)) return false;
  // A KES instance is created and released around each lookup.
  KES* kes = kesCreate(KES_VERSION);
  if (!kes) return false;
  const bool opaque =
      kesTextureAlpha(kes, sprite->GetTexture(), static_cast<int>(tx + px), static_cast<int>(ty + py)) > 0;
  kes->Release();
  return opaque;
}

float PowF(float base, float exponent) { return std::pow(base, exponent); }
double Pow(double base, double exponent) { return std::pow(base, exponent); }

uint64_t ReadTimeStampCounter() {
#if defined(__x86_64__) || defined(__i386__)
  return __rdtsc();
#else
  return static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
#endif
}

}  // namespace OrvexFramework
