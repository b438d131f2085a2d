// The game panel's hint: the button, the spark that flies from it to an
// object still to find and bursts there, and the button's recharge with
// its progress picture. The panel builds the entities (in its own order)
// and hands them over with the two questions the hint asks of the level
// (CPanelHint::Host), so the hint names no class of the level.
#pragma once
#include <functional>

#include "engine/kesVector.h"

namespace OrvexFramework {
class CEntity;
}
class AnimExEntity;
class ButtonExEntity;
class CParticleSystemEntity;
class SpriteExEntity;
class Timer;
class VuskAnimationEffector;

class CPanelHint {
 public:
  // Seconds the hint button needs to come back after a hint.
  static constexpr float kRegeneration = 40.0f;
  // Seconds the spark flies to the object.
  static constexpr float kFlight = 1.2f;

  // The entities the panel built; the entity manager owns them.
  struct Parts {
    // The spark's parent: the path is in its coordinates.
    OrvexFramework::CEntity* panel = nullptr;
    float panelWidth = 0.0f;
    ButtonExEntity* button = nullptr;
    AnimExEntity* activation = nullptr;
    SpriteExEntity* progress = nullptr;
    SpriteExEntity* progressText = nullptr;
    // The height of the progress picture's frame.
    float progressHeight = 0.0f;
    CParticleSystemEntity* spark = nullptr;
    CParticleSystemEntity* tail = nullptr;
    VuskAnimationEffector* path = nullptr;
  };

  // What the hint asks of the level; the game panel answers.
  struct Host {
    // Picks an object the hint may point at and where it lies on the
    // screen; false when there is none now (the hint is then not spent).
    std::function<bool(kesVector* position)> findTarget;
    // The timer that the spark's flight and burst run on (the play
    // field's: it stops while the field stops), or null.
    std::function<Timer*()> timer;
  };

  CPanelHint() = default;
  CPanelHint(const CPanelHint&) = delete;
  CPanelHint& operator=(const CPanelHint&) = delete;

  void Attach(const Parts& parts, Host host);

  ButtonExEntity* GetButton() const { return m_parts.button; }
  bool IsButtonEnabled() const;
  // The button shows and works again; its activation animation plays.
  void EnableButton();
  // The button hides for `total` seconds, the progress picture counting.
  void StartRegeneration(float total);
  void UpdateRegeneration(float dt);
  // Cheat key: the countdown ends and the button is back at once.
  void Rearm();
  // The spark flies to the object the host picks; the recharge starts
  // when it arrives. Nothing while the button is off or without a target.
  void Apply();
  float GetRemaining() const { return m_remaining; }

 private:
  void Burst();
  void HideProgress();
  Timer* HintTimer() const;

  Parts m_parts;
  Host m_host;
  float m_total = 0.0f;
  float m_remaining = 0.0f;
};
