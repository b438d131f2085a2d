/*
 * Helpers shared by the game panel's parts. Those that reach the global entity manager, audio
 * manager or input engine skip their work when it is absent. Hovering is a square test around a
 * screen position, and caption fades start from the caption's current opacity.
 */
#include "game/level/PanelEntities.h"

#include <algorithm>
#include <cmath>

#include "engine/kes.h"
#include "engine/kesAnimation.h"
#include "framework/AudioManager.h"
#include "framework/Engine.h"
#include "framework/EntityManager.h"
#include "framework/SpriteExEntity.h"
#include "framework/TextEntity.h"
#include "game/base/VuskAnimationEffector.h"

using OrvexFramework::CEntity;

namespace panelentities {

void AddToManager(CEntity* entity) {
  if (EntityManager* manager = OrvexFramework::GetGlobalEntityManager()) manager->AddEntity(entity);
}

void PlaySound(const char* name) {
  if (AudioManager* audio = OrvexFramework::GetGlobalAudioManager()) audio->PlaySound(name, false);
}

bool IsRunning(const VuskAnimationEffector* effector) {
  return effector && effector->IsActive() && !effector->IsDead() && !effector->IsPaused();
}

VuskAnimationEffector* NewEffector(CEntity* target) {
  auto* effector = new VuskAnimationEffector;
  effector->AttachTo(target);
  return effector;
}

void FadeCaption(VuskAnimationEffector* fade, TextEntity* caption, bool in) {
  if (!fade || !caption) return;
  // The fade starts from the opacity read before stopping, and its length scales with the distance
  // left. At c = 0.5, fading in takes 0.2 s and fading out 0.375 s, so a hover reversed midway
  // does not jump.
  const float c = caption->GetOpacity();
  fade->Stop();
  fade->EraseAllKeys();
  fade->SetAnimationTime(0.0f);
  fade->SetKey(VuskAnimationEffector::kOpacity, 0.0f, c);
  if (in) {
    fade->SetKey(VuskAnimationEffector::kOpacity, (1.0f - c) * 0.4f, 1.0f);
  } else {
    fade->SetKey(VuskAnimationEffector::kOpacity, c * 0.75f, 0.0f);
  }
  fade->Play();
}

bool MouseNear(const CEntity* entity, float mx, float my) {
  // A square box: a point 40 pixels off on both axes still counts.
  return std::fabs(mx - entity->GetScrX()) <= kHoverBox && std::fabs(my - entity->GetScrY()) <= kHoverBox;
}

void MousePosition(float* x, float* y) {
  *x = *y = -1e6f;
  if (KES* kes = OrvexFramework::GetGlobalKES()) kes->Input_GetMousePos(x, y);
}

float IconScaleFor(const kesAnimation* picture) {
  if (!picture) return 1.0f;
  // The longer side sets the scale: 160 by 40 gives 80 / 160 = 0.5.
  const float m = std::max(picture->GetWidth(), picture->GetHeight());
  return m > kIconSize ? kIconSize / m : 1.0f;
}

}  // namespace panelentities

SpriteExEntity* NewSpriteEntity(const std::string& name, const std::string& texture, float x, float y, float layer) {
  auto* sprite = new SpriteExEntity;
  sprite->SetName(name);
  sprite->SetSpriteByName(texture);
  sprite->SetXY(x, y);
  sprite->SetLayer(layer);
  panelentities::AddToManager(sprite);
  return sprite;
}
