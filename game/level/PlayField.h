// The interactive area on which a scene is played: it runs a scene script,
// keeps the scene's game objects by name, finds the topmost object under a
// point by its pixels and turns mouse input into calls of the scene
// script's global callbacks ("OnObjectMouseDown", "OnMouseMove",
// "OnObjectMouseEnter", "DefaultOnObjectMouseEnter", "OnUpdate", ...).
// Input arrives through the GUI entity's polling, so the play field sees
// the buttons only while it is the topmost GUI entity under the mouse.
#pragma once
#include <list>
#include <map>
#include <set>
#include <string>

#include "framework/GUIEntity.h"
#include "timer/Timer.h"

class CGameObject;
class VuskScreen;
class kesAnimation;

class CPlayField : public OrvexFramework::CGUIEntity {
 public:
  // Named `globalName` (until Load names it after the scene), in the entity
  // manager at once, rectangle (0, 0, 1024, 768); the Lua global of that
  // name is set to the play field. The owner is the screen the scene
  // belongs to (the level; a mini-game's play field also names the level).
  CPlayField(const std::string& globalName, VuskScreen* owner);
  // Frees the scene first when nobody did (with a Warning row); the objects
  // are children and go with the entity tree.
  ~CPlayField() override;

  // The GUI input step, the scene timer, mouse moves and hover changes,
  // "DefaultOnObjectMouseEnter" while an object is hovered, "OnUpdate".
  void Update(float dt) override;
  void Stop() override;
  void Go() override;

  virtual void OnLeftMouseButton(bool down);
  virtual void OnRightMouseButton(bool down);

  // Runs the scene file and its "OnSceneLoad"(restore); the play field is
  // named after the scene from then on.
  virtual void Load(const std::string& scene, bool restore);
  // "OnSceneFree"; the scene counts as freed.
  virtual void Free();
  // The scene file's text with the part between the lines
  // "-- CLEAR_ON_SAVE_BEGIN" and "-- CLEAR_ON_SAVE_END" generated again from
  // the objects (an editor's save); written nowhere.
  virtual std::string SaveScene();
  // Runs the scene file again (no "OnSceneLoad") and sets the Lua global of
  // the play field's name to the play field.
  virtual void ReloadScene();
  // Hit tests skip objects of that name.
  virtual void IgnoreOnTestPoint(const std::string& name);
  // The topmost object whose pixels lie under the point: visible, opacity
  // above 0, not ignored; the highest screen depth wins, and among equal
  // depths the object created last. Null when none.
  virtual CGameObject* FindObjectByPos(float x, float y);
  // A game object over the animation (taken over by the object), rotation
  // in degrees, attached to the play field and found by its name from now
  // on. Without an animation: an Error row and no object.
  virtual CGameObject* CreateObject(const std::string& name, kesAnimation* animation, float x, float y,
                                    float z, float rotation, float scaleX, float scaleY);

  bool HasObject(const std::string& name) const;
  // Null for a name the index does not hold.
  CGameObject* GetObject(const std::string& name) const;
  // Out of the index and the list, not destroyed; a hovered object is left
  // first ("OnObjectMouseLeave").
  void RemoveObject(const std::string& name);
  // RemoveObject, then the object is destroyed.
  void DeleteObject(const std::string& name);

  Timer* GetTimer() { return &m_timer; }
  bool IsProcessedRightMouseButton() const { return m_rightButton; }
  void EnableRightMouseButtonProcessing(bool on) { m_rightButton = on; }
  VuskScreen* GetLevelScreen() const { return m_owner; }

  // The scene's objects in creation order.
  const std::list<CGameObject*>& GetObjects() const { return m_objects; }
  CGameObject* GetHoveredObject() const { return m_hovered; }
  // The names hit tests skip, in ascending order.
  const std::set<std::string>& GetIgnoredNames() const { return m_ignored; }
  bool IsSceneFreed() const { return m_sceneFreed; }

  // A game object of this play field is being deleted: it leaves the list,
  // the index and the hover.
  void ForgetObject(CGameObject* object);

 protected:
  void OnLeftButton(bool down) override;
  void OnRightButton(bool down) override;

  // Whether hover changes reach the scene: the application's custom cursor
  // is visible, or the custom cursor is off.
  static bool HoverEventsAllowed();

  CGameObject* m_hovered = nullptr;

 private:
  using ObjectList = std::list<CGameObject*>;

  VuskScreen* m_owner;
  ObjectList m_objects;
  std::map<std::string, ObjectList::iterator> m_index;
  bool m_sceneFreed = true;
  float m_lastMouseX = 0.0f;
  float m_lastMouseY = 0.0f;
  bool m_rightButton = false;
  std::set<std::string> m_ignored;
  Timer m_timer;
};
