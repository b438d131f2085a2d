/*
 * Builds and drives a column of six task cubes, index 0 on top, sliding in beside the game panel.
 * Each CTaskCube holds one cube's entities: the turning cube, its icon, the previous icon, a
 * caption, their fades and a slide mover. PlaceObject fills the first free cube, and OnObjectFound
 * clears the cube with that name. RemoveEmptyCube breaks the first free cube and drops it and
 * every cube above it by one step. restingY is shared by those drops, LayOutCubes and SetCubeY,
 * and UpdateTopPosition sets the cap from the count of shown cubes.
 */
#include "game/level/TaskGroup.h"

#include <algorithm>

#include "engine/kesAnimation.h"
#include "framework/SpriteExEntity.h"
#include "framework/TextEntity.h"
#include "game/level/FalldownController.h"
#include "game/level/GamePanel.h"
#include "game/level/PanelEntities.h"
#include "game/level/ToolBar.h"
#include "game/level/GameObject.h"
#include "game/base/VuskAnimationEffector.h"

using OrvexFramework::CEntity;
using namespace panelentities;

namespace {

// The icon sits this far left of the cube's middle, on its front face.
constexpr float kIconX = -10.0f;

// The three quarter turns of a cube, used in turn.
const char* const kCubeAnimations[3] = {"GamePanel_CubeAnimation_0to90", "GamePanel_CubeAnimation_90to180",
                                        "GamePanel_CubeAnimation_180to270"};

}  // namespace

// A broken cube fails this test once it is made invisible by RemoveEmptyCube or HideCube.
bool CTaskCube::IsShown() const {
  return cube && cube->IsVisible() && !cube->IsDead() && !cube->IsHidden();
}

void CTaskCube::SetObject(CGameObject* object, bool animate) {
  if (!object) return;
  kesAnimation* picture = object->GetDisplayAnimation();
  objectName = object->GetName();
  // The current icon moves to prevIcon at full opacity, with its larger axis scale as a uniform
  // scale, and prevIconFade fades it from 1 to 0 in 0.5 s; the new icon starts transparent until
  // PlaceObject plays iconFade.
  prevIcon->SetSpriteCopy(icon->GetSprite());
  prevIcon->SetScale(std::max(icon->GetScaleX(), icon->GetScaleY()));
  prevIcon->SetOpacity(1.0f);
  // Without a display animation the icon keeps its old sprite, and IconScaleFor is still given the
  // null picture.
  if (picture) icon->SetSpriteCopy(picture);
  icon->SetScale(IconScaleFor(picture));
  icon->SetOpacity(0.0f);
  prevIconFade->Play();
  if (animate) RotateCube();
}

// Unlike SetObject, this plays no fade: both icons go to opacity 0 at once, and the empty name
// makes the cube free again.
void CTaskCube::Clear() {
  objectName.clear();
  prevIcon->SetSpriteCopy(icon->GetSprite());
  prevIcon->SetScale(std::max(icon->GetScaleX(), icon->GetScaleY()));
  prevIcon->SetOpacity(0.0f);
  icon->SetOpacity(0.0f);
  icon->SetScale(1.0f);
}

// A turn is refused while one still plays. rotations % 3 cycles through the three quarter turns,
// so the fourth call (rotations 3) plays 0to90 again.
bool CTaskCube::RotateCube() {
  kesAnimation* current = cube->GetAnimation();
  if (current && current->IsPlaying()) return false;
  cube->SetAnimationByName(kCubeAnimations[rotations % 3], true);
  ++rotations;
  if (kesAnimation* turning = cube->GetAnimation()) turning->Play();
  PlaySound("L99S13");
  return true;
}

// The caption fades only when the near state flips, so the fade is not restarted every frame.
void CTaskCube::UpdateHover(float mx, float my) {
  const bool now = MouseNear(cube, mx, my);
  if (now == hovered) return;
  hovered = now;
  FadeCaption(captionFade, caption, now);
}

CTaskGroup::CTaskGroup(CGamePanel* panel, const std::string& name, float layer) : m_panel(panel) {
  SetName(name);
  SetLayer(layer);
  if (panel) panel->AttachToRoot(this);
  // The group slides from x -80 to 0 while its opacity goes from 0 to 1 over 0.5 s, and it is left
  // at the first keys until Show.
  m_slide = NewEffector(this);
  m_slide->SetKey(VuskAnimationEffector::kX, 0.0f, -80.0f);
  m_slide->SetKey(VuskAnimationEffector::kX, 0.5f, 0.0f);
  m_slide->SetKey(VuskAnimationEffector::kOpacity, 0.0f, 0.0f);
  m_slide->SetKey(VuskAnimationEffector::kOpacity, 0.5f, 1.0f);
  m_slide->SetToStart();

  // The cap starts at 104 - 90 = 14, one cap offset above the top cube.
  m_topCap = NewSpriteEntity("CubesTop", "GamePanel_CubesTop", 55.0f, kFirstCubeY - kCapAboveCube, layer);
  m_topCap->SetZ(0.9f);
  m_topCap->AttachTo(this);
  m_topSlide.Attach(m_topCap);

  m_cubes.resize(kCubes);
  for (int i = 0; i < kCubes; ++i) {
    CTaskCube& c = m_cubes[size_t(i)];
    c.index = i;
    // Cube i rests at 104 + 90·i, so cube 0 is at 104 and cube 5 at 554.
    c.restingY = kCubeStep * float(i) + kFirstCubeY;
    c.cube = new AnimExEntity;
    c.cube->SetName("TaskCube");
    c.cube->SetAnimationByName(kCubeAnimations[0], true);
    // The first turn is stopped, so the cube stands still until its first RotateCube.
    if (kesAnimation* still = c.cube->GetAnimation()) still->Stop();
    c.cube->SetXY(60.0f, c.restingY);
    c.cube->SetZ(1.0f);
    c.cube->SetLayer(layer);
    AddToManager(c.cube);
    c.cube->AttachTo(this);
    c.slide.Attach(c.cube);

    c.icon = NewSpriteEntity("cubeIcon", "", kIconX, 0.0f, layer);
    c.icon->SetZ(2.0f);
    c.icon->AttachTo(c.cube);
    // The icon stays transparent until 1.5 s, then reaches full opacity at 2 s.
    c.iconFade = NewEffector(c.icon);
    c.iconFade->SetKey(VuskAnimationEffector::kOpacity, 0.0f, 0.0f);
    c.iconFade->SetKey(VuskAnimationEffector::kOpacity, 1.5f, 0.0f);
    c.iconFade->SetKey(VuskAnimationEffector::kOpacity, 2.0f, 1.0f);
    c.iconFade->SetToStart();

    c.prevIcon = NewSpriteEntity("cubePrevIcon", "", kIconX, 0.0f, layer);
    c.prevIcon->SetZ(2.0f);
    c.prevIcon->AttachTo(c.cube);
    c.prevIconFade = NewEffector(c.prevIcon);
    c.prevIconFade->SetKey(VuskAnimationEffector::kOpacity, 0.0f, 1.0f);
    c.prevIconFade->SetKey(VuskAnimationEffector::kOpacity, 0.5f, 0.0f);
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
  // While the tool bar is open, the cubes' hover states stay as they were.
  if (m_panel && m_panel->GetToolBar() && m_panel->GetToolBar()->IsOpen()) return;
  float mx = 0.0f, my = 0.0f;
  MousePosition(&mx, &my);
  for (CTaskCube& c : m_cubes) {
    if (c.IsShown()) c.UpdateHover(mx, my);
  }
}

void CTaskGroup::Hide() {
  // m_shown makes repeated calls do nothing; reverse mode plays the slide back toward x -80 and
  // opacity 0.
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
  // An empty name never matches, so free cubes are never found by name; cubes that are hidden but
  // still hold a name are.
  if (name.empty()) return nullptr;
  for (const CTaskCube& c : m_cubes) {
    if (c.objectName == name) return &c;
  }
  return nullptr;
}

// Only the first cube holding the name is cleared.
void CTaskGroup::OnObjectFound(const std::string& name) {
  if (name.empty()) return;
  for (CTaskCube& c : m_cubes) {
    if (c.objectName != name) continue;
    c.Clear();
    return;
  }
}

int CTaskGroup::FirstFreeCubeIndex() const {
  for (const CTaskCube& c : m_cubes) {
    // Searches from the top. A broken cube is never free, because IsFree needs the cube shown.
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
  if (i < 0 || !object) return;
  CTaskCube& c = m_cubes[size_t(i)];
  c.SetObject(object, animate);
  // iconFade is restarted from its start, so the new icon shows after the 1.5 s hold.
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
  // With six cubes shown the cap sits at 0·90 + 104 - 90 = 14; with four shown it sits at 2·90 +
  // 14 = 194.
  m_topCap->SetY(float(kCubes - n) * kCubeStep + kFirstCubeY - kCapAboveCube);
}

void CTaskGroup::LayOutCubes() {
  int drops = 0;
  // The walk goes bottom-up and counts gone cubes including the current one. Example: with only
  // cube 5 gone, cube 5 gets 104 + 90·6 = 644 and cube 4 gets 104 + 90·5 = 554.
  for (int i = kCubes - 1; i >= 0; --i) {
    CTaskCube& c = m_cubes[size_t(i)];
    if (!c.IsShown()) ++drops;
    SetCubeY(i, kCubeStep * float(i + drops) + kFirstCubeY);
  }
  UpdateTopPosition();
}

void CTaskGroup::RemoveEmptyCube(Timer* timer) {
  const int k = FirstFreeCubeIndex();
  if (k < 0) return;
  CTaskCube& broken = m_cubes[size_t(k)];
  if (broken.IsShown()) {
    broken.cube->SetVisible(false);
    CFalldownController::CreateCubeFragments(timer, broken.cube);
    PlaySound("L99S12");
  }
  // The broken cube and all above it drop into the gap, the nearest first.
  float delay = 0.0f;
  // restingY gains a step at once, while the visible slide lags behind. Example: with k = 2, cubes
  // 2, 1 and 0 start at delays 0, 0.05 and 0.1, and the cap follows at 0.15.
  for (int i = k; i >= 0; --i, delay += 0.05f) {
    CTaskCube& c = m_cubes[size_t(i)];
    c.restingY += kCubeStep;
    c.slide.SlideWithBounce(delay, kCubeStep, 0.25f, 0.2f);
  }
  m_topSlide.SlideWithBounce(delay, kCubeStep, 0.25f, 0.2f);
}

std::string CTaskGroup::GetCubeObjectName(int i) const {
  return i >= 0 && i < kCubes ? m_cubes[size_t(i)].objectName : std::string();
}

// Out-of-range indices count as gone.
bool CTaskGroup::IsCubeGone(int i) const { return i < 0 || i >= kCubes || !m_cubes[size_t(i)].IsShown(); }

void CTaskGroup::HideCube(int i) {
  if (i >= 0 && i < kCubes) m_cubes[size_t(i)].cube->SetVisible(false);
}

float CTaskGroup::GetCubeY(int i) const { return i >= 0 && i < kCubes ? m_cubes[size_t(i)].restingY : 0.0f; }

// The cube moves at once, with no slide, and restingY follows so later drops start from here.
void CTaskGroup::SetCubeY(int i, float y) {
  if (i < 0 || i >= kCubes) return;
  m_cubes[size_t(i)].restingY = y;
  m_cubes[size_t(i)].cube->SetY(y);
}

// Returns the icon's screen position, not the cube's, or (0, 0) when no cube holds the name.
kesVector CTaskGroup::GetObjectPosition(const std::string& name) const {
  const CTaskCube* c = FindCube(name);
  return c ? kesVector(c->icon->GetScrX(), c->icon->GetScrY()) : kesVector(0.0f, 0.0f);
}

float CTaskGroup::GetObjectScale(const std::string& name) const {
  const CTaskCube* c = FindCube(name);
  return c ? std::max(c->icon->GetScaleX(), c->icon->GetScaleY()) : 1.0f;
}
