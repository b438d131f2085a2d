/*
 * Implements the entity tree. A set of live addresses backs IsLive, and each entity is linked to
 * its parent and children by raw pointers. The hidden, paused, closing, layer and screen-space
 * queries walk up the parent chain at call time. Position and scale setters pass a notification
 * down through the children. Depth and layer setters mark the manager's render list unsorted, and
 * visibility changes move the subtree in or out of the render list. Every manager call goes
 * through GetManager, so it happens only while the engine the entity was made under is still the
 * global one.
 */
#include "framework/Entity.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "framework/Engine.h"
#include "framework/EntityManager.h"

namespace OrvexFramework {

namespace {
// Counts every CCountBase, copies included, so GetLiveCount stays balanced against the destructor.
int g_liveCount = 0;

// The addresses of the entities that exist now.
std::unordered_set<const CEntity*>& LiveEntities() {
  // A function-local static is built on its first call, so an entity made during static
  // initialisation still finds the set.
  static std::unordered_set<const CEntity*> live;
  return live;
}
}  // namespace

CCountBase::CCountBase() { ++g_liveCount; }
CCountBase::CCountBase(const CCountBase&) { ++g_liveCount; }
CCountBase::~CCountBase() { --g_liveCount; }
int CCountBase::GetLiveCount() { return g_liveCount; }

// The engine is captured once; an entity made while no global engine exists keeps null and never
// reaches a manager.
CEntity::CEntity() : m_engine(GetGlobalEngine()) { LiveEntities().insert(this); }

// Only compares the address against the set and never dereferences it.
bool CEntity::IsLive(const CEntity* entity) { return entity && LiveEntities().count(entity) != 0; }

CEntity::~CEntity() {
  // Erased first, so IsLive already answers false while the entity is being unhooked.
  LiveEntities().erase(this);
  // The manager clears its marks before it deletes an entity; anything
  // still recorded (an entity deleted by someone else) is taken out here so
  // that no list keeps a dangling pointer.
  if (EntityManager* manager = GetManager()) manager->ReleaseEntity(this);
  Detach();
  // Children are not deleted; each becomes a root with no parent.
  for (CEntity* child : m_children) child->m_parent = nullptr;
  m_children.clear();
}

EntityManager* CEntity::GetManager() const {
  // An entity may outlive the engine it was made under; the stored engine
  // is used only while it is still the global one.
  if (!m_engine || m_engine != GetGlobalEngine()) return nullptr;
  return m_engine->GetEntityManager();
}

// Calls `call` on every child in list order. The list is copied first when
// it has more than one child, so a child may detach itself (or another)
// during its call; a child that is no longer ours by its turn is skipped.
template <class F>
void CEntity::ForEachChild(F&& call) {
  if (m_children.empty()) return;
  // A single child is called directly without copying the list; the loop below copies because a
  // call may change the list.
  if (m_children.size() == 1) {
    call(m_children.front());
    return;
  }
  const std::vector<CEntity*> children = m_children;
  for (CEntity* child : children) {
    if (child->m_parent == this) call(child);
  }
}

void CEntity::Update(float) {}
void CEntity::Render() {}
bool CEntity::IsAlive() { return !m_dead; }

void CEntity::Hide() {
  // Going through UpdateRenderState takes the whole subtree out of the render list, not just this
  // entity.
  m_hidden = true;
  UpdateRenderState();
}

void CEntity::Show() {
  m_hidden = false;
  UpdateRenderState();
}

// Only the own flag changes; descendants are paused through IsPaused walking up the chain.
void CEntity::Stop() { m_paused = true; }
void CEntity::Go() { m_paused = false; }
void CEntity::OnActivate() {}
void CEntity::OnDeactivate() {}
void CEntity::OnAddedToManager() {}
void CEntity::OnAttached() {}

void CEntity::OnPositionChanged() {
  // An override that does not call this base stops the notification at its own entity.
  ForEachChild([](CEntity* child) { child->OnPositionChanged(); });
}

void CEntity::OnScaleChanged() {
  ForEachChild([](CEntity* child) { child->OnScaleChanged(); });
}

void CEntity::SetX(float x) {
  m_x = x;
  OnPositionChanged();
}

void CEntity::SetY(float y) {
  m_y = y;
  OnPositionChanged();
}

void CEntity::SetXY(float x, float y) {
  m_x = x;
  m_y = y;
  OnPositionChanged();
}

void CEntity::SetScale(float scale) {
  m_scaleX = scale;
  m_scaleY = scale;
  OnScaleChanged();
}

void CEntity::SetScaleX(float scale) {
  m_scaleX = scale;
  OnScaleChanged();
}

void CEntity::SetScaleY(float scale) {
  m_scaleY = scale;
  OnScaleChanged();
}

void CEntity::SetZ(float z) {
  m_z = z;
  // The render order keys on layer and depth, so the manager must sort again.
  if (EntityManager* manager = GetManager()) manager->MarkUnsorted();
}

void CEntity::SetLayer(float layer) {
  m_layer = layer;
  if (EntityManager* manager = GetManager()) manager->MarkUnsorted();
}

void CEntity::SetOpacity(float opacity) {
  // Written so that NaN becomes 0 rather than staying out of range.
  m_opacity = opacity > 1.0f ? 1.0f : (opacity >= 0.0f ? opacity : 0.0f);
}

void CEntity::SetVisible(bool visible) {
  m_visible = visible;
  UpdateRenderState();
}

std::string CEntity::GetFullName() const {
  // Example: a parent named "Menu" with a child named "Ok" gives "Menu.Ok".
  if (!m_parent) return m_name;
  return m_parent->GetFullName() + "." + m_name;
}

float CEntity::GetScale() const { return std::max(m_scaleX, m_scaleY); }

bool CEntity::IsHidden() const {
  for (const CEntity* e = this; e; e = e->m_parent) {
    if (e->m_hidden) return true;
  }
  return false;
}

bool CEntity::IsPaused() const {
  for (const CEntity* e = this; e; e = e->m_parent) {
    if (e->m_paused) return true;
  }
  return false;
}

bool CEntity::IsInClosingScreen() const {
  for (const CEntity* e = this; e; e = e->m_parent) {
    if (e->m_closingScreen) return true;
  }
  return false;
}

bool CEntity::IsUnderClosingScreen() const {
  const EntityManager* manager = GetManager();
  return manager && manager->IsUnderClosingScreen(this);
}

bool CEntity::IsUnderClosingScreenAt(float x, float y) const {
  const EntityManager* manager = GetManager();
  return manager && manager->IsUnderClosingScreenAt(this, x, y);
}

bool CEntity::IsVisible() const { return m_visible && !m_dead && !IsHidden(); }

void CEntity::AttachTo(CEntity* parent) {
  if (!parent) return;
  // Walking up from the new parent finds this entity only when the parent is this entity or one of
  // its descendants. Example: with B a child of A, A.AttachTo(B) meets A on the way up and is
  // refused.
  for (const CEntity* e = parent; e; e = e->m_parent) {
    if (e == this) return;
  }
  // Leaves the old parent's children first, so the entity sits in one list only.
  Detach();
  m_parent = parent;
  parent->m_children.push_back(this);
  // Runs after the link so the new parent's hidden state decides render-list membership.
  UpdateRenderState();
  // A script-made entity the manager only keeps joins its updates once it
  // is part of the tree, as AddEntity would make it.
  if (m_managerSlot == ManagerSlot::Owned) {
    if (EntityManager* manager = GetManager()) manager->AddEntity(this);
  }
  OnAttached();
}

void CEntity::Detach() {
  if (!m_parent) return;
  // Render-list membership is not changed here; the entity keeps drawing as a root until something
  // updates its state.
  std::vector<CEntity*>& siblings = m_parent->m_children;
  auto it = std::find(siblings.begin(), siblings.end(), this);
  if (it != siblings.end()) siblings.erase(it);
  m_parent = nullptr;
}

void CEntity::SetParentWithoutAttaching(CEntity* parent) {
  Detach();
  m_parent = parent;
  // The layer and depth it draws at follow the new parent.
  if (EntityManager* manager = GetManager()) manager->MarkUnsorted();
}

void CEntity::Destroy() {
  // Only marks the entities; deletion happens in the manager's death pass. Entities parented
  // without attaching are not in m_children and are not reached.
  m_dead = true;
  for (CEntity* child : m_children) child->Destroy();
}

// The ancestors' hidden state is worked out once here, then passed down so no child walks the
// chain again.
void CEntity::UpdateRenderState() { UpdateRenderState(m_parent && m_parent->IsHidden()); }

void CEntity::UpdateRenderState(bool ancestorHidden) {
  const bool hidden = ancestorHidden || m_hidden;
  if (EntityManager* manager = GetManager()) {
    const bool belongs = m_visible && !m_dead && !hidden;
    // Without a manager the flags stay as they are, but the recursion still reaches the children.
    if (belongs && !m_inRenderList) {
      manager->AddToRenderList(this);
    } else if (!belongs && m_inRenderList) {
      manager->RemoveFromRenderList(this);
    }
  }
  ForEachChild([hidden](CEntity* child) { child->UpdateRenderState(hidden); });
}

float CEntity::GetScrScaleX() const {
  float scale = m_scaleX;
  // Scales multiply down the chain. Example: grandparent 3, parent 2 and own 0.5 give 3.
  for (const CEntity* p = m_parent; p; p = p->m_parent) scale *= p->m_scaleX;
  return scale;
}

float CEntity::GetScrScaleY() const {
  float scale = m_scaleY;
  for (const CEntity* p = m_parent; p; p = p->m_parent) scale *= p->m_scaleY;
  return scale;
}

float CEntity::GetScrScale() const { return std::max(GetScrScaleX(), GetScrScaleY()); }

float CEntity::GetScrAngle() const {
  float angle = m_angle;
  // Angles add and depths add; opacities multiply. Example: 0.5 under 0.5 gives 0.25.
  for (const CEntity* p = m_parent; p; p = p->m_parent) angle += p->m_angle;
  return angle;
}

float CEntity::GetScrZ() const {
  float z = m_z;
  for (const CEntity* p = m_parent; p; p = p->m_parent) z += p->m_z;
  return z;
}

float CEntity::GetScrOpacity() const {
  float opacity = m_opacity;
  for (const CEntity* p = m_parent; p; p = p->m_parent) opacity *= p->m_opacity;
  return opacity;
}

float CEntity::GetEffectiveLayer() const {
  // A layer of 0 inherits, and the nearest non-zero layer wins. Example: own 0, parent 0,
  // grandparent 3 give 3.
  for (const CEntity* e = this; e; e = e->m_parent) {
    if (e->m_layer != 0.0f) return e->m_layer;
  }
  return 0.0f;
}

float CEntity::GetScrX() const {
  if (!m_parent) return m_x;
  // The local offset is scaled by the parent's screen scale and turned by its screen angle in
  // radians, then added to its screen position. Example: parent at (100, 50), scale 2, angle 0,
  // local x 10 gives 120.
  const float a = m_parent->GetScrAngle();
  return m_parent->GetScrX() + m_x * m_parent->GetScrScaleX() * std::cos(a) -
         m_y * m_parent->GetScrScaleY() * std::sin(a);
}

float CEntity::GetScrY() const {
  if (!m_parent) return m_y;
  const float a = m_parent->GetScrAngle();
  return m_parent->GetScrY() + m_x * m_parent->GetScrScaleX() * std::sin(a) +
         m_y * m_parent->GetScrScaleY() * std::cos(a);
}

// Like GetScrX and GetScrY, but with no rotation. Example: parent at 100, screen scale 2, local 10
// gives 120 for any angle.
float CEntity::GetScrXUnrotated() const {
  if (!m_parent) return m_x;
  return m_parent->GetScrXUnrotated() + m_x * m_parent->GetScrScaleX();
}

float CEntity::GetScrYUnrotated() const {
  if (!m_parent) return m_y;
  return m_parent->GetScrYUnrotated() + m_y * m_parent->GetScrScaleY();
}

void CEntity::SetScrX(float x) {
  // Example: parent screen X 100, parent m_scaleX 2, x 120 gives m_x 10.
  m_x = m_parent ? (x - m_parent->GetScrX()) / m_parent->m_scaleX : x;
  OnPositionChanged();
}

void CEntity::SetScrY(float y) {
  m_y = m_parent ? (y - m_parent->GetScrY()) / m_parent->m_scaleY : y;
  OnPositionChanged();
}

void CEntity::SetScrXY(float x, float y) {
  if (!m_parent) {
    m_x = x;
    m_y = y;
  } else {
    const CEntity* p = m_parent;
    // The target is turned by minus the parent's screen angle and divided by the parent's own
    // scales before the offset is taken. Example: angle 0, scale 1, parent at (100, 50), target
    // (120, 60) gives local (20, 10).
    const float a = -p->GetScrAngle();
    float u = x * std::cos(a) - y * std::sin(a);
    float w = x * std::sin(a) + y * std::cos(a);
    u /= p->m_scaleX;
    w /= p->m_scaleY;
    m_x = u - p->GetScrX() * p->m_scaleX;
    m_y = w - p->GetScrY() * p->m_scaleY;
  }
  OnPositionChanged();
}

}  // namespace OrvexFramework
