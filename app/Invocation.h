// A counted callback with one argument: drags call their move and end
// callbacks through it, with the mouse position.
#pragma once
#include <functional>
#include <utility>

#include "framework/RefCounter.h"

template <class T>
class CInvocationArg : public CRefCounter {
 public:
  virtual void Invoke(const T& argument) = 0;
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
