// A small scheduler of delayed and repeated work. Its owner advances it by
// the frame time; it advances its actions in the order in which they were
// added.
//
// The timer's list holds counted references, and so does the copy a pass
// works on: a finished action goes once nothing holds it, and every action
// goes at the latest with its timer. A caller that wants an action after it
// finished keeps a CPointer to it.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "timer/Action.h"

class Timer {
 public:
  Timer();
  // Clear, then the list goes.
  ~Timer();
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  // Adds an action that calls `callback` (see Action). A life of exactly
  // -1.0 becomes 0.0 (one tick per cycle). `name` only describes the call
  // site; `flag` has no effect.
  IAction* Add(std::function<void()> callback, float delay, const std::string& name, bool repeat, float period,
               float life, bool flag);
  // Adds a TimeDependentAction; a life of exactly -1.0 becomes the duration.
  IAction* Add(std::function<void(float)> callback, float duration, float delay, const std::string& name,
               bool repeat, float period, float life, bool flag);
  // A one-shot action: repeat off, period 0.0, life -1.0.
  IAction* Add(float delay, std::function<void()> callback);

  // Advances every action that is in the list when the pass begins, even
  // one that is removed during the pass. Actions added during the pass are
  // first advanced in the next one.
  void Update(float dt);

  // Finishes the first action until the list is empty.
  void Clear();

  size_t GetActionCount() const { return m_actions.size(); }

 private:
  IAction* Append(IAction* action);
  void Remove(const IAction* action);

  std::vector<CPointer<IAction>> m_actions;
};
