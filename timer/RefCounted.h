// Intrusive reference counting shared by timer actions, player profiles,
// XML elements and attributes, and comic actions; CPointer is its handle.
#pragma once
#include <cstdint>

#include "base/Pointer.h"

// The counted base: the count starts at 0 and only CPointer changes it.
// The release that brings it to 0 deletes the object through the virtual
// destructor.
class RefCounted {
 public:
  RefCounted() = default;
  RefCounted(const RefCounted&) : m_refCount(0) {}
  RefCounted& operator=(const RefCounted&) { return *this; }
  virtual ~RefCounted() = default;

  int32_t GetRefCount() const { return m_refCount; }

 private:
  template <class T>
  friend class CPointer;
  void AddRef() const { ++m_refCount; }
  void ReleaseRef() const { --m_refCount; }

  mutable int32_t m_refCount = 0;
};
