/*
 * Keeps entities in three lists, each entity's m_managerSlot naming the one that holds it. Pending
 * is for entities just added, listed for those updated each frame, and owned for those kept for
 * scripts and not updated. Beside these it keeps a render list sorted lazily by effective layer
 * and then screen depth, and a stack of screens where only the top is active. While m_passDepth is
 * raised, removals leave a null slot instead of erasing, so the index loops of a pass stay valid;
 * Compact drops the nulls afterwards. An entity's destructor calls ReleaseEntity, which takes it
 * out of every structure here.
 */
#include "framework/EntityManager.h"

#include <algorithm>

#include "framework/Entity.h"
#include "framework/GUIEntity.h"
#include "framework/ScreenEntity.h"
#include "base/HtmlLog.h"

using OrvexFramework::CEntity;
using Slot = CEntity::ManagerSlot;

namespace {

// Reserved up front so that the first 2048 pushes into each list do not reallocate.
constexpr size_t kReserved = 2048;

// A strict weak order on floats with NaN below every number.
bool KeyLess(float a, float b) {
  // Only NaN compares unequal to itself.
  const bool aNaN = a != a;
  const bool bNaN = b != b;
  // Example: KeyLess(NaN, 1) is true, KeyLess(1, NaN) false, and NaN against NaN false, so NaNs
  // tie with each other.
  if (aNaN || bNaN) return aNaN && !bNaN;
  return a < b;
}

// Raises a pass depth for the lifetime of the object.
class PassScope {
 public:
  explicit PassScope(int& depth) : m_depth(depth) { ++m_depth; }
  ~PassScope() { --m_depth; }
  PassScope(const PassScope&) = delete;
  PassScope& operator=(const PassScope&) = delete;

 private:
  int& m_depth;
};

}  // namespace

EntityManager::EntityManager() {
  m_entities.reserve(kReserved);
  m_renderList.reserve(kReserved);
  m_pending.reserve(kReserved);
}

EntityManager::~EntityManager() {
  // From here AddToRenderList refuses and Update returns at once.
  m_destroying = true;
  m_screens.clear();
  // Nothing draws any more: the render list goes first, so deleting an
  // entity never searches it, and entities shown from here on stay out.
  for (CEntity* entity : m_renderList) entity->m_inRenderList = false;
  m_renderList.clear();
  // Raised so that destructors removing other entities leave null slots, and the index loop of
  // deleteAll stays valid.
  ++m_passDepth;
  auto deleteAll = [](std::vector<CEntity*>& list) {
    for (size_t i = 0; i < list.size(); ++i) {
      CEntity* entity = list[i];
      if (!entity) continue;
      // The slot is emptied and set to None before the delete, so the entity's own ReleaseEntity
      // finds nothing to remove from the lists.
      list[i] = nullptr;
      entity->m_managerSlot = Slot::None;
      delete entity;
    }
    list.clear();
  };
  // Repeated because a destructor may add or adopt entities into lists that were already emptied.
  while (!m_entities.empty() || !m_owned.empty() || !m_pending.empty()) {
    deleteAll(m_entities);
    deleteAll(m_owned);
    deleteAll(m_pending);
  }
  --m_passDepth;
  // A destructor may have pushed a screen on the way.
  m_screens.clear();
}

void EntityManager::AddEntity(CEntity* entity) {
  if (!entity) return;
  switch (entity->m_managerSlot) {
    case Slot::Pending:
    case Slot::Listed:
      CHtmlLog::GetInstance()->Warning("EntityManager::AddEntity : entity \"" + entity->GetFullName() +
                                       "\" is already added");
      return;
    case Slot::Owned:
      // An owned entity moves to pending, so it starts updating like any added entity.
      RemoveFrom(m_owned, entity, InPass());
      break;
    case Slot::None:
      break;
  }
  m_pending.push_back(entity);
  entity->m_managerSlot = Slot::Pending;
  // Called after the slot is set, so the hook sees the entity as pending.
  entity->OnAddedToManager();
}

void EntityManager::AdoptEntity(CEntity* entity) {
  // Entities already held in any list are silently ignored.
  if (!entity || entity->m_managerSlot != Slot::None) return;
  m_owned.push_back(entity);
  entity->m_managerSlot = Slot::Owned;
}

void EntityManager::ReleaseEntity(CEntity* entity) {
  if (!entity) return;
  if (entity->m_inRenderList) RemoveFromRenderList(entity);
  for (auto it = m_screens.begin(); it != m_screens.end();) {
    // Every occurrence is erased; unlike PopDeadScreen, no screen gets OnActivate.
    if (static_cast<CEntity*>(*it) == entity) {
      it = m_screens.erase(it);
    } else {
      ++it;
    }
  }
  Forget(entity);
}

void EntityManager::Forget(CEntity* entity) {
  switch (entity->m_managerSlot) {
    case Slot::Pending:
      RemoveFrom(m_pending, entity, InPass());
      break;
    case Slot::Listed:
      RemoveFrom(m_entities, entity, InPass());
      break;
    case Slot::Owned:
      RemoveFrom(m_owned, entity, InPass());
      break;
    case Slot::None:
      break;
  }
  entity->m_managerSlot = Slot::None;
}

void EntityManager::RemoveFrom(std::vector<CEntity*>& list, CEntity* entity, bool leaveSlot) {
  auto it = std::find(list.begin(), list.end(), entity);
  if (it == list.end()) return;
  // A null keeps the indices of a running loop in place; erasing outside a pass keeps the list
  // dense.
  if (leaveSlot) {
    *it = nullptr;
  } else {
    list.erase(it);
  }
}

void EntityManager::Compact(std::vector<CEntity*>& list) {
  list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
}

void EntityManager::Update(float dt) {
  // A nested frame loop (a blocking console inside an update, a dialog
  // inside a render) must not run the passes again under the outer one.
  if (m_updating || m_rendering > 0 || m_destroying) return;
  m_updating = true;
  {
    PassScope pass(m_passDepth);
    // The order matters: deaths are deleted before updates, so no dead entity updates. Pending
    // entities join after the updates, so one added during this frame first updates on the next.
    DeathPass(m_entities);
    DeathPass(m_owned);
    for (size_t i = 0; i < m_entities.size(); ++i) {
      CEntity* entity = m_entities[i];
      // Inactive, dead or paused entities, including those paused through an ancestor, are
      // skipped.
      if (entity && entity->m_active && !entity->m_dead && !entity->IsPaused()) entity->Update(dt);
    }
    PendingPass();
  }
  // Runs after the pass scope has closed, so no loop over these lists is still running.
  Compact(m_entities);
  Compact(m_owned);
  Compact(m_pending);
  m_updating = false;
}

void EntityManager::DeathPass(std::vector<CEntity*>& list) {
  for (size_t i = 0; i < list.size(); ++i) {
    CEntity* entity = list[i];
    // IsAlive is virtual, so an entity can decide its own death as well as through the dead flag.
    if (!entity || entity->IsAlive()) continue;
    // Popping the top screen activates the new top, and that call may release entities from this
    // list.
    PopDeadScreen(entity);
    // The slot may have been emptied by the new top's OnActivate.
    if (list[i] != entity) continue;
    // Leaves the render list before the delete, so the render snapshot never holds a freed entity
    // from here.
    if (entity->m_inRenderList) RemoveFromRenderList(entity);
    list[i] = nullptr;
    entity->m_managerSlot = Slot::None;
    delete entity;
  }
}

// Only a dead top screen hands activation to the one below; a dead screen lower in the stack is
// erased quietly.
void EntityManager::PopDeadScreen(CEntity* entity) {
  if (m_screens.empty()) return;
  if (static_cast<CEntity*>(m_screens.back()) == entity) {
    m_screens.pop_back();
    if (!m_screens.empty()) m_screens.back()->OnActivate();
    return;
  }
  for (auto it = m_screens.begin(); it != m_screens.end(); ++it) {
    if (static_cast<CEntity*>(*it) == entity) {
      m_screens.erase(it);
      return;
    }
  }
}

void EntityManager::PendingPass() {
  // Nothing run from here adds entities (UpdateRenderState calls no
  // overridable operation), so the list is walked and emptied.
  for (CEntity* entity : m_pending) {
    // Entities released or adopted since they were added are skipped.
    if (!entity || entity->m_managerSlot != Slot::Pending) continue;
    m_entities.push_back(entity);
    entity->m_managerSlot = Slot::Listed;
    // Now that the entity is listed, a visible one joins the render list.
    entity->UpdateRenderState();
  }
  m_pending.clear();
}

void EntityManager::Render() {
  if (m_unsorted) SortRenderList();
  // While this is above zero, Update returns at once.
  ++m_rendering;
  // The snapshot buffer is reused between renders; a nested render finds
  // it taken and uses a fresh one.
  std::vector<CEntity*> snapshot;
  // Swapping takes the reusable buffer and leaves m_renderScratch empty, so a nested render starts
  // from an empty buffer. Entities may join or leave the render list during drawing without
  // breaking the loop.
  snapshot.swap(m_renderScratch);
  snapshot.assign(m_renderList.begin(), m_renderList.end());
  for (CEntity* entity : snapshot) {
    // A dead entity still in the list is not drawn.
    if (entity->IsAlive()) entity->Render();
  }
  snapshot.clear();
  // Whichever buffer has grown larger is kept for the next render.
  if (m_renderScratch.capacity() < snapshot.capacity()) m_renderScratch.swap(snapshot);
  --m_rendering;
}

void EntityManager::AddToRenderList(CEntity* entity) {
  if (!entity || entity->m_inRenderList || m_destroying) return;
  m_renderList.push_back(entity);
  entity->m_inRenderList = true;
  // New entries go at the end; the sort before the next render places them.
  m_unsorted = true;
}

void EntityManager::RemoveFromRenderList(CEntity* entity) {
  if (!entity || !entity->m_inRenderList) return;
  entity->m_inRenderList = false;
  auto it = std::find(m_renderList.begin(), m_renderList.end(), entity);
  if (it != m_renderList.end()) m_renderList.erase(it);
}

// Draw order is layer first, then screen depth, with NaN lowest. Example: layer 1 at depth 5 comes
// before layer 2 at depth 0.
bool EntityManager::CompareRenderOrder(CEntity* a, CEntity* b) {
  const float la = a->GetEffectiveLayer();
  const float lb = b->GetEffectiveLayer();
  if (KeyLess(la, lb)) return true;
  if (KeyLess(lb, la)) return false;
  return KeyLess(a->GetScrZ(), b->GetScrZ());
}

namespace {

// Whether the closing screen `closing` is drawn above `entity`; at equal
// layer and depth the one listed later (made later) is above.
bool ClosingScreenAbove(const CEntity* closing, const CEntity* entity, const std::vector<CEntity*>& listed) {
  // Visible: alive and not yet hidden by the end of its fade.
  if (!closing || !closing->IsClosingScreen() || !closing->IsVisible()) return false;
  const float layer = entity->GetEffectiveLayer(), otherLayer = closing->GetEffectiveLayer();
  if (KeyLess(layer, otherLayer)) return true;
  if (KeyLess(otherLayer, layer)) return false;
  if (KeyLess(entity->GetScrZ(), closing->GetScrZ())) return true;
  if (KeyLess(closing->GetScrZ(), entity->GetScrZ())) return false;
  // Full ties fall back to order in m_entities. Example: an entity listed third and a closing
  // screen listed fifth means the screen is above.
  for (const CEntity* e : listed) {
    if (e == entity) return true;    // the entity first: the closing screen is later
    if (e == closing) return false;
  }
  return false;
}

}  // namespace

bool EntityManager::IsUnderClosingScreen(const CEntity* entity) const {
  if (!entity || entity->IsInClosingScreen()) return false;
  // Null slots left by a running pass are skipped inside ClosingScreenAbove.
  for (const CEntity* other : m_entities)
    if (ClosingScreenAbove(other, entity, m_entities)) return true;
  return false;
}

bool EntityManager::IsUnderClosingScreenAt(const CEntity* entity, float x, float y) const {
  if (!entity || entity->IsInClosingScreen()) return false;
  // Only pieces of closing screens that answer Covers() and TestPoint(x, y) count, so the entity
  // must be covered at that point.
  for (OrvexFramework::CGUIEntity* piece : OrvexFramework::CGUIEntity::GetAll()) {
    if (!piece || !piece->IsInClosingScreen() || !piece->Covers() || !piece->TestPoint(x, y)) continue;
    const CEntity* closing = piece;
    while (closing && !closing->IsClosingScreen()) closing = closing->GetParent();
    // Listed: a piece's screen is freed with it, never before.
    if (closing && ClosingScreenAbove(closing, entity, m_entities)) return true;
  }
  return false;
}

void EntityManager::SortRenderList() {
  // Each key is computed once; ties keep their list order.
  m_sortKeys.clear();
  // Computing the keys once avoids walking the parent chain for every comparison; the stable sort
  // keeps equal keys in list order.
  m_sortKeys.reserve(m_renderList.size());
  for (CEntity* entity : m_renderList) m_sortKeys.push_back({entity->GetEffectiveLayer(), entity->GetScrZ(), entity});
  std::stable_sort(m_sortKeys.begin(), m_sortKeys.end(), [](const SortKey& a, const SortKey& b) {
    if (KeyLess(a.layer, b.layer)) return true;
    if (KeyLess(b.layer, a.layer)) return false;
    return KeyLess(a.z, b.z);
  });
  for (size_t i = 0; i < m_sortKeys.size(); ++i) m_renderList[i] = m_sortKeys[i].entity;
  m_unsorted = false;
}

void EntityManager::PushScreen(CScreenEntity* screen) {
  if (!screen) return;
  // The old top is deactivated before the new screen is pushed and activated.
  if (!m_screens.empty()) m_screens.back()->OnDeactivate();
  m_screens.push_back(screen);
  screen->OnActivate();
}

void EntityManager::RemoveScreen(CScreenEntity* screen) {
  if (!screen || m_screens.empty()) return;
  // OnDeactivate runs even for a screen not on the stack. It may change the stack, so emptiness is
  // checked again.
  screen->OnDeactivate();
  if (m_screens.empty()) return;
  // Only removing the top activates the screen below; a lower screen is erased quietly.
  if (m_screens.back() == screen) {
    m_screens.pop_back();
    if (!m_screens.empty()) m_screens.back()->OnActivate();
    return;
  }
  auto it = std::find(m_screens.begin(), m_screens.end(), screen);
  if (it != m_screens.end()) m_screens.erase(it);
}

// Searches only listed entities, not pending or owned ones, and rebuilds each full name as it
// goes. An empty name finds nothing.
CEntity* EntityManager::FindEntity(const std::string& fullName) const {
  if (fullName.empty()) return nullptr;
  for (CEntity* entity : m_entities) {
    if (entity && entity->GetFullName() == fullName) return entity;
  }
  return nullptr;
}

void EntityManager::DestroyEntity(CEntity* entity) {
  // Pending and owned entities are left alone; DestroyEntityByName is limited the same way through
  // FindEntity.
  if (entity && entity->m_managerSlot == Slot::Listed) entity->Destroy();
}

void EntityManager::DestroyEntityByName(const std::string& fullName) {
  if (CEntity* entity = FindEntity(fullName)) entity->Destroy();
}

void EntityManager::CheckForEntityDuplication() const {
  std::vector<CEntity*> duplicates;
  std::vector<CEntity*> sorted = GetEntities();
  // Sorting by address puts an entity listed twice next to itself. Each pending entity is then
  // looked up among the listed ones.
  std::sort(sorted.begin(), sorted.end());
  for (size_t i = 1; i < sorted.size(); ++i) {
    if (sorted[i] == sorted[i - 1]) duplicates.push_back(sorted[i]);
  }
  for (CEntity* entity : m_pending) {
    if (entity && std::binary_search(sorted.begin(), sorted.end(), entity)) duplicates.push_back(entity);
  }
}

namespace {
// Copies without the null slots a running pass leaves, so callers see only entities.
std::vector<CEntity*> WithoutEmptySlots(const std::vector<CEntity*>& list) {
  std::vector<CEntity*> result;
  result.reserve(list.size());
  for (CEntity* entity : list) {
    if (entity) result.push_back(entity);
  }
  return result;
}
}  // namespace

std::vector<CEntity*> EntityManager::GetEntities() const { return WithoutEmptySlots(m_entities); }
std::vector<CEntity*> EntityManager::GetPending() const { return WithoutEmptySlots(m_pending); }
std::vector<CEntity*> EntityManager::GetOwned() const { return WithoutEmptySlots(m_owned); }
