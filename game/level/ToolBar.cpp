/*
 * Builds and drives the tool drawer: a background picture, a vertical slide and kSlots slots, each
 * with an icon, a caption and their fades. AddTool fills the first empty slot, or else queues the
 * object in m_waiting together with an icon colour. RemoveTool empties a slot and hands it to the
 * first live waiting object. Slots are found by tool name, and the icon colour also steers
 * behaviour: hover needs a colour above kFlying, and picking needs exactly kAvailable.
 */
#include "game/level/ToolBar.h"

#include <algorithm>

#include "engine/kesAnimation.h"
#include "framework/SpriteExEntity.h"
#include "framework/StringManager.h"
#include "framework/TextEntity.h"
#include "base/HtmlLog.h"
#include "game/level/GamePanel.h"
#include "game/level/PanelEntities.h"
#include "game/level/GameObject.h"
#include "game/base/VuskAnimationEffector.h"

using OrvexFramework::CEntity;
using namespace panelentities;

void CToolBar::CToolInfo::SetObjectInfo(CGameObject* object) {
  // A null object resets the slot to empty. Otherwise the caption takes the localized string for
  // the tool's name, or the raw name with a warning.
  if (object) {
    kesAnimation* picture = object->GetDisplayAnimation();
    toolName = object->GetName();
    if (picture) icon->SetSpriteCopy(picture);
    icon->SetScale(IconScaleFor(picture));
    icon->SetOpacity(1.0f);
    if (const char* text = FindEngineString(toolName)) {
      caption->SetText(text);
    } else {
      caption->SetText(toolName);
      CHtmlLog::GetInstance()->Warning(std::string("CToolBar::CToolInfo::SetObjectInfo") + " : " +
                                       "Failed to retrieve tool object \"" + toolName +
                                       "\" name from localization file.");
    }
  } else {
    toolName.clear();
    icon->SetSpriteByName("");
    icon->SetScale(1.0f);
    icon->SetOpacity(0.0f);
    caption->SetText("");
  }
}

CToolBar::CToolBar(CGamePanel* panel, float layer) {
  SetName("toolBar");
  SetLayer(layer);
  if (panel) panel->AttachToRoot(this);
  // The drawer's picture, with a socket drawn where each slot's icon sits.
  SpriteExEntity* background = NewSpriteEntity("toolBar", "GamePanel_ToolBar", 68.0f, 100.0f, layer);
  background->SetScale(0.99f);
  background->SetZ(6.0f);
  background->AttachTo(this);
  m_slide = NewEffector(this);
  // The drawer slides from y 850 to 200 in 0.5 s; opacity is 1 at both keys, so only its position
  // changes.
  m_slide->SetKey(VuskAnimationEffector::kY, 0.0f, 850.0f);
  m_slide->SetKey(VuskAnimationEffector::kY, 0.5f, 200.0f);
  m_slide->SetKey(VuskAnimationEffector::kOpacity, 0.0f, 1.0f);
  m_slide->SetKey(VuskAnimationEffector::kOpacity, 0.5f, 1.0f);
  m_slide->SetToStart();

  m_slots.resize(kSlots);
  for (int i = 0; i < kSlots; ++i) {
    CToolInfo& slot = m_slots[size_t(i)];
    slot.toolbar = this;
    // Slots stand 97 apart, relative to the bar: slot 0 at y -140, slot 1 at -43, slot 2 at 54.
    const float x = 60.0f, y = 97.0f * float(i) - 140.0f;
    slot.icon = NewSpriteEntity("toolIcon", "", x, y, layer);
    slot.icon->SetZ(8.0f);
    slot.icon->AttachTo(this);
    slot.iconFade = NewEffector(slot.icon);
    slot.iconFade->SetKey(VuskAnimationEffector::kOpacity, 0.0f, 0.0f);
    slot.iconFade->SetKey(VuskAnimationEffector::kOpacity, 0.5f, 1.0f);
    slot.iconFade->SetToStart();
    slot.caption = new TextEntity("", nullptr);
    slot.caption->SetFont(kCaptionFont);
    AddToManager(slot.caption);
    slot.caption->AttachTo(this);
    // Beside the icon, its line centred on the icon's middle.
    slot.caption->SetXY(x + 66.0f, y - 10.0f);
    slot.caption->SetZ(9.0f);
    slot.caption->SetLayer(layer);
    slot.caption->SetTextAlignment(0);
    slot.caption->SetFontScale(1.0f);
    slot.caption->SetOpacity(0.0f);
    slot.captionFade = NewEffector(slot.caption);
  }
}

CToolBar::~CToolBar() = default;

void CToolBar::Update(float dt) {
  VuskEntity::Update(dt);
  float mx = 0.0f, my = 0.0f;
  MousePosition(&mx, &my);
  for (CToolInfo& slot : m_slots) {
    if (slot.toolName.empty()) continue;
    // hovered records nearness even while the drawer is closed, and in that case FadeCaption is
    // given false.
    const bool now = MouseNear(slot.icon, mx, my) && slot.icon->GetColor() > kFlying;
    if (now == slot.hovered) continue;
    slot.hovered = now;
    FadeCaption(slot.captionFade, slot.caption, now && m_open);
  }
}

void CToolBar::Hide() {
  // m_open makes repeated calls do nothing; reverse mode plays the slide back toward y 850.
  if (!m_open) return;
  m_open = false;
  m_slide->Stop();
  m_slide->SetMode(OrvexFramework::CAnimationEffector::kModeReverse);
  m_slide->Play();
}

void CToolBar::Show() {
  if (m_open) return;
  m_open = true;
  m_slide->Stop();
  m_slide->SetMode(0);
  m_slide->Play();
}

bool CToolBar::IsMoving() const { return IsRunning(m_slide); }

CToolBar::CToolInfo* CToolBar::FindSlot(const std::string& name) {
  if (name.empty()) return nullptr;
  for (CToolInfo& slot : m_slots) {
    if (slot.toolName == name) return &slot;
  }
  return nullptr;
}

const CToolBar::CToolInfo* CToolBar::FindSlot(const std::string& name) const {
  // The const lookup reuses the non-const search, which only reads the slots.
  return const_cast<CToolBar*>(this)->FindSlot(name);
}

void CToolBar::AddTool(CGameObject* object) {
  if (!object) return;
  for (CToolInfo& slot : m_slots) {
    if (!slot.toolName.empty()) continue;
    slot.SetObjectInfo(object);
    // A new icon starts at kFlying, so GetToolNameAt skips it until SetToolIconColor sets it to
    // kAvailable.
    slot.icon->SetColor(kFlying);
    return;
  }
  // Every slot is taken: the tool waits for the first one that frees, so
  // it can still be picked up later.
  m_waiting.emplace_back(object, kFlying);
  CHtmlLog::GetInstance()->Warning("CToolBar::AddTool : All tool slots are taken; the tool \"" + object->GetName() +
                                   "\" waits for a free slot.");
}

void CToolBar::RemoveTool(const std::string& name) {
  CToolInfo* slot = FindSlot(name);
  // With no slot of that name, the queue drops every entry with the name and every dead object.
  if (!slot) {
    // A waiting tool used or dropped before it got a slot.
    m_waiting.erase(std::remove_if(m_waiting.begin(), m_waiting.end(),
                                   [&](const auto& w) { return !CEntity::IsLive(w.first) || w.first->GetName() == name; }),
                    m_waiting.end());
    return;
  }
  slot->SetObjectInfo(nullptr);
  slot->icon->SetColor(kAvailable);
  slot->hovered = false;
  // The freed slot goes to the first live waiting object, with the colour it waited with, and dead
  // entries ahead of it are discarded. Example: with the queue [dead A, B], A is dropped and B
  // takes the slot.
  while (!m_waiting.empty()) {
    const auto next = m_waiting.front();
    m_waiting.erase(m_waiting.begin());
    if (!CEntity::IsLive(next.first)) continue;
    slot->SetObjectInfo(next.first);
    slot->icon->SetColor(next.second);
    break;
  }
}

void CToolBar::SetToolIconColor(const std::string& name, uint32_t color) {
  if (CToolInfo* slot = FindSlot(name)) {
    slot->icon->SetColor(color);
    return;
  }
  // A waiting tool's colour is stored and applied when it gets a slot.
  for (auto& w : m_waiting) {
    if (CEntity::IsLive(w.first) && w.first->GetName() == name) w.second = color;
  }
}

uint32_t CToolBar::GetToolIconColor(const std::string& name) const {
  const CToolInfo* slot = FindSlot(name);
  // Returns 0 for a tool without a slot, including a waiting one.
  return slot ? slot->icon->GetColor() : 0;
}

kesVector CToolBar::GetToolPosition(const std::string& name) const {
  const CToolInfo* slot = FindSlot(name);
  return slot ? kesVector(slot->icon->GetScrX(), slot->icon->GetScrY()) : kesVector(0.0f, 0.0f);
}

std::string CToolBar::GetToolNameAt(float x, float y) const {
  for (const CToolInfo& slot : m_slots) {
    // Only icons coloured exactly kAvailable can be picked, and the first matching slot in order
    // wins.
    if (slot.toolName.empty() || slot.icon->GetColor() != kAvailable) continue;
    if (MouseNear(slot.icon, x, y)) return slot.toolName;
  }
  return std::string();
}

std::string CToolBar::GetToolNameAt(int index) const {
  // An index out of range and an empty slot both give an empty string.
  return index >= 0 && index < kSlots ? m_slots[size_t(index)].toolName : std::string();
}

bool CToolBar::HasTool(const std::string& name) const { return FindSlot(name) != nullptr; }

std::vector<std::string> CToolBar::GetWaitingToolNames() const {
  std::vector<std::string> names;
  for (const auto& w : m_waiting)
    if (CEntity::IsLive(w.first)) names.push_back(w.first->GetName());
  return names;
}

// Waiting tools do not count.
bool CToolBar::IsEmpty() const {
  for (const CToolInfo& slot : m_slots) {
    if (!slot.toolName.empty()) return false;
  }
  return true;
}

bool CToolBar::HasFreeSlot() const {
  for (const CToolInfo& slot : m_slots) {
    if (slot.toolName.empty()) return true;
  }
  return false;
}
