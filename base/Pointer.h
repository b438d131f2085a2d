// The program's one counted handle, for every object that several owners
// share: the framework's elements, run loops, cursors and invocations, timer
// actions, player profiles, XML elements and comic actions (each of them
// keeps its own count).
#pragma once
#include <cstddef>
#include <utility>

// Counted handle to an object whose class offers AddRef, ReleaseRef (which
// only count) and GetRefCount, to CPointer at least. Taking an object adds
// a reference; dropping it removes one and deletes the object (through its
// virtual destructor) when the count reaches 0. The new object is taken
// before the old one is dropped, so assigning an object that only the old
// reference kept alive is safe; assigning the object already held changes
// nothing.
template <class T>
class CPointer {
 public:
  CPointer() = default;
  CPointer(std::nullptr_t) {}
  CPointer(T* object) : m_object(object) {
    if (m_object) m_object->AddRef();
  }
  CPointer(const CPointer& other) : CPointer(other.m_object) {}
  // Moving hands the reference over: no count changes, so sorting a list
  // of handles never releases (or deletes) anything on the way.
  CPointer(CPointer&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
  template <class U>
  CPointer(const CPointer<U>& other) : CPointer(other.Get()) {}
  ~CPointer() { Reset(); }

  CPointer& operator=(const CPointer& other) { return Assign(other.m_object); }
  CPointer& operator=(CPointer&& other) noexcept {
    if (this != &other) {
      T* incoming = std::exchange(other.m_object, nullptr);
      Reset();
      m_object = incoming;
    }
    return *this;
  }
  CPointer& operator=(T* object) { return Assign(object); }

  void Reset() { Assign(nullptr); }
  // Gives the object up without touching its count: for an object that is
  // being destroyed and must leave a list without being deleted again.
  T* Detach() { return std::exchange(m_object, nullptr); }
  T* Get() const { return m_object; }
  T* operator->() const { return m_object; }
  T& operator*() const { return *m_object; }
  explicit operator bool() const { return m_object != nullptr; }
  friend bool operator==(const CPointer& a, const CPointer& b) { return a.m_object == b.m_object; }
  friend bool operator!=(const CPointer& a, const CPointer& b) { return a.m_object != b.m_object; }

 private:
  CPointer& Assign(T* object) {
    if (object == m_object) return *this;
    if (object) object->AddRef();
    T* old = std::exchange(m_object, object);
    if (old) {
      old->ReleaseRef();
      if (old->GetRefCount() <= 0) delete old;
    }
    return *this;
  }

  T* m_object = nullptr;
};
