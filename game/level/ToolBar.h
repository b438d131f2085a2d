// The game panel's drawer of tools.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/kesVector.h"
#include "game/base/VuskEntity.h"

class CGameObject;
class CGamePanel;
class SpriteExEntity;
class TextEntity;
class VuskAnimationEffector;

// The drawer of tools the player found: six slots with icons and, on
// hover, the tool's name from the engine's string table. The drawer's
// picture shows the six slots; a slot is its icon and its caption.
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
  // The live tools that wait for a slot, in the order they came.
  std::vector<std::string> GetWaitingToolNames() const;

 private:
  CToolInfo* FindSlot(const std::string& name);
  const CToolInfo* FindSlot(const std::string& name) const;

  bool m_open = false;
  std::vector<CToolInfo> m_slots;
  VuskAnimationEffector* m_slide = nullptr;
  // Tools found while every slot was taken, with the colour they had.
  std::vector<std::pair<CGameObject*, uint32_t>> m_waiting;
};
