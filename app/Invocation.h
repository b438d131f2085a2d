// A counted callback with one argument: drags call their move and end
// callbacks through it, with the mouse position.
#pragma once
#include <functional>
#include <utility>

#include "timer/RefCounted.h"

template <class T>
class CInvocationArg : public RefCounted {
 public:
  // The object the callback acts on; none in the base.
  virtual void* GetTarget() const { return nullptr; }
  virtual void Invoke(const T& argument) = 0;
};

// An invocation of a member operation of a counted target. The target is
// held counted, so a drag never calls into an object that has gone.
template <class O, class T>
class CInvocationImplArg : public CInvocationArg<T> {
 public:
  using Operation = void (O::*)(const T&);
  CInvocationImplArg(O* target, Operation operation) : m_target(target), m_operation(operation) {}
  void* GetTarget() const override { return m_target.Get(); }
  // Calls the operation on the target when both are set.
  void Invoke(const T& argument) override {
    if (m_target && m_operation) (m_target.Get()->*m_operation)(argument);
  }

 private:
  CPointer<O> m_target;
  Operation m_operation;
};

// An invocation over any callable.
template <class T>
class CFunctionInvocation : public CInvocationArg<T> {
 public:
  explicit CFunctionInvocation(std::function<void(const T&)> function) : m_function(std::move(function)) {}
  void Invoke(const T& argument) override {
    if (m_function) m_function(argument);
  }

 private:
  std::function<void(const T&)> m_function;
};
