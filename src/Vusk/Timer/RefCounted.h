// Intrusive reference counting shared by timer actions, player profiles,
// XML elements and attributes, and comic actions.
#pragma once
#include <cstdint>
#include <utility>

// The counted base: the count starts at 0 and only CountedPtr changes it.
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
  friend class CountedPtr;
  void Retain() const { ++m_refCount; }
  // Answers true when the object has just been deleted.
  bool Release() const {
    if (--m_refCount == 0) {
      delete this;
      return true;
    }
    return false;
  }

  mutable int32_t m_refCount = 0;
};

// Counted pointer to a RefCounted object (null allowed): copy = retain,
// destruction and reassignment = release.
template <class T>
class CountedPtr {
 public:
  CountedPtr() = default;
  CountedPtr(std::nullptr_t) {}
  CountedPtr(T* object) : m_object(object) { Retain(); }
  CountedPtr(const CountedPtr& other) : m_object(other.m_object) { Retain(); }
  CountedPtr(CountedPtr&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
  template <class U>
  CountedPtr(const CountedPtr<U>& other) : m_object(other.Get()) { Retain(); }
  ~CountedPtr() { Release(); }

  CountedPtr& operator=(const CountedPtr& other) { return Assign(other.m_object); }
  CountedPtr& operator=(CountedPtr&& other) noexcept {
    if (this != &other) {
      T* old = m_object;
      m_object = std::exchange(other.m_object, nullptr);
      if (old) old->Release();
    }
    return *this;
  }
  CountedPtr& operator=(T* object) { return Assign(object); }

  T* Get() const { return m_object; }
  T* operator->() const { return m_object; }
  T& operator*() const { return *m_object; }
  explicit operator bool() const { return m_object != nullptr; }
  void Reset() { Assign(nullptr); }

  friend bool operator==(const CountedPtr& a, const CountedPtr& b) { return a.m_object == b.m_object; }
  friend bool operator!=(const CountedPtr& a, const CountedPtr& b) { return a.m_object != b.m_object; }

 private:
  // Retains the new object before releasing the old one, so assigning an
  // object that only the old reference kept alive is safe.
  CountedPtr& Assign(T* object) {
    if (object != m_object) {
      if (object) object->Retain();
      T* old = std::exchange(m_object, object);
      if (old) old->Release();
    }
    return *this;
  }
  void Retain() { if (m_object) m_object->Retain(); }
  void Release() { if (T* old = std::exchange(m_object, nullptr)) old->Release(); }

  T* m_object = nullptr;
};
