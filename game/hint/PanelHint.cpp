// The game panel's hint: the button, the spark to an object the host picks
// and the button's 40-second recharge.
#include "game/hint/PanelHint.h"

#include <cstdlib>
#include <utility>

#include "engine/kesAnimation.h"
#include "engine/kesSprite.h"
#include "framework/AnimationEffectorEx.h"
#include "framework/ParticleSystemEntity.h"
#include "framework/SpriteExEntity.h"
#include "game/base/VuskAnimationEffector.h"
#include "game/entities/ButtonExEntity.h"
#include "timer/Timer.h"

namespace {

// Seconds the spark's burst lasts at the object.
constexpr float kHintBurst = 0.8f;
// Step count handed to SetBezierPathKeys for the spark's kFlight-second path.
constexpr int kBezierSteps = 20;

}  // namespace

// Must come before the other calls, which use the stored parts and host without further checks.
void CPanelHint::Attach(const Parts& parts, Host host) {
  m_parts = parts;
  m_host = std::move(host);
}

// No button counts as disabled; otherwise a paused button is the disabled state.
bool CPanelHint::IsButtonEnabled() const { return m_parts.button && !m_parts.button->IsPaused(); }

// Returning early keeps the activation animation from replaying on a button that already works.
void CPanelHint::EnableButton() {
  if (IsButtonEnabled()) return;
  if (kesAnimation* anim = m_parts.activation ? m_parts.activation->GetAnimation() : nullptr) anim->Play();
  m_parts.button->SetVisible(true);
  m_parts.button->Go();
}

void CPanelHint::StartRegeneration(float total) {
  m_parts.button->SetVisible(false);
  m_parts.button->Stop();
  m_total = m_remaining = total;
}

void CPanelHint::HideProgress() {
  m_parts.progress->SetVisible(false);
  m_parts.progressText->SetVisible(false);
}

// Zeroing m_total alone stops UpdateRegeneration's countdown; m_remaining keeps its old value,
// which GetRemaining still reports.
void CPanelHint::Rearm() {
  m_total = 0.0f;
  EnableButton();
  HideProgress();
}

void CPanelHint::UpdateRegeneration(float dt) {
  if (m_total <= 0.0f || m_remaining <= 0.0f) return;
  m_remaining -= dt;
  if (m_remaining <= 0.0f) {
    m_remaining = 0.0f;
    EnableButton();
    HideProgress();
    return;
  }
  // The picture's top is cut by the remaining share. Example: total 40, remaining 10, h 100 gives
  // r 0.25, a texture rect from y 25 with height 75, and the sprite at y 31.
  const float r = m_remaining / m_total;
  const float h = m_parts.progressHeight;
  SpriteExEntity* progress = m_parts.progress;
  if (kesSprite* sprite = progress->GetSprite()) {
    float tx = 0, ty = 0, w = 0, th = 0;
    sprite->GetTextureRect(&tx, &ty, &w, &th);
    sprite->SetTextureRect(tx, r * h, w, h - r * h);
  }
  progress->SetY(r * h + 6.0f);
  progress->SetVisible(true);
  m_parts.progressText->SetVisible(true);
}

void CPanelHint::Apply() {
  if (!IsButtonEnabled() || !m_host.findTarget) return;
  kesVector p(0.0f, 0.0f);
  // Without a target the hint returns here, before any entity changes, so nothing is spent.
  if (!m_host.findTarget(&p)) return;
  CParticleSystemEntity* spark = m_parts.spark;
  VuskAnimationEffector* path = m_parts.path;
  spark->SetZ(1000.0f);
  // Stopping, clearing and rewinding the path keeps an earlier flight's keys from mixing into this
  // one.
  path->Stop();
  path->EraseAllKeys();
  path->SetAnimationTime(0.0f);
  // ry falls in 0..799 and rx in panelWidth..panelWidth+1023, in screen pixels before the panel's
  // offset is removed.
  const int ry = std::rand() % 800;
  // The curve swings out somewhere right of the panel.
  const int rx = int(m_parts.panelWidth) + std::rand() % 1024;
  const float bx = m_parts.button->GetScrX(), by = m_parts.button->GetScrY();
  // The path is in the spark's parent's coordinates: the panel's.
  const float ox = m_parts.panel->GetScrX(), oy = m_parts.panel->GetScrY();
  OrvexFramework::SetBezierPathKeys(path, {bx - ox, by - oy}, {bx + 50.0f - ox, by + 50.0f - oy},
                                    {p.x - ox, p.y - oy}, {float(rx) - ox, float(ry) - oy}, kBezierSteps, kFlight,
                                    0.0f);
  path->Play();
  m_parts.tail->SetGeneration(true);
  // Burst, and with it the recharge, runs only through the host's timer.
  if (Timer* timer = HintTimer()) timer->Add(kFlight, [this] { Burst(); });
}

void CPanelHint::Burst() {
  StartRegeneration(kRegeneration);
  m_parts.tail->SetGeneration(false);
  m_parts.spark->SetGeneration(true);
  CParticleSystemEntity* spark = m_parts.spark;
  // The lambda captures the spark pointer, not this, to end the 0.8 s burst.
  if (Timer* timer = HintTimer()) timer->Add(kHintBurst, [spark] { spark->SetGeneration(false); });
}

Timer* CPanelHint::HintTimer() const { return m_host.timer ? m_host.timer() : nullptr; }
