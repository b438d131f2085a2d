// The game panel's hint: the button, the spark to an object the cubes show
// and the button's 40-second recharge.
#include <cstdlib>

#include "engine/kesAnimation.h"
#include "engine/kesSprite.h"
#include "framework/AnimationEffectorEx.h"
#include "framework/ParticleSystemEntity.h"
#include "framework/SpriteExEntity.h"
#include "game/entities/ButtonExEntity.h"
#include "game/level/LevelScreen.h"
#include "game/level/GamePanel.h"
#include "game/level/GamePanelScript.h"
#include "game/level/TaskGroup.h"
#include "game/level/ToolBar.h"
#include "game/level/HiddenObjectsPlayField.h"
#include "timer/Timer.h"
#include "game/base/VuskAnimationEffector.h"

namespace {

// Seconds the spark's burst lasts at the object.
constexpr float kHintBurst = 0.8f;
// Count of steps handed to SetBezierPathKeys when the spark's flight path is laid out.
constexpr int kBezierSteps = 20;

}  // namespace

// The button counts as enabled only while it exists and is not paused.
bool CGamePanel::IsHintButtonEnabled() const { return m_hintButton && !m_hintButton->IsPaused(); }

void CGamePanel::EnableHintButton() {
  // Returns early when already enabled, so the activation animation plays only on a real change
  // back.
  if (IsHintButtonEnabled()) return;
  if (kesAnimation* anim = m_hintActivation ? m_hintActivation->GetAnimation() : nullptr) anim->Play();
  m_hintButton->SetVisible(true);
  m_hintButton->Go();
}

void CGamePanel::StartHintRegeneration(float total) {
  m_hintButton->SetVisible(false);
  m_hintButton->Stop();
  // Both values start equal, so the ratio in UpdateHintRegeneration begins at 1; with a total of
  // 40 s, after 30 s the ratio is 0.25.
  m_hintTotal = m_hintRemaining = total;
}

void CGamePanel::RearmHint() {
  // A zero total makes UpdateHintRegeneration return at once, so the countdown stops before the
  // button comes back.
  m_hintTotal = 0.0f;
  EnableHintButton();
  m_progress->SetVisible(false);
  m_progressText->SetVisible(false);
}

void CGamePanel::UpdateHintRegeneration(float dt) {
  // Nothing to do when no recharge runs (zero total after RearmHint) or it has already ended.
  if (m_hintTotal <= 0.0f || m_hintRemaining <= 0.0f) return;
  m_hintRemaining -= dt;
  if (m_hintRemaining <= 0.0f) {
    m_hintRemaining = 0.0f;
    EnableHintButton();
    m_progress->SetVisible(false);
    m_progressText->SetVisible(false);
    return;
  }
  // r is the share of the recharge still left: with a height of 100 and r 0.25 the texture rect
  // starts at y 25 and is 75 tall, and the sprite sits at y 31, so the bar grows from the bottom
  // as the recharge runs out.
  const float r = m_hintRemaining / m_hintTotal;
  const float h = m_progressHeight;
  if (kesSprite* sprite = m_progress->GetSprite()) {
    float tx = 0, ty = 0, w = 0, th = 0;
    sprite->GetTextureRect(&tx, &ty, &w, &th);
    sprite->SetTextureRect(tx, r * h, w, h - r * h);
  }
  m_progress->SetY(r * h + 6.0f);
  m_progress->SetVisible(true);
  m_progressText->SetVisible(true);
}

std::string CGamePanel::DrawCubeObject(const CTaskGroup* group) const {
  // Draws among the cubes until one holds an object; a group whose shown
  // cubes are all empty gives nothing rather than drawing for ever.
  bool any = false;
  for (int i = 0; i < CTaskGroup::kCubes; ++i) any = any || !group->GetCubeObjectName(i).empty();
  if (!any) return std::string();
  for (;;) {
    const int i = std::rand() % CTaskGroup::kCubes;
    const std::string name = group->GetCubeObjectName(i);
    if (!name.empty()) return name;
  }
}

// Tries, in order: a cube of the current group, a random filled toolbar slot, then a cube of
// another group while the level still has an unfinished task; the first source that yields a name
// wins.
bool CGamePanel::ChooseHintObject(std::string* name) const {
  name->clear();
  if (m_current && m_current->VisibleCubeCount() > 0) *name = DrawCubeObject(m_current);
  if (name->empty() && m_toolBar && !m_toolBar->IsEmpty()) {
    for (;;) {
      const std::string tool = m_toolBar->GetToolNameAt(std::rand() % CToolBar::kSlots);
      if (!tool.empty()) {
        *name = tool;
        break;
      }
    }
  }
  if (name->empty() && m_level && m_level->HasUncompletedTask() && m_groups.size() >= 2) {
    // Every other group with shown cubes is drawn from and each non-empty draw overwrites the
    // last, so the last such group in name order decides.
    for (const auto& group : m_groups) {
      if (group.second == m_current || group.second->VisibleCubeCount() == 0) continue;
      const std::string drawn = DrawCubeObject(group.second);
      if (!drawn.empty()) *name = drawn;
    }
  }
  return !name->empty();
}

void CGamePanel::ApplyHint() {
  if (!IsHintButtonEnabled()) return;
  std::string name;
  if (!ChooseHintObject(&name)) return;
  CHiddenObjectsPlayField* field = m_level ? m_level->GetPlayField() : nullptr;
  // Only an object still in the scene or among the carried tools can be pointed at.
  if (!field || (!field->HasObject(name) && !field->IsActiveToolObject(name))) return;
  kesVector p(0.0f, 0.0f);
  // A scene that cannot say where the object is costs no hint.
  if (!CallSceneHintPosition(name, &p)) return;
  m_hintParticle->SetZ(1000.0f);
  m_hintPath->Stop();
  m_hintPath->EraseAllKeys();
  m_hintPath->SetAnimationTime(0.0f);
  const int ry = std::rand() % 800;
  const int rx = int(kWidth) + std::rand() % 1024;
  const float bx = m_hintButton->GetScrX(), by = m_hintButton->GetScrY();
  // The path is in the spark's parent's coordinates: the panel's.
  const float ox = GetScrX(), oy = GetScrY();
  OrvexFramework::SetBezierPathKeys(m_hintPath, {bx - ox, by - oy}, {bx + 50.0f - ox, by + 50.0f - oy},
                                    {p.x - ox, p.y - oy}, {float(rx) - ox, float(ry) - oy}, kBezierSteps,
                                    kHintFlight, 0.0f);
  m_hintPath->Play();
  m_tailParticle->SetGeneration(true);
  // After the flight the burst and the recharge start through DoHintEffect, on the play field's
  // timer.
  field->GetTimer()->Add(kHintFlight, [this] { DoHintEffect(); });
}

void CGamePanel::DoHintEffect() {
  StartHintRegeneration(kHintRegeneration);
  m_tailParticle->SetGeneration(false);
  m_hintParticle->SetGeneration(true);
  CHiddenObjectsPlayField* field = m_level ? m_level->GetPlayField() : nullptr;
  CParticleSystemEntity* spark = m_hintParticle;
  // The lambda keeps the spark pointer, not this, and stops the burst after 0.8 s.
  if (field) field->GetTimer()->Add(kHintBurst, [spark] { spark->SetGeneration(false); });
}
