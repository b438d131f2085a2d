// The framework's reference-counting base and its counted handle, used by
// the element tree, run loops, cursors and the resource cache.
#pragma once
#include <cstdint>
#include <utility>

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

// Counted handle: taking an object adds a reference; dropping it removes
// one and deletes the object when the count reaches 0. Assigning the
// object already held changes nothing.
template <class T>
class CPointer {
 public:
  CPointer() = default;
  CPointer(std::nullptr_t) {}
  CPointer(T* object) : m_object(object) { if (m_object) Counter(m_object).AddRef(); }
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
  static CRefCounter& Counter(T* object) { return *static_cast<CRefCounter*>(object); }

  CPointer& Assign(T* object) {
    if (object == m_object) return *this;
    if (object) Counter(object).AddRef();
    T* old = std::exchange(m_object, object);
    if (old) {
      CRefCounter& counter = Counter(old);
      counter.ReleaseRef();
      if (counter.GetRefCount() <= 0) delete old;
    }
    return *this;
  }

  T* m_object = nullptr;
};
