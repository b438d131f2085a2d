// A composition: an element that owns a list of elements and plays them on
// a common clock with a duration, a speed, an optional start delay, looping
// or an end action, and draws them clipped to an optional rectangle.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "app/Invocation.h"
#include "framework/RenderClipper.h"
#include "game/entities/CompositionElement.h"

class CCompositionSequence;

// Calls the script's global function of that name with the argument;
// script errors are caught and dropped.
template <class T>
class CScriptInvocationArg : public CInvocationArg<T> {
 public:
  explicit CScriptInvocationArg(const std::string& functionName) : m_functionName(functionName) {}
  ~CScriptInvocationArg() override = default;
  virtual bool IsBound() const { return false; }
  void Invoke(const T& argument) override;
  const std::string& GetFunctionName() const { return m_functionName; }

 private:
  std::string m_functionName;
};

// Defined beside the script bindings: it calls into the script host.
template <>
void CScriptInvocationArg<CCompositionSequence*>::Invoke(CCompositionSequence* const& sequence);

class CCompositionSequence : public CCompositionElement, public CRenderClipper {
 public:
  enum : uint32_t {
    kSpeedSet = 0x01,
    kDurationSet = 0x02,
    kCyclic = 0x04,
    kDelayPending = 0x08,
    kDestroyOnEnd = 0x10,
    kPaused = 0x20,
    kJoinedManager = 0x40,
    kConsiderParentOpacity = 0x80,
  };

  CCompositionSequence();
  // Deletes every element it holds.
  ~CCompositionSequence() override;

  void Update(float dt) override;
  void Render() override;
  void OnAttached() override;
  void SetTransformDirty(bool dirty) override;
  void SetVisible(bool visible) override;
  void Rewind(bool toEnd) override;

  // Takes the element out of the entity manager altogether: the sequence
  // becomes its one owner. An element another sequence (or this one)
  // holds, or a sequence that holds this one, is refused with a warning.
  void AddElement(CCompositionElement* element);
  // Hands the element back to the entity manager's keeping.
  void RemoveElement(CCompositionElement* element);
  // The last element with that name, or null.
  CCompositionElement* GetElementByName(const std::string& name) const;
  void RegisterParentInfo(const std::string& child, const std::string& parent);
  void ResolveParentInfo();
  void ClampLifeTimes();

  void Play();
  void PlayAt(float delay);
  void Pause() { m_seqFlags |= kPaused; }
  void Resume();

  void SetDuration(float duration);
  float GetDuration() const { return m_duration; }
  void SetSpeed(float speed);
  float GetSpeed() const { return m_speed; }
  float GetCurrentTime() const { return m_currentTime; }
  void SetCyclic(bool on) { SetFlag(kCyclic, on); }
  bool IsCyclic() const { return (m_seqFlags & kCyclic) != 0; }
  void SetDestroysOnEnd(bool on) { SetFlag(kDestroyOnEnd, on); }
  bool DestroysOnEnd() const { return (m_seqFlags & kDestroyOnEnd) != 0; }
  void SetConsiderParentOpacity(bool on) { SetFlag(kConsiderParentOpacity, on); }
  bool IsSequencePaused() const { return (m_seqFlags & kPaused) != 0; }
  void SetEndAction(const std::string& functionName);

  uint32_t GetSequenceFlags() const { return m_seqFlags; }
  const std::vector<CCompositionElement*>& GetElements() const { return m_elements; }
  // True when the element is this sequence or is held here, directly or
  // through the sequences held here.
  bool Contains(const CCompositionElement* element) const;

 private:
  void SetFlag(uint32_t flag, bool on) {
    if (on) {
      m_seqFlags |= flag;
    } else {
      m_seqFlags &= ~flag;
    }
  }
  void RewindAll(bool toEnd);

  uint32_t m_seqFlags = kDestroyOnEnd | kConsiderParentOpacity;
  std::vector<CCompositionElement*> m_elements;
  std::map<std::string, std::string> m_parentInfos;
  float m_duration = 1.0f;
  float m_currentTime = 0.0f;
  float m_speed = 1.0f;
  float m_delay = 0.0f;
  CPointer<CInvocationArg<CCompositionSequence*>> m_endAction;
};
