// The framework's reference-counting base, used by the element tree, run
// loops, cursors and the resource cache; CPointer is its counted handle.
#pragma once
#include <cstdint>

#include "base/Pointer.h"

// The count starts at 0. AddRef and ReleaseRef only count; deleting the
// object is the handle's job (CPointer). Classes that reach CRefCounter
// along several paths take it as a virtual base so there is one count.
class CRefCounter {
 public:
  CRefCounter() = default;
  CRefCounter(const CRefCounter&) : m_refCount(0) {}
  CRefCounter& operator=(const CRefCounter&) { return *this; }
  virtual ~CRefCounter() = default;

  void AddRef() { ++m_refCount; }
  void ReleaseRef() { --m_refCount; }
  int32_t GetRefCount() const { return m_refCount; }

 private:
  int32_t m_refCount = 0;
};
