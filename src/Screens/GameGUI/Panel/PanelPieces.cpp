/*
 * Builds the game panel's pieces: a column of task cubes showing object icons and captions, a
 * toolbar whose slots hold found tools, and helpers that slide, fade and shatter them. Every piece
 * is an entity added to the entity manager and attached to its parent. Motion and fades come from
 * animation effectors keyed on the channels below. A task group and the toolbar each slide in and
 * out through one effector, played forwards or in reverse. Tools that find no free slot wait in a
 * queue and take the first slot that a removal frees.
 */
#include "src/Screens/GameGUI/Panel/PanelPieces.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/kes.h"
#include "engine/kesAnimation.h"
#include "engine/kesResourceManager.h"
#include "framework/AudioManager.h"
#include "framework/Engine.h"
#include "framework/EntityManager.h"
#include "framework/SpriteExEntity.h"
#include "framework/StringManager.h"
#include "framework/TextEntity.h"
#include "framework/base/HtmlLog.h"
#include "src/Screens/GameGUI/Panel/CubeRules.h"
#include "src/Screens/GameGUI/Panel/GamePanel.h"
#include "src/Screens/GameGUI/PlayField/GameObject.h"
#include "src/Vusk/Timer/Timer.h"
#include "src/Vusk/VuskAnimationEffector.h"

using OrvexFramework::CEntity;

namespace {

// Channel numbers passed as the first argument of SetKey.
constexpr int kX = 1, kY = 2, kAngle = 3, kOpacity = 4;
// Icons are scaled down until their larger side fits this size; smaller icons are never enlarged.
constexpr float kIconSize = 80.0f;
// Half the side of the hover square: the mouse must be within 40 on both axes, an 80 by 80 box
// around the entity.
constexpr float kHoverBox = 40.0f;
constexpr const char* kCaptionFont = "GamePanelCubeItemCaptionFont";
const char* const kCubeAnimations[3] = {"GamePanel_CubeAnimation_0to90", "GamePanel_CubeAnimation_90to180",
                                        "GamePanel_CubeAnimation_180to270"};

OrvexFramework::CEngine* Engine() { return OrvexFramework::GetGlobalEngine(); }

void AddToManager(CEntity* entity) {
  if (EntityManager* manager = Engine() ? Engine()->GetEntityManager() : nullptr) manager->AddEntity(entity);
}

void PlaySound(const char* name) {
  if (AudioManager* audio = Engine() ? Engine()->GetAudioManager() : nullptr) audio->PlaySound(name, false);
}

bool IsRunning(const VuskAnimationEffector* effector) {
  return effector && effector->IsActive() && !effector->IsDead() && !effector->IsPaused();
}

// The effector is attached to its target but not added to the entity manager here.
VuskAnimationEffector* NewEffector(CEntity* target) {
  auto* effector = new VuskAnimationEffector;
  effector->AttachTo(target);
  return effector;
}

// A hover change fades the caption in (0.4 s from transparent) or out
// (0.75 s from opaque), from where it is now.
void FadeCaption(VuskAnimationEffector* fade, TextEntity* caption, bool in) {
  // The duration scales with the distance left. Example: at opacity 0.5, fading in reaches 1 at
  // 0.3 s, and fading out reaches 0 at 0.375 s. Keys are rebuilt from time 0 each call.
  if (!fade || !caption) return;
  const float c = caption->GetOpacity();
  fade->Stop();
  fade->EraseAllKeys();
  fade->SetAnimationTime(0.0f);
  fade->SetKey(kOpacity, 0.0f, c);
  if (in) {
    fade->SetKey(kOpacity, (1.0f - c) * 0.4f, 1.0f);
  } else {
    fade->SetKey(kOpacity, c * 0.75f, 0.0f);
  }
  fade->Play();
}

bool MouseNear(const CEntity* entity, float mx, float my) {
  return std::fabs(mx - entity->GetScrX()) <= kHoverBox && std::fabs(my - entity->GetScrY()) <= kHoverBox;
}

void MousePosition(float* x, float* y) {
  *x = *y = -1e6f;
  if (KES* kes = Engine() ? Engine()->GetKES() : nullptr) kes->Input_GetMousePos(x, y);
}

float IconScaleFor(const kesAnimation* picture) {
  // Null gives 1. A 160x100 picture gives 80/160 = 0.5; a 40x60 one gives 1.
  if (!picture) return 1.0f;
  const float m = std::max(picture->GetWidth(), picture->GetHeight());
  return m > kIconSize ? kIconSize / m : 1.0f;
}

}  // namespace

// Adds the sprite to the entity manager; callers attach it themselves.
SpriteExEntity* NewSpriteEntity(const std::string& name, const std::string& texture, float x, float y, float layer) {
  auto* sprite = new SpriteExEntity;
  sprite->SetName(name);
  sprite->SetSpriteByName(texture);
  sprite->SetXY(x, y);
  sprite->SetLayer(layer);
  AddToManager(sprite);
  return sprite;
}

// ---- Slide mover ----

void CSlideMover::Attach(CEntity* entity) {
  if (!entity) return;
  m_entity = entity;
  // The effector is created only on the first attach and reused after that.
  if (!m_effector) m_effector = NewEffector(entity);
  m_attached = true;
}

bool CSlideMover::IsRunning() const { return ::IsRunning(m_effector); }

void CSlideMover::SlideWithBounce(float delay, float distance, float duration, float bounce) {
  if (!m_attached || !m_entity || !m_effector) return;
  float target = 0.0f;
  // SlideKeys computes the keys and the new target from the current Y, whether a slide is running
  // and the last target. That target is stored for the next call.
  const std::vector<cuberules::Key> keys =
      cuberules::SlideKeys(m_entity->GetY(), IsRunning(), m_target, delay, distance, duration, bounce, &target);
  m_target = target;
  // The old keys are dropped and the slide restarts from time 0.
  m_effector->Stop();
  m_effector->EraseAllKeys();
  m_effector->SetAnimationTime(0.0f);
  for (const cuberules::Key& key : keys) m_effector->SetKey(kY, key.time, key.y);
  m_effector->Play();
}

// ---- Fragments ----

void CFalldownController::CreateCubeFragmentEffect(Timer* timer, float x, float y, float layer,
                                                   const std::string& texture, float dx, float dy, float angle) {
  // Starts at (0,0); the effector's time-0 keys put the fragment at (x, y).
  SpriteExEntity* fragment = NewSpriteEntity("fragment", texture, 0.0f, 0.0f, layer);
  fragment->SetZ(10.0f);
  VuskAnimationEffector* fall = NewEffector(fragment);
  // Over one second the fragment turns from 0 to the given angle and moves by (dx, dy).
  fall->SetKey(kAngle, 0.0f, 0.0f);
  fall->SetKey(kAngle, 1.0f, angle);
  fall->SetKey(kX, 0.0f, x);
  fall->SetKey(kX, 1.0f, x + dx);
  fall->SetKey(kY, 0.0f, y);
  fall->SetKey(kY, 1.0f, y + dy);
  fall->Play();
  if (timer) {
    // Destroys the fragment after one second if it still lives; without a timer it stays.
    timer->Add(1.0f, [fragment] {
      if (CEntity::IsLive(fragment)) fragment->Destroy();
    });
  }
}

void CFalldownController::CreateCubeFragments(Timer* timer, const CEntity* cube) {
  if (!cube) return;
  const float x = cube->GetScrX(), y = cube->GetScrY();
  constexpr float kLayer = 10.0f;
  // Each fragment draws its sideways drift in this order.
  const float dx1 = float(std::rand() % 40 - 80);
  CreateCubeFragmentEffect(timer, x, y, kLayer, "GameGUI_Panel_CubeFragments1Texture", dx1, 700.0f, -1.5707964f);
  const float dx2 = float(std::rand() % 20 - 10);
  CreateCubeFragmentEffect(timer, x, y, kLayer, "GameGUI_Panel_CubeFragments2Texture", dx2, 780.0f, 0.5235988f);
  const float dx3 = float(5 - std::rand() % 5);
  CreateCubeFragmentEffect(timer, x, y, kLayer, "GameGUI_Panel_CubeFragments3Texture", dx3, 800.0f, 0.17453294f);
  const float dx4 = float(std::rand() % 40 - 60);
  CreateCubeFragmentEffect(timer, x, y, kLayer, "GameGUI_Panel_CubeFragments4Texture", dx4, 790.0f, -0.5235988f);
  const float dx5 = float(80 - std::rand() % 40);
  CreateCubeFragmentEffect(timer, x, y, kLayer, "GameGUI_Panel_CubeFragments5Texture", dx5, 720.0f, 1.3962635f);
  const float dx6 = float(std::rand() % 5 + 10);
  CreateCubeFragmentEffect(timer, x, y, kLayer, "GameGUI_Panel_CubeFragments6Texture", dx6, 790.0f, 0.0f);
}

// ---- Cubes ----

bool CTaskCube::IsShown() const {
  return cube && cube->IsVisible() && !cube->IsDead() && !cube->IsHidden();
}

void CTaskCube::SetObject(CGameObject* object, bool animate) {
  if (!object) return;
  kesAnimation* picture = object->GetDisplayAnimation();
  objectName = object->GetName();
  // The old icon moves to prevIcon at full opacity, and prevIconFade fades it out over 0.5 s. The
  // new icon starts transparent.
  prevIcon->SetSpriteCopy(icon->GetSprite());
  prevIcon->SetScale(std::max(icon->GetScaleX(), icon->GetScaleY()));
  prevIcon->SetOpacity(1.0f);
  // Without a picture the icon keeps its old sprite, at scale 1.
  if (picture) icon->SetSpriteCopy(picture);
  icon->SetScale(IconScaleFor(picture));
  icon->SetOpacity(0.0f);
  prevIconFade->Play();
  if (animate) RotateCube();
}

void CTaskCube::Clear() {
  objectName.clear();
  // Unlike SetObject, the previous icon is hidden at once, with no fade.
  prevIcon->SetSpriteCopy(icon->GetSprite());
  prevIcon->SetScale(std::max(icon->GetScaleX(), icon->GetScaleY()));
  prevIcon->SetOpacity(0.0f);
  icon->SetOpacity(0.0f);
  icon->SetScale(1.0f);
}

bool CTaskCube::RotateCube() {
  kesAnimation* current = cube->GetAnimation();
  // Refuses, answering false, while a turn is still playing.
  if (current && current->IsPlaying()) return false;
  // Cycles the three turns: rotation 0 plays 0to90, 1 plays 90to180, 2 plays 180to270, and 3 plays
  // 0to90 again.
  cube->SetAnimationByName(kCubeAnimations[rotations % 3], true);
  ++rotations;
  if (kesAnimation* turning = cube->GetAnimation()) turning->Play();
  PlaySound("L99S13");
  return true;
}

void CTaskCube::UpdateHover(float mx, float my) {
  const bool now = MouseNear(cube, mx, my);
  // Fades only on a change of hover state.
  if (now == hovered) return;
  hovered = now;
  FadeCaption(captionFade, caption, now);
}

// ---- Task groups ----

CTaskGroup::CTaskGroup(CGamePanel* panel, const std::string& name, float layer) : m_panel(panel) {
  SetName(name);
  SetLayer(layer);
  if (panel) panel->AttachToRoot(this);
  m_slide = NewEffector(this);
  // Show slides the group from x -80 to 0 while fading it in over 0.5 s; Hide plays the same keys
  // in reverse.
  m_slide->SetKey(kX, 0.0f, -80.0f);
  m_slide->SetKey(kX, 0.5f, 0.0f);
  m_slide->SetKey(kOpacity, 0.0f, 0.0f);
  m_slide->SetKey(kOpacity, 0.5f, 1.0f);
  m_slide->SetToStart();

  m_topCap = NewSpriteEntity("CubesTop", "GamePanel_CubesTop", 55.0f, -54.0f, layer);
  m_topCap->SetZ(0.9f);
  m_topCap->AttachTo(this);
  m_topSlide.Attach(m_topCap);

  m_cubes.resize(kCubes);
  for (int i = 0; i < kCubes; ++i) {
    CTaskCube& c = m_cubes[size_t(i)];
    c.index = i;
    // Cube 0 rests highest, at 50, and each further cube rests one kCubeStep lower.
    c.restingY = kCubeStep * float(i) + 50.0f;
    c.cube = new AnimExEntity;
    c.cube->SetName("TaskCube");
    c.cube->SetAnimationByName(kCubeAnimations[0], true);
    // Stopped at once, so the cube shows its still first frame.
    if (kesAnimation* still = c.cube->GetAnimation()) still->Stop();
    c.cube->SetXY(60.0f, c.restingY);
    c.cube->SetZ(1.0f);
    c.cube->SetLayer(layer);
    AddToManager(c.cube);
    c.cube->AttachTo(this);
    c.slide.Attach(c.cube);

    c.icon = NewSpriteEntity("cubeIcon", "", -10.0f, 0.0f, layer);
    c.icon->SetZ(2.0f);
    c.icon->AttachTo(c.cube);
    c.iconFade = NewEffector(c.icon);
    // The icon stays transparent for 1.5 s, then fades in by 2 s.
    c.iconFade->SetKey(kOpacity, 0.0f, 0.0f);
    c.iconFade->SetKey(kOpacity, 1.5f, 0.0f);
    c.iconFade->SetKey(kOpacity, 2.0f, 1.0f);
    c.iconFade->SetToStart();

    c.prevIcon = NewSpriteEntity("cubePrevIcon", "", -10.0f, 0.0f, layer);
    c.prevIcon->SetZ(2.0f);
    c.prevIcon->AttachTo(c.cube);
    c.prevIconFade = NewEffector(c.prevIcon);
    c.prevIconFade->SetKey(kOpacity, 0.0f, 1.0f);
    c.prevIconFade->SetKey(kOpacity, 0.5f, 0.0f);
    c.prevIconFade->SetToStart();
    c.prevIcon->SetOpacity(0.0f);

    c.caption = new TextEntity("", nullptr);
    c.caption->SetFont(kCaptionFont);
    AddToManager(c.caption);
    c.caption->AttachTo(c.cube);
    c.caption->SetXY(0.0f, -41.02564f);
    c.caption->SetZ(5.0f);
    c.caption->SetLayer(layer);
    c.caption->SetTextAlignment(0);
    c.caption->SetFontScale(1.4f);
    c.caption->SetOpacity(0.0f);
    c.captionFade = NewEffector(c.caption);
  }
}

CTaskGroup::~CTaskGroup() = default;

void CTaskGroup::Update(float dt) {
  VuskEntity::Update(dt);
  // Cube hover is skipped while the toolbar is open.
  if (m_panel && m_panel->GetToolBar() && m_panel->GetToolBar()->IsOpen()) return;
  float mx = 0.0f, my = 0.0f;
  MousePosition(&mx, &my);
  for (CTaskCube& c : m_cubes) {
    if (c.IsShown()) c.UpdateHover(mx, my);
  }
}

void CTaskGroup::Hide() {
  // Repeated calls do nothing while already hidden, and Show is likewise guarded.
  if (!m_shown) return;
  m_shown = false;
  m_slide->Stop();
  m_slide->SetMode(OrvexFramework::CAnimationEffector::kModeReverse);
  m_slide->Play();
}

void CTaskGroup::Show() {
  if (m_shown) return;
  m_shown = true;
  m_slide->Stop();
  m_slide->SetMode(0);
  m_slide->Play();
}

bool CTaskGroup::IsSliding() const { return IsRunning(m_slide); }

bool CTaskGroup::HasObject(const std::string& name) const { return FindCube(name) != nullptr; }

const CTaskCube* CTaskGroup::FindCube(const std::string& name) const {
  // An empty name never matches, so cubes with no object are never found.
  if (name.empty()) return nullptr;
  for (const CTaskCube& c : m_cubes) {
    if (c.objectName == name) return &c;
  }
  return nullptr;
}

void CTaskGroup::OnObjectFound(const std::string& name) {
  for (CTaskCube& c : m_cubes) {
    // Clears only the first cube holding that object.
    if (!name.empty() && c.objectName == name) {
      c.Clear();
      return;
    }
  }
}

int CTaskGroup::FirstFreeCubeIndex() const {
  for (const CTaskCube& c : m_cubes) {
    // The stored index equals the cube's position in m_cubes. Answers -1 when no cube is free.
    if (c.IsFree()) return c.index;
  }
  return -1;
}

std::vector<bool> CTaskGroup::FreeCubes() const {
  std::vector<bool> free;
  for (const CTaskCube& c : m_cubes) free.push_back(c.IsFree());
  return free;
}

void CTaskGroup::PlaceObject(CGameObject* object, bool animate) {
  const int i = FirstFreeCubeIndex();
  // Does nothing when no cube is free.
  if (i < 0 || !object) return;
  CTaskCube& c = m_cubes[size_t(i)];
  c.SetObject(object, animate);
  // Restarts the icon's delayed fade-in.
  c.iconFade->SetToStart();
  c.iconFade->Play();
}

int CTaskGroup::VisibleCubeCount() const {
  int n = 0;
  for (const CTaskCube& c : m_cubes) n += c.IsShown() ? 1 : 0;
  return n;
}

void CTaskGroup::UpdateTopPosition() {
  const int n = VisibleCubeCount();
  // With all kCubes shown, the cap sits at -kCubeStep + 50, one step above cube 0's 50.
  m_topCap->SetY(float(kCubes - n - 1) * kCubeStep + 50.0f);
}

void CTaskGroup::RemoveEmptyCube(Timer* timer) {
  const int k = FirstFreeCubeIndex();
  if (k < 0) return;
  CTaskCube& broken = m_cubes[size_t(k)];
  // A shown free cube shatters, but a hidden one only moves.
  if (broken.IsShown()) {
    broken.cube->SetVisible(false);
    CFalldownController::CreateCubeFragments(timer, broken.cube);
    PlaySound("L99S12");
  }
  // The broken cube and all above it drop into the gap, the nearest first.
  float delay = 0.0f;
  // Example: k = 2 slides cubes 2, 1 and 0 with delays 0, 0.05 and 0.1, then the cap with 0.15.
  for (int i = k; i >= 0; --i, delay += 0.05f) {
    CTaskCube& c = m_cubes[size_t(i)];
    c.restingY += kCubeStep;
    c.slide.SlideWithBounce(delay, kCubeStep, 0.25f, 0.2f);
  }
  m_topSlide.SlideWithBounce(delay, kCubeStep, 0.25f, 0.2f);
}

std::string CTaskGroup::GetCubeObjectName(int i) const {
  // Out-of-range indices give neutral answers here and below; IsCubeGone treats them as gone.
  return i >= 0 && i < kCubes ? m_cubes[size_t(i)].objectName : std::string();
}

bool CTaskGroup::IsCubeGone(int i) const { return i < 0 || i >= kCubes || !m_cubes[size_t(i)].IsShown(); }

void CTaskGroup::HideCube(int i) {
  if (i >= 0 && i < kCubes) m_cubes[size_t(i)].cube->SetVisible(false);
}

float CTaskGroup::GetCubeY(int i) const { return i >= 0 && i < kCubes ? m_cubes[size_t(i)].restingY : 0.0f; }

void CTaskGroup::SetCubeY(int i, float y) {
  if (i < 0 || i >= kCubes) return;
  m_cubes[size_t(i)].restingY = y;
  // Sets the resting Y and also moves the cube at once.
  m_cubes[size_t(i)].cube->SetY(y);
}

kesVector CTaskGroup::GetObjectPosition(const std::string& name) const {
  const CTaskCube* c = FindCube(name);
  // The icon's screen position; an unknown name gives (0,0).
  return c ? kesVector(c->icon->GetScrX(), c->icon->GetScrY()) : kesVector(0.0f, 0.0f);
}

float CTaskGroup::GetObjectScale(const std::string& name) const {
  const CTaskCube* c = FindCube(name);
  return c ? std::max(c->icon->GetScaleX(), c->icon->GetScaleY()) : 1.0f;
}

// ---- Toolbar ----

void CToolBar::CToolInfo::SetObjectInfo(CGameObject* object) {
  if (object) {
    kesAnimation* picture = object->GetDisplayAnimation();
    toolName = object->GetName();
    if (picture) icon->SetSpriteCopy(picture);
    icon->SetScale(IconScaleFor(picture));
    icon->SetOpacity(1.0f);
    // The caption comes from the string table keyed by the tool name. Without an entry it shows
    // the name and logs a warning.
    if (const char* text = FindEngineString(toolName)) {
      caption->SetText(text);
    } else {
      caption->SetText(toolName);
      CHtmlLog::GetInstance()->Warning(std::string("CToolBar::CToolInfo::SetObjectInfo") + " : " +
                                       "Failed to retrieve tool object \"" + toolName +
                                       "\" name from localization file.");
    }
  } else {
    // Null empties the slot.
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
  SpriteExEntity* background = NewSpriteEntity("toolBar", "GamePanel_ToolBar", 68.0f, 100.0f, layer);
  background->SetScale(0.99f);
  background->SetZ(6.0f);
  background->AttachTo(this);
  m_slide = NewEffector(this);
  // Show slides the bar from y 850 up to 200 over 0.5 s, and opacity stays 1. Hide reverses this.
  m_slide->SetKey(kY, 0.0f, 850.0f);
  m_slide->SetKey(kY, 0.5f, 200.0f);
  m_slide->SetKey(kOpacity, 0.0f, 1.0f);
  m_slide->SetKey(kOpacity, 0.5f, 1.0f);
  m_slide->SetToStart();

  m_slots.resize(kSlots);
  for (int i = 0; i < kSlots; ++i) {
    CToolInfo& slot = m_slots[size_t(i)];
    slot.toolbar = this;
    // Slot rows are 97 apart: y is -140, -43, 54, and so on.
    const float x = 60.0f, y = 97.0f * float(i) - 140.0f;
    slot.icon = NewSpriteEntity("toolIcon", "", x, y, layer);
    slot.icon->SetZ(8.0f);
    slot.icon->AttachTo(this);
    slot.iconFade = NewEffector(slot.icon);
    slot.iconFade->SetKey(kOpacity, 0.0f, 0.0f);
    slot.iconFade->SetKey(kOpacity, 0.5f, 1.0f);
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
    // Hover needs an occupied slot and an icon colour greater than kFlying.
    const bool now = MouseNear(slot.icon, mx, my) && slot.icon->GetColor() > kFlying;
    if (now == slot.hovered) continue;
    slot.hovered = now;
    // Captions fade in only while the bar is open; closed, any change fades them out.
    FadeCaption(slot.captionFade, slot.caption, now && m_open);
  }
}

void CToolBar::Hide() {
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
  return const_cast<CToolBar*>(this)->FindSlot(name);
}

void CToolBar::AddTool(CGameObject* object) {
  if (!object) return;
  for (CToolInfo& slot : m_slots) {
    if (!slot.toolName.empty()) continue;
    slot.SetObjectInfo(object);
    // A new tool's icon starts in the kFlying colour.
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
  // The freed slot goes to the first live waiting tool, with the colour stored for it. Dead
  // entries met on the way are discarded.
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
  for (auto& w : m_waiting) {
    // A waiting tool's colour is kept and applied when it gets a slot.
    if (CEntity::IsLive(w.first) && w.first->GetName() == name) w.second = color;
  }
}

uint32_t CToolBar::GetToolIconColor(const std::string& name) const {
  const CToolInfo* slot = FindSlot(name);
  // Unknown and waiting tools answer 0.
  return slot ? slot->icon->GetColor() : 0;
}

kesVector CToolBar::GetToolPosition(const std::string& name) const {
  const CToolInfo* slot = FindSlot(name);
  return slot ? kesVector(slot->icon->GetScrX(), slot->icon->GetScrY()) : kesVector(0.0f, 0.0f);
}

std::string CToolBar::GetToolNameAt(float x, float y) const {
  for (const CToolInfo& slot : m_slots) {
    // Only tools in the kAvailable colour count, and the first slot near the point wins.
    if (slot.toolName.empty() || slot.icon->GetColor() != kAvailable) continue;
    if (MouseNear(slot.icon, x, y)) return slot.toolName;
  }
  return std::string();
}

std::string CToolBar::GetToolNameAt(int index) const {
  return index >= 0 && index < kSlots ? m_slots[size_t(index)].toolName : std::string();
}

// Waiting tools don't count here, nor in IsEmpty.
bool CToolBar::HasTool(const std::string& name) const { return FindSlot(name) != nullptr; }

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
