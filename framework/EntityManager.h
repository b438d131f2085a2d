// The entity manager owns every entity added to it: it updates them once
// per frame, draws the visible ones in layer and depth order and keeps the
// stack of screens whose top is the active screen.
//
// Every pass tolerates what runs inside it: an Update, an OnActivate, a
// destructor or a script may create, destroy, attach, push and remove
// screens or release entities. Creations wait in pending, destructions only
// mark, and entities taken out during a pass leave an empty slot that the
// end of the pass removes.
#pragma once
#include <string>
#include <vector>

namespace OrvexFramework {
class CEntity;
class CScreenEntity;
}  // namespace OrvexFramework

class EntityManager {
 public:
  using CEntity = OrvexFramework::CEntity;
  using CScreenEntity = OrvexFramework::CScreenEntity;

  EntityManager();
  // Empties the screen stack, then deletes every entity it owns (the
  // update list, the script-made set and pending) until none is left,
  // including entities that destructors create on the way.
  ~EntityManager();
  EntityManager(const EntityManager&) = delete;
  EntityManager& operator=(const EntityManager&) = delete;

  // Queues the entity for the end of the next update and calls its
  // OnAddedToManager. An entity already pending or listed is refused with a
  // warning; one of the script-made set moves to pending.
  void AddEntity(CEntity* entity);
  // Takes ownership of an entity a script constructed: it is kept (not
  // updated) until it dies, is added, or the manager goes. An entity the
  // manager already holds stays where it is.
  void AdoptEntity(CEntity* entity);
  // Takes the entity out of the manager altogether (update list, pending,
  // script-made set, render list and screen stack) without deleting it; the
  // caller becomes its owner. Safe in the middle of any pass.
  void ReleaseEntity(CEntity* entity);

  // Death pass, update pass, pending pass. Does nothing when reached again
  // from inside an update or a render.
  void Update(float dt);
  // Sorts when needed, then draws a snapshot of the render list, so that
  // entities hidden or shown while drawing change only the next render.
  void Render();

  void AddToRenderList(CEntity* entity);
  void RemoveFromRenderList(CEntity* entity);
  void SortRenderList();
  void MarkUnsorted() { m_unsorted = true; }
  // The render order: effective layer, then screen depth. NaN sorts below
  // every number, so any two keys compare consistently.
  static bool CompareRenderOrder(CEntity* a, CEntity* b);

  void PushScreen(CScreenEntity* screen);
  void RemoveScreen(CScreenEntity* screen);
  CScreenEntity* GetTopScreen() const { return m_screens.empty() ? nullptr : m_screens.back(); }
  // Whether a closing screen (its ScreenDestroy was called) still fades
  // out in render order above `entity`, which is not on it. Such a screen
  // covers what lies under it until it is gone: the screen beneath, in
  // front again, takes neither a second press of a key that closed the
  // other (Escape, Return) nor, through its own tests of the mouse, a
  // click meant for it.
  bool IsUnderClosingScreen(const CEntity* entity) const;
  // Whether a piece of such a closing screen (a GUI entity that still
  // covers) lies at (x, y) above `entity`: a screen that takes a click
  // anywhere (an info screen, a hint without buttons, a tool dropped by a
  // right click) leaves a click there alone; a click where the closing
  // screen has nothing is its own.
  bool IsUnderClosingScreenAt(const CEntity* entity, float x, float y) const;
  const std::vector<CScreenEntity*>& GetScreens() const { return m_screens; }

  // The first listed entity with that full name; pending entities are not
  // seen. Null for an empty name.
  CEntity* FindEntity(const std::string& fullName) const;
  void DestroyEntity(CEntity* entity);
  void DestroyEntityByName(const std::string& fullName);
  // Looks for entities listed twice or both listed and pending. Reports
  // nothing; kept for the shut-down check.
  void CheckForEntityDuplication() const;

  // Read access for tests and diagnostics (empty slots are skipped).
  std::vector<CEntity*> GetEntities() const;
  std::vector<CEntity*> GetPending() const;
  std::vector<CEntity*> GetOwned() const;
  const std::vector<CEntity*>& GetRenderList() const { return m_renderList; }

 private:
  void DeathPass(std::vector<CEntity*>& list);
  void PopDeadScreen(CEntity* entity);
  void PendingPass();
  void Forget(CEntity* entity);
  static void RemoveFrom(std::vector<CEntity*>& list, CEntity* entity, bool leaveSlot);
  static void Compact(std::vector<CEntity*>& list);
  bool InPass() const { return m_passDepth > 0; }

  std::vector<CEntity*> m_entities;
  std::vector<CEntity*> m_renderList;
  std::vector<CEntity*> m_pending;
  std::vector<CScreenEntity*> m_screens;  // the top at the back
  bool m_unsorted = false;

  // Script-made entities the manager owns but does not update.
  std::vector<CEntity*> m_owned;
  // Passes over the lists in progress: removals leave empty slots then.
  int m_passDepth = 0;
  bool m_updating = false;
  int m_rendering = 0;
  bool m_destroying = false;
  std::vector<CEntity*> m_renderScratch;

  struct SortKey {
    float layer;
    float z;
    CEntity* entity;
  };
  std::vector<SortKey> m_sortKeys;
};
