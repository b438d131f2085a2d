#include "game/level/HiddenObjectsPlayField.h"

#include <algorithm>

#include "engine/kes.h"
#include "engine/kesAnimation.h"
#include "framework/AnimationEffector.h"
#include "framework/Engine.h"
#include "framework/EntityManager.h"
#include "game/base/GameKeys.h"
#include "game/base/GameManager.h"
#include "game/base/GlobalScriptFunctions.h"
#include "game/level/LevelPanelLink.h"
#include "game/level/LevelScreen.h"
#include "game/level/GameObject.h"
#include "framework/script/ScriptManager.h"
#include "game/level/HiddenObjectsPlayFieldScript.h"
#include "game/hint/ObjectHighlight.h"
#include "game/level/PlayFieldScript.h"
#include "game/base/VuskAnimationEffector.h"

namespace {

// The mask's picture: one frame over the panel strip and the first pixels
// of the play field, centred on (84, 384) above every scene object.
constexpr float kMaskWidth = 186.0f, kMaskHeight = 768.0f;
constexpr float kMaskX = 84.0f, kMaskY = 384.0f, kMaskDepth = 1000.0f;
// A carried tool's depth, and how fast tools fade and fly back.
constexpr float kToolDepth = 1000.0f;
constexpr float kToolFade = 0.3f;
constexpr float kToolReturn = 0.5f;
constexpr float kUsedToolLife = 0.3f;
constexpr float kToolHighlight = 2.3f;

bool KeyWentDown(int key) { return gamekeys::KeyDown(key); }

// A play-once opacity fade on a game-layer effector (it joins the entity
// manager by itself).
void FadeTool(CGameObject* tool, float from, float to) {
  auto* fade = new VuskAnimationEffector;
  fade->AttachTo(tool);
  fade->SetMode(0);
  fade->SetKey(VuskAnimationEffector::kOpacity, 0.0f, from);
  fade->SetKey(VuskAnimationEffector::kOpacity, kToolFade, to);
  fade->Play();
}

}  // namespace

CHiddenObjectsPlayField::CHiddenObjectsPlayField(CLevelScreen* level)
    : CPlayField("playField", level), m_level(level) {
  SetRect(kLeft, 0.0f, 1024.0f - kLeft, 768.0f);
  // Set again now that the object is whole: scripts see its own class.
  ::SetPlayFieldGlobal("playField", this);
  m_fieldHold = CScriptManager::GetInstance()->HoldGlobal("playField");
  CreateMask();
}

CHiddenObjectsPlayField::~CHiddenObjectsPlayField() {
  for (auto& tool : m_tools)
    if (tool.second) tool.second->Destroy();
  m_tools.clear();
  m_savedColors.clear();
  // Scenes must never reach a play field that is gone: the global goes
  // when it still names this one.
  CScriptManager* host = CScriptManager::GetInstance();
  if (host->GlobalHolds("play_field", m_globalHold)) host->ClearGlobal("play_field");
  host->ReleaseHold(m_globalHold);
  // A script that runs after the level is gone (a timer of another screen,
  // say) finds no play field rather than a freed one.
  if (host->GlobalHolds("playField", m_fieldHold)) host->ClearGlobal("playField");
  host->ReleaseHold(m_fieldHold);
}

void CHiddenObjectsPlayField::CreateMask() {
  kesAnimation* picture = GlobalScript::CreateAnimation(kMaskTexture, 0.0f, 0.0f, kMaskWidth, kMaskHeight, 1, 0.0f);
  if (!picture) return;
  picture->SetHotSpot(kMaskWidth / 2.0f, kMaskHeight / 2.0f);
  CreateObject(kMaskName, picture, kMaskX, kMaskY, kMaskDepth, 0.0f, 1.0f, 1.0f);
}

void CHiddenObjectsPlayField::SetSceneGlobal() {
  ::SetPlayFieldGlobal("play_field", this);
  CScriptManager* host = CScriptManager::GetInstance();
  host->ReleaseHold(m_globalHold);
  m_globalHold = host->HoldGlobal("play_field");
}

bool CHiddenObjectsPlayField::Load(const std::string& scene, bool restore) {
  SetSceneGlobal();
  return CPlayField::Load(scene, restore);
}

void CHiddenObjectsPlayField::ReloadScene() {
  CPlayField::ReloadScene();
  SetSceneGlobal();
}

void CHiddenObjectsPlayField::Update(float dt) {
  CPlayField::Update(dt);
  if (m_activeTool) {
    if (KeyWentDown(KESK_RBUTTON)) {
      // A right click on a piece of a screen that closes above the field
      // is that screen's: the tool stays in hand.
      OrvexFramework::CEngine* engine = GetEngine();
      if (!engine || !IsUnderClosingScreenAt(engine->GetMouseX(), engine->GetMouseY())) OnRightMouseButton(true);
    } else if (OrvexFramework::CEngine* engine = GetEngine()) {
      m_activeTool->SetScrX(engine->GetMouseX());
      m_activeTool->SetScrY(engine->GetMouseY());
    }
  }
  if (IsCheatMode()) {
    if (KeyWentDown(KESK_TAB)) ToggleTaskObjectTint();
    if (KeyWentDown(KESK_H)) levelpanel::RearmHint(m_level ? m_level->GetGamePanel() : nullptr);
  }
}

void CHiddenObjectsPlayField::OnLeftMouseButton(bool down) {
  if (!down) return;
  OrvexFramework::CEngine* engine = GetEngine();
  if (!engine) return;
  CGameObject* hovered = FindObjectByPos(engine->GetMouseX(), engine->GetMouseY());
  m_hovered = hovered;
  if (!hovered || hovered->GetName() == kMaskName) return;
  if (CGameObject* tool = m_activeTool) {
    if (CallSceneObjectPairPredicate("CanToolBeApplied", tool, hovered)) {
      ApplyTool(tool, hovered);
      if (m_activeTool == tool) SetTool(nullptr);
      return;
    }
  }
  CPlayField::OnLeftMouseButton(down);
}

void CHiddenObjectsPlayField::OnRightMouseButton(bool down) {
  if (!down || !m_activeTool) return;
  CGameObject* tool = m_activeTool;
  ApplyTool(tool, nullptr);
  SetTool(nullptr);
}

void CHiddenObjectsPlayField::OnObjectFound(CGameObject* object) {
  // Only an object of this scene is found, and only once.
  if (!object || object->GetPlayField() != this) return;
  CallSceneObjectFunction("OnObjectMouseLeave", object);
  const bool highlight = CallSceneObjectPredicate("OnObjectFound", object);
  object->RenderIcon(true);
  RemoveObject(object->GetName());
  RestoreTint(object);
  m_savedColors.erase(object);
  // The scene's callbacks may have deleted the object: its task still
  // counts the find, but nothing is left to fly or to carry as a tool.
  const bool deleted = object->IsDead();
  if (m_level) m_level->OnObjectFound(object);
  if (object->IsToolObject() && !deleted) {
    AddTool(object);
    levelpanel::ToolFound(m_level ? m_level->GetGamePanel() : nullptr, object);
    if (highlight) {
      // Two highlights together, for a stronger glow on a found tool.
      HighlightGameObject(object, GetTimer(), kToolHighlight);
      HighlightGameObject(object, GetTimer(), kToolHighlight);
    }
  }
}

void CHiddenObjectsPlayField::SetTool(CGameObject* tool) {
  if (m_activeTool && m_activeTool->GetOpacity() != 0.0f) FadeTool(m_activeTool, 1.0f, 0.0f);
  m_activeTool = m_activeTool == tool ? nullptr : tool;
  if (m_activeTool) {
    m_activeTool->SetZ(kToolDepth);
    m_activeTool->SetVisible(true);
    m_activeTool->SetScaleX(1.0f);
    m_activeTool->SetScaleY(1.0f);
    m_activeTool->OnScaleChanged();
    if (m_activeTool->GetOpacity() != 1.0f) FadeTool(m_activeTool, 0.0f, 1.0f);
  }
  if (tool) {
    tool->SetFoundTrail(true);
    CallSceneObjectFunction("OnSetTool", tool);
  }
}

void CHiddenObjectsPlayField::SetToolByName(const std::string& name) {
  if (CGameObject* tool = GetToolByName(name)) SetTool(tool);
}

bool CHiddenObjectsPlayField::IsActiveToolObject(const std::string& name) const { return m_tools.count(name) != 0; }

bool CHiddenObjectsPlayField::HasTool(const CGameObject* object) const {
  return object && m_tools.count(object->GetName()) != 0;
}

CGameObject* CHiddenObjectsPlayField::GetToolByName(const std::string& name) const {
  const auto found = m_tools.find(name);
  return found == m_tools.end() ? nullptr : found->second;
}

kesVector CHiddenObjectsPlayField::GetToolHomePosition(const CGameObject* tool) const {
  return levelpanel::ToolReturning(m_level ? m_level->GetGamePanel() : nullptr, tool->GetName());
}

void CHiddenObjectsPlayField::ApplyTool(CGameObject* tool, CGameObject* target) {
  if (!tool) return;
  CGamePanel* panel = m_level ? m_level->GetGamePanel() : nullptr;
  if (target && CallSceneObjectPairPredicate("OnToolApply", tool, target)) {
    const std::string name = tool->GetName();
    levelpanel::ToolUsedUp(panel, name);
    m_tools.erase(name);
    if (m_activeTool == tool) m_activeTool = nullptr;
    levelpanel::RefreshTasks(panel, std::string(), false, name);
    // Used up, it fades out where it was used, as a tool put away does,
    // and goes once the fade has ended.
    if (tool->GetOpacity() != 0.0f) FadeTool(tool, 1.0f, 0.0f);
    const CGameObject::CWeakRef used(tool);
    GetTimer()->Add(kUsedToolLife, [used] {
      if (CGameObject* gone = used.Get()) gone->Destroy();
    });
    return;
  }
  const kesVector home = GetToolHomePosition(tool);
  auto* back = new OrvexFramework::CAnimationEffector;
  back->AttachTo(tool);
  back->SetMode(0);
  back->SetKey(VuskAnimationEffector::kX, 0.0f, tool->GetX());
  back->SetKey(VuskAnimationEffector::kY, 0.0f, tool->GetY());
  // The tool's own position and the screen agree: the play field and the
  // level lie at the screen origin.
  back->SetKey(VuskAnimationEffector::kX, kToolReturn, home.x);
  back->SetKey(VuskAnimationEffector::kY, kToolReturn, home.y);
  const float scale = std::max(tool->GetScaleX(), tool->GetScaleY());
  back->SetKey(VuskAnimationEffector::kScale, 0.0f, scale);
  back->SetKey(VuskAnimationEffector::kScale, kToolReturn, scale);
  if (EntityManager* manager = GetManager()) manager->AddEntity(back);
  back->Play();
  const CGameObject::CWeakRef returning(tool);
  GetTimer()->Add(kToolReturn, [returning] {
    if (CGameObject* back = returning.Get()) back->SetFoundTrail(false);
  });
}

void CHiddenObjectsPlayField::AddTool(CGameObject* object) {
  if (!object) return;
  object->SetLayer(levelpanel::GetEffectiveLayer(m_level ? m_level->GetGamePanel() : nullptr) + 3.0f);
  m_tools[object->GetName()] = object;
}

void CHiddenObjectsPlayField::RemoveTool(CGameObject* object) {
  if (object) m_tools.erase(object->GetName());
}

bool CHiddenObjectsPlayField::IsCursorOverEmptySpace() {
  // The object under the mouse now. The hovered object is brought up to
  // date by the play field's own update, which runs after the game panel's
  // (the one caller): when the mouse reaches an object in the frame it is
  // pressed, it still names what lay under the mouse the frame before.
  CGameObject* under = m_hovered;
  if (OrvexFramework::CEngine* engine = GetEngine()) {
    const float mx = engine->GetMouseX(), my = engine->GetMouseY();
    under = CGUIEntity::TestPoint(mx, my) ? FindObjectByPos(mx, my) : nullptr;
  }
  return !under || under->GetName() == kMaskName;
}

void CHiddenObjectsPlayField::RestoreTint(CGameObject* object) {
  const auto saved = m_savedColors.find(object);
  if (saved == m_savedColors.end()) return;
  if (kesAnimation* picture = object->GetAnimation()) {
    picture->SetBlendMode(BLEND_DEFAULT);
    picture->SetColor(saved->second);
  }
}

void CHiddenObjectsPlayField::ToggleTaskObjectTint() {
  if (!IsCheatMode()) return;
  m_tintOn = !m_tintOn;
  if (m_tintOn) {
    // Colours saved from an earlier tint go back first (only objects still
    // in the scene: a deleted one has nothing to restore).
    for (CGameObject* object : GetObjects()) RestoreTint(object);
    m_savedColors.clear();
    for (CGameObject* object : GetObjects()) {
      if (!m_level || !m_level->IsTaskObject(object->GetName())) continue;
      kesAnimation* picture = object->GetAnimation();
      if (!picture) continue;
      m_savedColors[object] = picture->GetColor();
      picture->SetBlendMode(BLEND_COLORADD | BLEND_ALPHABLEND);
      picture->SetColor(kCheatTint);
    }
  } else {
    for (CGameObject* object : GetObjects())
      if (m_savedColors.count(object)) RestoreTint(object);
  }
}
