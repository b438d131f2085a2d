// Actions of a timer: an action waits its start delay, then calls its
// callback on every update of its life, and then either finishes (leaving
// its timer) or, when it repeats, waits its period and runs again.
//
// Times are seconds as floats. The comparisons with exact values are part
// of the rules: a life of exactly -8.0 is endless, and the period
// countdown restarts when it is exactly 0.
#pragma once
#include <functional>

#include "timer/RefCounted.h"

class IAction : public RefCounted {
 public:
  // The life value that never runs out.
  static constexpr float kEndlessLife = -8.0f;

  IAction(float delay, bool repeat, float period, float life);
  ~IAction() override;

  // Advances the action by the frame time dt.
  virtual void Update(float dt);
  // The life test: answers whether the action is alive (and spends dt of
  // its life). A tick at life 0 spends the life whatever dt is, so a
  // one-shot action fires once even when frame times of 0 arrive.
  virtual bool Tick(float dt);
  // Restarts the period countdown. Life is not restored.
  virtual void Restart();

  // Takes the finish callback out of the action and calls it once; does
  // nothing when it is empty.
  void Finish();
  // Set by the timer that holds the action: removes its entry there.
  void SetFinishCallback(std::function<void()> callback) { m_onFinish = std::move(callback); }

  float GetDelay() const { return m_delay; }
  void SetDelay(float delay) { m_delay = delay; }
  bool IsRepeating() const { return m_repeat; }
  float GetLife() const { return m_life; }
  float GetPeriod() const { return m_initialPeriod; }
  // Sets the period and restarts its countdown from it.
  void SetPeriod(float period);

 private:
  std::function<void()> m_onFinish;
  float m_delay;
  bool m_repeat;
  float m_period;  // the countdown
  float m_initialPeriod;
  float m_life;
};

// Calls a callback without arguments on every tick of its life.
class Action : public IAction {
 public:
  Action(std::function<void()> callback, float delay, bool repeat, float period, float life);
  ~Action() override;

  bool Tick(float dt) override;

 private:
  std::function<void()> m_callback;
};

// Calls a callback with the frame time on every tick while its duration
// lasts; a restart restores the duration.
class TimeDependentAction : public IAction {
 public:
  TimeDependentAction(std::function<void(float)> callback, float duration, float delay, bool repeat,
                      float period, float life);
  ~TimeDependentAction() override;

  bool Tick(float dt) override;
  void Restart() override;

 private:
  std::function<void(float)> m_callback;
  float m_duration;  // the countdown
  float m_initialDuration;
};
