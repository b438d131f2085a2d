// The entity tree: the base of everything the entity manager updates and
// draws. An entity is a node with a position, depth, layer, angle, scale
// and opacity relative to its parent; the screen-space getters combine a
// node with its ancestors.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/kesVector.h"

class EntityManager;

namespace OrvexFramework {

class CEngine;

// Counts live objects for the shut-down report.
class CCountBase {
 public:
  CCountBase();
  CCountBase(const CCountBase&);
  CCountBase& operator=(const CCountBase&) = default;
  virtual ~CCountBase();

  // The number of live CCountBase objects in the process.
  static int GetLiveCount();
};

class CEntity : public CCountBase {
 public:
  CEntity();
  CEntity(const CEntity&) = delete;
  CEntity& operator=(const CEntity&) = delete;

  // Detaches from the parent, lets the children live on without a parent
  // and leaves every list of the entity manager.
  ~CEntity() override;

  virtual void Update(float dt);
  virtual void Render();
  virtual bool IsAlive();
  virtual void Hide();
  virtual void Show();
  virtual void Stop();
  virtual void Go();
  virtual void OnActivate();
  virtual void OnDeactivate();
  virtual void OnAddedToManager();
  virtual void OnAttached();
  // Both pass the notification to every child, in list order.
  virtual void OnPositionChanged();
  virtual void OnScaleChanged();

  // Local state.
  void SetX(float x);
  void SetY(float y);
  void SetXY(float x, float y);
  void SetAngle(float angle) { m_angle = angle; }
  void SetScale(float scale);
  void SetScaleX(float scale);
  void SetScaleY(float scale);
  // Both mark the manager's render list unsorted.
  void SetZ(float z);
  void SetLayer(float layer);
  // Clamped to [0, 1].
  void SetOpacity(float opacity);
  void SetVisible(bool visible);
  void SetName(const std::string& name) { m_name = name; }
  std::string GetName() const { return m_name; }
  // The parent's full name, ".", the name; the name alone without a parent.
  std::string GetFullName() const;

  float GetX() const { return m_x; }
  float GetY() const { return m_y; }
  float GetZ() const { return m_z; }
  float GetLayer() const { return m_layer; }
  float GetAngle() const { return m_angle; }
  float GetOpacity() const { return m_opacity; }
  float GetScaleX() const { return m_scaleX; }
  float GetScaleY() const { return m_scaleY; }
  // The larger of the two local scales.
  float GetScale() const;
  kesVector GetPos() const { return kesVector(m_x, m_y); }

  // Hidden, or an ancestor hidden.
  bool IsHidden() const;
  // Paused, or an ancestor paused.
  bool IsPaused() const;
  // Visible, not dead and not hidden (own or inherited).
  bool IsVisible() const;
  bool IsDead() const { return m_dead; }
  // The entity is a screen that is closing (its ScreenDestroy was called:
  // it fades out and goes), or lies on one. Such an entity takes no more
  // input, and its screen's script hears no more of it.
  bool IsInClosingScreen() const;
  // The entity itself is a closing screen.
  bool IsClosingScreen() const { return m_closingScreen; }
  // Its manager's EntityManager::IsUnderClosingScreen and
  // IsUnderClosingScreenAt for this entity; false without a manager.
  bool IsUnderClosingScreen() const;
  bool IsUnderClosingScreenAt(float x, float y) const;
  bool IsActive() const { return m_active; }
  void SetActive(bool active) { m_active = active; }
  bool IsInRenderList() const { return m_inRenderList; }

  // Tree. Attaching to oneself or to one's own descendant would make a
  // cycle and is refused.
  // An entity the manager keeps for a script (Owned) moves to pending, so
  // it is updated from the next frame.
  void AttachTo(CEntity* parent);
  void Detach();
  CEntity* GetParent() const { return m_parent; }
  const std::vector<CEntity*>& GetChildren() const { return m_children; }
  // Marks the entity and all its descendants dead.
  void Destroy();
  // Joins or leaves the render list as visibility requires, then the same
  // for every descendant.
  void UpdateRenderState();

  // Screen space: computed from the parent chain at the moment of the call.
  float GetScrScaleX() const;
  float GetScrScaleY() const;
  float GetScrScale() const;
  float GetScrAngle() const;
  float GetScrZ() const;
  float GetScrOpacity() const;
  float GetEffectiveLayer() const;
  float GetScrX() const;
  float GetScrY() const;
  float GetScrXUnrotated() const;
  float GetScrYUnrotated() const;
  // These setters divide by the parent's own scale and do not undo the
  // parent's rotation (SetScrXY does, but then scales the parent's screen
  // position instead of subtracting it); content relies on exactly these
  // results. A parent of scale 0 gives infinities or NaN.
  void SetScrX(float x);
  void SetScrY(float y);
  void SetScrXY(float x, float y);

  CEngine* GetEngine() const { return m_engine; }

  // Whether an entity exists at that address now (made and not yet
  // deleted). Never reads the entity, so a script's stale pointer may ask.
  static bool IsLive(const CEntity* entity);

  // Where the entity manager keeps the entity.
  enum class ManagerSlot : uint8_t { None, Pending, Listed, Owned };
  ManagerSlot GetManagerSlot() const { return m_managerSlot; }

 protected:
  // The entity manager of the engine this entity was made under, or null
  // when that engine is gone or has none.
  EntityManager* GetManager() const;
  // Points the entity at a parent without joining the parent's children:
  // the entity is placed, turned, scaled, faded, paused and layered with
  // that parent, but the parent neither updates nor destroys it, and its
  // death leaves the pointer alone. Whoever sets it clears it (null) before
  // the parent goes. An entity attached the usual way is detached first.
  void SetParentWithoutAttaching(CEntity* parent);
  // A screen that starts to close marks itself; it stays closing.
  void MarkClosingScreen() { m_closingScreen = true; }

  float m_x = 0.0f;
  float m_y = 0.0f;
  float m_z = 0.0f;
  float m_layer = 0.0f;
  float m_angle = 0.0f;
  std::string m_name;
  float m_opacity = 1.0f;
  float m_scaleX = 1.0f;
  float m_scaleY = 1.0f;
  bool m_dead = false;
  bool m_hidden = false;
  bool m_paused = false;
  bool m_visible = true;
  bool m_active = true;

 private:
  friend class ::EntityManager;

  void UpdateRenderState(bool ancestorHidden);
  template <class F>
  void ForEachChild(F&& call);

  bool m_inRenderList = false;
  bool m_closingScreen = false;
  ManagerSlot m_managerSlot = ManagerSlot::None;
  CEngine* m_engine = nullptr;
  std::vector<CEntity*> m_children;
  CEntity* m_parent = nullptr;
};

}  // namespace OrvexFramework
