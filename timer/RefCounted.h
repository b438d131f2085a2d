// The program's one reference-counted base: the element tree, run loops,
// cursors, invocations and the resource cache, timer actions, player
// profiles, XML elements and attributes, and comic actions. CPointer is its
// counted handle.
#pragma once
#include <cstdint>

#include "base/Pointer.h"

// The count starts at 0. AddRef and ReleaseRef only count; deleting the
// object when the count reaches 0 is the owner's job (CPointer does it
// through the virtual destructor). A copy starts its own count at 0.
// Classes that reach RefCounted along several paths take it as a virtual
// base so there is one count.
class RefCounted {
 public:
  RefCounted() = default;
  RefCounted(const RefCounted&) : m_refCount(0) {}
  RefCounted& operator=(const RefCounted&) { return *this; }
  virtual ~RefCounted() = default;

  void AddRef() const { ++m_refCount; }
  void ReleaseRef() const { --m_refCount; }
  int32_t GetRefCount() const { return m_refCount; }

 private:
  mutable int32_t m_refCount = 0;
};
