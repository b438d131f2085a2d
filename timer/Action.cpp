#include "timer/Action.h"

#include <utility>

IAction::IAction(float delay, bool repeat, float period, float life)
    : m_delay(delay), m_repeat(repeat), m_period(period), m_initialPeriod(period), m_life(life) {}

IAction::~IAction() = default;

void IAction::Update(float dt) {
  if (m_delay > 0.0f) {
    m_delay -= dt;
    return;
  }
  if (Tick(dt)) return;
  if (!m_repeat) {
    Finish();
    return;
  }
  if (m_period > 0.0f) {
    m_period -= dt;
    return;
  }
  if (m_period == 0.0f) {
    Restart();
    return;
  }
  // The countdown went below 0: the remainder becomes the delay, so the
  // next cycle starts as late as the period overshot.
  m_delay = m_period;
  m_period = 0.0f;
  if (m_life < 0.0f) m_life = 0.0f;
  Restart();
}

bool IAction::Tick(float dt) {
  if (m_life == kEndlessLife) return true;
  if (m_life >= 0.0f) {
    const bool lastTick = m_life == 0.0f;
    m_life -= dt;
    // A tick at life 0 is the last one even when dt is 0 (or negative).
    if (lastTick && m_life >= 0.0f) m_life = -1.0f;
    return true;
  }
  return false;
}

void IAction::Restart() { m_period = m_initialPeriod; }

void IAction::Finish() {
  std::function<void()> onFinish = std::move(m_onFinish);
  m_onFinish = nullptr;
  // The callback may drop the last counted reference to this action, so
  // nothing of the action is touched after it.
  if (onFinish) onFinish();
}

void IAction::SetPeriod(float period) {
  m_initialPeriod = period;
  m_period = period;
}

Action::Action(std::function<void()> callback, float delay, bool repeat, float period, float life)
    : IAction(delay, repeat, period, life), m_callback(std::move(callback)) {}

Action::~Action() = default;

bool Action::Tick(float dt) {
  if (!IAction::Tick(dt)) return false;
  if (m_callback) m_callback();
  return true;
}

TimeDependentAction::TimeDependentAction(std::function<void(float)> callback, float duration, float delay,
                                         bool repeat, float period, float life)
    : IAction(delay, repeat, period, life),
      m_callback(std::move(callback)),
      m_duration(duration),
      m_initialDuration(duration) {}

TimeDependentAction::~TimeDependentAction() = default;

bool TimeDependentAction::Tick(float dt) {
  if (!IAction::Tick(dt)) return false;
  if (m_duration >= 0.0f) {
    m_duration -= dt;
    if (m_callback) m_callback(dt);
    return true;
  }
  return false;
}

void TimeDependentAction::Restart() {
  IAction::Restart();
  m_duration = m_initialDuration;
}
