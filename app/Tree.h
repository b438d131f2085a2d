// The element tree's node templates. A root keeps an ordered list of
// counted handles to its children; a leave knows its parent root; a branch
// is both. Every part is counted through the one virtual RefCounted.
#pragma once
#include <algorithm>
#include <vector>

#include "timer/RefCounted.h"

template <class T>
class CTreeRoot;

// The child side ("leave" is the name the code has always used).
template <class T>
class CTreeLeave : public virtual RefCounted {
 public:
  CTreeLeave() = default;
  CTreeLeave(const CTreeLeave&) = delete;
  CTreeLeave& operator=(const CTreeLeave&) = delete;
  // A leave destroyed while still listed leaves its parent's list.
  ~CTreeLeave() override {
    if (m_parent) m_parent->ForgetChild(this);
  }

  CTreeRoot<T>* GetParent() const { return m_parent; }

 private:
  friend class CTreeRoot<T>;
  CTreeRoot<T>* m_parent = nullptr;
};

// The parent side. T derives from CTreeLeave<T> and has GetOrder().
template <class T>
class CTreeRoot : public virtual RefCounted {
 public:
  CTreeRoot() = default;
  CTreeRoot(const CTreeRoot&) = delete;
  CTreeRoot& operator=(const CTreeRoot&) = delete;
  // Releases every child; each loses its parent link.
  ~CTreeRoot() override { RemoveAllChildren(); }

  // Takes a reference, moves the element here from any other parent and
  // appends it; the list is marked changed.
  void AddChild(T* element) {
    if (!element) return;
    CPointer<T> hold(element);
    CTreeLeave<T>* leave = element;
    if (leave->m_parent) leave->m_parent->RemoveChild(element);
    leave->m_parent = this;
    m_children.push_back(hold);
    m_listChanged = true;
  }

  // Clears the parent link and drops the list's reference. An element that
  // is not a child of this root is left alone.
  void RemoveChild(T* element) {
    if (!element) return;
    CTreeLeave<T>* leave = element;
    if (leave->m_parent != this) return;
    leave->m_parent = nullptr;
    for (auto it = m_children.begin(); it != m_children.end(); ++it) {
      if (it->Get() == element) {
        CPointer<T> last = *it;  // the element may go only after the erase
        m_children.erase(it);
        return;
      }
    }
  }

  void RemoveAllChildren() {
    std::vector<CPointer<T>> children;
    children.swap(m_children);
    for (CPointer<T>& child : children) static_cast<CTreeLeave<T>*>(child.Get())->m_parent = nullptr;
  }

  const std::vector<CPointer<T>>& GetChildren() const { return m_children; }
  bool IsListChanged() const { return m_listChanged; }

  // Ascending by order; children of equal order keep their list order.
  void SortChildren() {
    std::stable_sort(m_children.begin(), m_children.end(),
                     [](const CPointer<T>& a, const CPointer<T>& b) { return a->GetOrder() < b->GetOrder(); });
    m_listChanged = false;
  }

 protected:
  std::vector<CPointer<T>> m_children;
  bool m_listChanged = false;

 private:
  friend class CTreeLeave<T>;
  void ForgetChild(CTreeLeave<T>* leave) {
    for (auto it = m_children.begin(); it != m_children.end(); ++it) {
      if (static_cast<CTreeLeave<T>*>(it->Get()) == leave) {
        it->Detach();
        m_children.erase(it);
        return;
      }
    }
  }
};

template <class T>
class CTreeBranch : public CTreeLeave<T>, public virtual CTreeRoot<T> {};
