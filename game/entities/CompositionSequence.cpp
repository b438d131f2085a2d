/*
 * Groups composition elements into one timed, clippable unit that owns them while they are listed.
 * Play resolves the parent links registered by name, raises the elements' effector times to at
 * least the duration, rewinds everything and starts the sequence. Update then counts down an
 * optional delay, advances the time, and at the end either loops, destroys the sequence or stops
 * it, running the end action in the last two cases. Render draws the elements in reverse order of
 * addition, inside the clipping region, handing them the blend colour and, when asked to, the
 * combined opacity.
 */
#include "game/entities/CompositionSequence.h"

#include <algorithm>

#include "framework/Engine.h"
#include "framework/EntityManager.h"
#include "base/HtmlLog.h"
#include "base/Profiler.h"

using OrvexFramework::CompositionUpdateScope;

// A new sequence has no animation of its own and starts paused.
CCompositionSequence::CCompositionSequence() : CCompositionElement(nullptr) { m_paused = true; }

// The list is emptied before any element is deleted, and each element's owner link is cleared
// before its deletion.
CCompositionSequence::~CCompositionSequence() {
  std::vector<CCompositionElement*> elements;
  elements.swap(m_elements);
  for (CCompositionElement* e : elements) {
    e->m_owner = nullptr;
    delete e;
  }
}

bool CCompositionSequence::Contains(const CCompositionElement* element) const {
  if (element == this) return true;
  for (const CCompositionElement* e : m_elements) {
    if (e == element) return true;
    // Nested sequences are searched to any depth, which is how AddElement detects a cycle.
    if (auto* s = dynamic_cast<const CCompositionSequence*>(e); s && s->Contains(element)) return true;
  }
  return false;
}

void CCompositionSequence::AddElement(CCompositionElement* element) {
  if (!element) return;
  auto* sequence = dynamic_cast<CCompositionSequence*>(element);
  // An element already owned, the sequence itself, or a sequence that already holds this one are
  // each refused with a warning.
  if (element->m_owner || element == this || (sequence && sequence->Contains(this))) {
    CHtmlLog::GetInstance()->Warning("CCompositionSequence::AddElement : \"" + element->GetName() +
                                     "\" already belongs to a sequence or holds this one; not added");
    return;
  }
  m_elements.push_back(element);
  element->m_owner = this;
  // The manager gives up the element, and from here on the sequence deletes it.
  if (EntityManager* manager = OrvexFramework::GetGlobalEntityManager()) manager->ReleaseEntity(element);
}

void CCompositionSequence::RemoveElement(CCompositionElement* element) {
  auto it = std::find(m_elements.begin(), m_elements.end(), element);
  if (it == m_elements.end()) return;
  m_elements.erase(it);
  element->m_owner = nullptr;
  // No element may keep hanging from one that left.
  for (CCompositionElement* e : m_elements) {
    if (e->m_parentElement == element) e->m_parentElement = nullptr;
  }
  // The element goes back to the manager, which owns it again.
  if (EntityManager* manager = OrvexFramework::GetGlobalEntityManager()) manager->AdoptEntity(element);
}

CCompositionElement* CCompositionSequence::GetElementByName(const std::string& name) const {
  // Searches from the back, so with duplicate names the element added last wins.
  for (auto it = m_elements.rbegin(); it != m_elements.rend(); ++it) {
    if ((*it)->GetName() == name) return *it;
  }
  return nullptr;
}

void CCompositionSequence::RegisterParentInfo(const std::string& child, const std::string& parent) {
  // Links are only stored here and applied on Play, Update or Render; a second entry for the same
  // child replaces the first.
  if (!child.empty() && !parent.empty() && child != parent) m_parentInfos[child] = parent;
}

void CCompositionSequence::ResolveParentInfo() {
  if (m_parentInfos.empty()) return;
  for (const auto& [childName, parentName] : m_parentInfos) {
    CCompositionElement* c = GetElementByName(childName);
    CCompositionElement* p = GetElementByName(parentName);
    // Names that match no element are dropped, because the whole table is cleared afterwards.
    if (c && p && c->GetParentElement() != p) c->SetParentElement(p);
  }
  m_parentInfos.clear();
}

void CCompositionSequence::ClampLifeTimes() {
  if (!(m_seqFlags & kDurationSet)) return;
  for (CCompositionElement* e : m_elements) {
    // Example: duration 5 and an effector time of 3 give 5; an effector time of 7 is left as it
    // is.
    if (e->GetEffector()->GetAnimationTime() < m_duration) e->GetEffector()->SetAnimationTime(m_duration);
  }
}

void CCompositionSequence::RewindAll(bool toEnd) {
  // Rewinds from the last element to the first.
  for (size_t i = m_elements.size(); i-- > 0;) m_elements[i]->Rewind(toEnd);
}

void CCompositionSequence::Rewind(bool toEnd) {
  CCompositionElement::Rewind(toEnd);
  RewindAll(toEnd);
  m_currentTime = toEnd ? m_duration : 0.0f;
}

void CCompositionSequence::Play() {
  ResolveParentInfo();
  ClampLifeTimes();
  // Rewinding to the start also resets the current time to 0.
  Rewind(false);
  Go();
}

void CCompositionSequence::PlayAt(float delay) {
  m_seqFlags |= kDelayPending;
  m_delay = delay;
  Play();
}

void CCompositionSequence::Resume() {
  // Only clears a pause that was set; a sequence that was not paused restarts from the beginning.
  if (m_seqFlags & kPaused) {
    m_seqFlags &= ~static_cast<uint32_t>(kPaused);
  } else {
    Play();
  }
}

void CCompositionSequence::SetDuration(float duration) {
  m_seqFlags |= kDurationSet;
  m_duration = duration;
}

void CCompositionSequence::SetSpeed(float speed) {
  // Setting the current speed again leaves the speed flag unchanged.
  if (speed == m_speed) return;
  m_speed = speed;
  m_seqFlags |= kSpeedSet;
}

void CCompositionSequence::SetEndAction(const std::string& functionName) {
  m_endAction = new CScriptInvocationArg<CCompositionSequence*>(functionName);
}

void CCompositionSequence::SetVisible(bool visible) {
  // A top-level sequence uses entity visibility and render state, while a nested one uses element
  // visibility, which is what its holder tests.
  if (!GetParentElement()) {
    m_visible = visible;
    UpdateRenderState();
  } else {
    CCompositionElement::SetVisible(visible);
  }
}

void CCompositionSequence::SetTransformDirty(bool dirty) {
  CCompositionElement::SetTransformDirty(dirty);
  if (dirty) {
    for (size_t i = m_elements.size(); i-- > 0;) m_elements[i]->SetTransformDirty(true);
  }
}

void CCompositionSequence::OnAttached() {
  CCompositionElement::OnAttached();
  // The join runs only once, however many times the sequence is attached.
  if (m_seqFlags & kJoinedManager) return;
  m_seqFlags |= kJoinedManager;
  // Held by another sequence, it is driven from there.
  if (GetOwnerSequence()) return;
  // The attachment itself may already have moved it to pending.
  const ManagerSlot slot = GetManagerSlot();
  if (slot == ManagerSlot::Pending || slot == ManagerSlot::Listed) return;
  if (EntityManager* manager = OrvexFramework::GetGlobalEntityManager()) manager->AddEntity(this);
}

void CCompositionSequence::Update(float dt) {
  KES_PROFILE_ZONE("CCompositionSequence::Update");
  if (m_seqFlags & kDelayPending) {
    m_delay -= dt;
    // The delay soaks up whole frames; the frame that ends the delay goes on to run with its full
    // dt.
    if (m_delay > 0.0f) return;
    m_seqFlags &= ~static_cast<uint32_t>(kDelayPending);
  }
  if (m_seqFlags & kPaused) return;
  CCompositionElement::Update(dt);
  // The speed scales only the sequence time and its elements, not its own effector step above.
  if (m_seqFlags & kSpeedSet) dt *= m_speed;
  if (!IsElementVisible()) return;
  bool ended = false;
  if (m_seqFlags & kDurationSet) {
    m_currentTime += dt;
    // Example: duration 2, time 1.9, dt 0.2 gives 2.1, which ends the sequence; without a set
    // duration it never ends.
    ended = m_currentTime > m_duration;
  }
  if (ended) {
    // Keeps the sequence alive while its end action runs.
    CPointer<CInvocationArg<CCompositionSequence*>> action = m_endAction;
    if (m_seqFlags & kCyclic) {
      // Looping restarts the elements and the time but does not run the end action.
      RewindAll(false);
      m_currentTime = 0.0f;
      Go();
    } else if (m_seqFlags & kDestroyOnEnd) {
      if (action) action->Invoke(this);
      Destroy();
    } else {
      Stop();
      if (action) action->Invoke(this);
    }
    // In the frame that ends, no element is updated.
    return;
  }
  ResolveParentInfo();
  for (size_t i = 0; i < m_elements.size(); ++i) {
    CCompositionElement* e = m_elements[i];
    // Paused elements are skipped, in order of addition.
    if (!e->IsPaused()) e->Update(dt);
  }
}

void CCompositionSequence::Render() {
  KES_PROFILE_ZONE("CCompositionSequence::Render");
  ResolveParentInfo();
  UpdateTransform();
  // When the sequence rebuilt its own transform this frame, every element is marked dirty so that
  // each one rebuilds against the new parent matrix.
  if (GetCachedFrameId() == CurrentFrameId()) {
    for (size_t i = m_elements.size(); i-- > 0;) m_elements[i]->SetTransformDirty(true);
  }
  const float factor = GetOpacityFactor();
  const CEntity* parent = GetParent();
  const float alpha = (parent ? parent->GetScrOpacity() * m_opacity : m_opacity) * factor;
  const bool considerParent = (m_seqFlags & kConsiderParentOpacity) != 0;
  // A factor below 0.01 always hides the sequence; a low parent opacity hides it only when parent
  // opacity is considered.
  if (factor < 0.01f || (considerParent && alpha < 0.01f)) return;
  BeginClipping();
  for (size_t i = m_elements.size(); i-- > 0;) {
    CCompositionElement* e = m_elements[i];
    if (!e->IsElementVisible()) continue;
    // Overwrites each element's factor, so one element shared by several renders takes the last
    // value it was given.
    if (considerParent) e->SetOpacityFactor(alpha);
    if (m_flags & kBlendColor) e->SetBlendColor(GetBlendColor());
    e->Render();
  }
  EndClipping();
}
