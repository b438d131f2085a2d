#include "timer/Timer.h"

#include <algorithm>
#include <utility>

namespace {
const float kOneTickLife = -1.0f;
}

Timer::Timer() = default;

Timer::~Timer() { Clear(); }

IAction* Timer::Add(std::function<void()> callback, float delay, const std::string& /*name*/, bool repeat,
                    float period, float life, bool /*flag*/) {
  if (life == kOneTickLife) life = 0.0f;
  return Append(new Action(std::move(callback), delay, repeat, period, life));
}

IAction* Timer::Add(std::function<void(float)> callback, float duration, float delay, const std::string& /*name*/,
                    bool repeat, float period, float life, bool /*flag*/) {
  if (life == kOneTickLife) life = duration;
  return Append(new TimeDependentAction(std::move(callback), duration, delay, repeat, period, life));
}

IAction* Timer::Add(float delay, std::function<void()> callback) {
  return Add(std::move(callback), delay, std::string(), false, 0.0f, kOneTickLife, false);
}

IAction* Timer::Append(IAction* action) {
  m_actions.emplace_back(action);
  action->SetFinishCallback([this, action]() { Remove(action); });
  return action;
}

void Timer::Remove(const IAction* action) {
  auto entry = std::find_if(m_actions.begin(), m_actions.end(),
                            [action](const CPointer<IAction>& held) { return held.Get() == action; });
  if (entry == m_actions.end()) return;
  // The entry is taken out of the list before the reference goes, so an
  // action's destructor never sees a half-changed list.
  CPointer<IAction> held = std::move(*entry);
  m_actions.erase(entry);
}

void Timer::Update(float dt) {
  // The pass works on its own counted copy: callbacks may add and remove
  // actions, clear this timer or even destroy it, so nothing of the timer
  // is touched once the pass has begun.
  const std::vector<CPointer<IAction>> pass = m_actions;
  for (const CPointer<IAction>& action : pass) action->Update(dt);
}

void Timer::Clear() {
  while (!m_actions.empty()) {
    CPointer<IAction> first = m_actions.front();
    first->Finish();
    // An entry whose finish was already spent is taken out directly.
    if (!m_actions.empty() && m_actions.front() == first) m_actions.erase(m_actions.begin());
  }
}
