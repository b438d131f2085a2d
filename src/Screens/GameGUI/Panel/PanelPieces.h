// The moving parts of the game panel: the drop-with-bounce mover, the cube
// fragments, the task cubes and their groups, and the toolbar.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/kesVector.h"
#include "src/Vusk/VuskEntity.h"

class AnimExEntity;
class CGameObject;
class CGamePanel;
class SpriteExEntity;
class TextEntity;
class Timer;
class VuskAnimationEffector;
class kesAnimation;

namespace OrvexFramework {
class CEntity;
}

// Drops an entity by a distance and lets it settle with two small bounces
// (10 % and 2 % of the distance). A drop asked for while one still runs
// adds to it.
class CSlideMover {
 public:
  CSlideMover() = default;
  explicit CSlideMover(OrvexFramework::CEntity* entity) { Attach(entity); }
  void Attach(OrvexFramework::CEntity* entity);
  void SlideWithBounce(float delay, float distance, float duration, float bounce);
  bool IsRunning() const;
  float GetTarget() const { return m_target; }
  OrvexFramework::CEntity* GetEntity() const { return m_entity; }

 private:
  OrvexFramework::CEntity* m_entity = nullptr;
  VuskAnimationEffector* m_effector = nullptr;
  bool m_attached = false;
  float m_target = 0.0f;
};

// The break of a cube: six fragments tumble 700 to 800 pixels down within a
// second and go.
class CFalldownController {
 public:
  static void CreateCubeFragmentEffect(Timer* timer, float x, float y, float layer, const std::string& texture,
                                       float dx, float dy, float angle);
  static void CreateCubeFragments(Timer* timer, const OrvexFramework::CEntity* cube);
};

// A sprite entity of the named texture (none for an empty name) at (x, y)
// on the layer, in the entity manager.
SpriteExEntity* NewSpriteEntity(const std::string& name, const std::string& texture, float x, float y, float layer);

// One cube of a task group: the turning cube picture with the icon of the
// object it shows and the previous icon fading out.
struct CTaskCube {
  int index = 0;
  std::string objectName;
  AnimExEntity* cube = nullptr;
  CSlideMover slide;
  SpriteExEntity* icon = nullptr;
  VuskAnimationEffector* iconFade = nullptr;
  SpriteExEntity* prevIcon = nullptr;
  VuskAnimationEffector* prevIconFade = nullptr;
  int rotations = 0;
  bool hovered = false;
  TextEntity* caption = nullptr;
  VuskAnimationEffector* captionFade = nullptr;
  float restingY = 0.0f;

  bool IsShown() const;
  bool IsFree() const { return IsShown() && objectName.empty(); }
  void SetObject(CGameObject* object, bool animate);
  void Clear();
  bool RotateCube();
  void UpdateHover(float mx, float my);
};

// A column of six cubes, one per task location, sliding in from the left.
class CTaskGroup : public VuskEntity {
 public:
  static constexpr int kCubes = 6;
  static constexpr float kCubeStep = 100.0f;

  CTaskGroup(CGamePanel* panel, const std::string& name, float layer);
  CTaskGroup(const CTaskGroup&) = delete;
  CTaskGroup& operator=(const CTaskGroup&) = delete;
  ~CTaskGroup() override;

  void Update(float dt) override;
  void Hide() override;
  void Show() override;
  bool IsShown() const { return m_shown; }
  bool IsSliding() const;

  bool HasObject(const std::string& name) const;
  void OnObjectFound(const std::string& name);
  bool HasFreeCube() const { return FirstFreeCubeIndex() >= 0; }
  int FirstFreeCubeIndex() const;
  std::vector<bool> FreeCubes() const;
  void PlaceObject(CGameObject* object, bool animate);
  int VisibleCubeCount() const;
  void UpdateTopPosition();
  void RemoveEmptyCube(Timer* timer);
  std::string GetCubeObjectName(int i) const;
  bool IsCubeGone(int i) const;
  void HideCube(int i);
  float GetCubeY(int i) const;
  void SetCubeY(int i, float y);
  kesVector GetObjectPosition(const std::string& name) const;
  float GetObjectScale(const std::string& name) const;
  const CTaskCube& GetCube(int i) const { return m_cubes[size_t(i)]; }
  SpriteExEntity* GetTopCap() const { return m_topCap; }

 private:
  const CTaskCube* FindCube(const std::string& name) const;

  CGamePanel* m_panel;
  bool m_shown = false;
  std::vector<CTaskCube> m_cubes;
  VuskAnimationEffector* m_slide = nullptr;
  SpriteExEntity* m_topCap = nullptr;
  CSlideMover m_topSlide;
};

// The drawer of tools the player found: six slots with icons and, on
// hover, the tool's name from the engine's string table.
class CToolBar : public VuskEntity {
 public:
  static constexpr int kSlots = 6;
  static constexpr uint32_t kFlying = 0x01FFFFFF;
  static constexpr uint32_t kAvailable = 0xFFFFFFFF;
  static constexpr uint32_t kCarried = 0x40FFFFFF;

  struct CToolInfo {
    CToolBar* toolbar = nullptr;
    std::string toolName;
    SpriteExEntity* icon = nullptr;
    VuskAnimationEffector* iconFade = nullptr;
    bool hovered = false;
    TextEntity* caption = nullptr;
    VuskAnimationEffector* captionFade = nullptr;
    void SetObjectInfo(CGameObject* object);
  };

  CToolBar(CGamePanel* panel, float layer);
  CToolBar(const CToolBar&) = delete;
  CToolBar& operator=(const CToolBar&) = delete;
  ~CToolBar() override;

  void Update(float dt) override;
  void Hide() override;
  void Show() override;

  // A found tool takes the first free slot, its icon faint while it flies.
  // With every slot taken it waits (a Warning row) and takes the first
  // slot that frees.
  void AddTool(CGameObject* object);
  void RemoveTool(const std::string& name);
  void SetToolIconColor(const std::string& name, uint32_t color);
  kesVector GetToolPosition(const std::string& name) const;
  std::string GetToolNameAt(float x, float y) const;
  std::string GetToolNameAt(int index) const;
  bool HasTool(const std::string& name) const;
  bool IsEmpty() const;
  bool IsOpen() const { return m_open; }
  bool IsMoving() const;
  bool HasFreeSlot() const;
  uint32_t GetToolIconColor(const std::string& name) const;
  const CToolInfo& GetSlot(int i) const { return m_slots[size_t(i)]; }
  size_t GetWaitingCount() const { return m_waiting.size(); }

 private:
  CToolInfo* FindSlot(const std::string& name);
  const CToolInfo* FindSlot(const std::string& name) const;

  bool m_open = false;
  std::vector<CToolInfo> m_slots;
  VuskAnimationEffector* m_slide = nullptr;
  // Tools found while every slot was taken, with the colour they had.
  std::vector<std::pair<CGameObject*, uint32_t>> m_waiting;
};
