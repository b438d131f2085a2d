// An entity that runs a private timer: actions added to it advance by the
// frame time while the entity is updated, and go with the entity.
#pragma once
#include <memory>

#include "framework/Entity.h"

class Timer;

class CompositionEntity : public OrvexFramework::CEntity {
 public:
  // The number is kept and has no further use.
  explicit CompositionEntity(int number);
  ~CompositionEntity() override;

  // Advances the timer by dt.
  void Update(float dt) override;

  Timer& GetTimer() { return *m_timer; }
  int GetNumber() const { return m_number; }

 private:
  std::unique_ptr<Timer> m_timer;
  int m_number;
};
