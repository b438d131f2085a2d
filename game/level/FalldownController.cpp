/*
 * Shatters a panel cube into six fragment sprites at its screen position. Each fragment turns and
 * moves by its own offset over one second on an effector. With a timer, each is destroyed one
 * second after creation if it still lives.
 */
#include "game/level/FalldownController.h"

#include <cstdlib>

#include "framework/SpriteExEntity.h"
#include "game/level/PanelEntities.h"
#include "timer/Timer.h"
#include "game/base/VuskAnimationEffector.h"

using OrvexFramework::CEntity;
using namespace panelentities;

// The sprite is made at (0, 0) and placed only by its X and Y keys. Every key ends at 1 s,
// matching the destroy time. IsLive guards against a fragment already destroyed elsewhere.
void CFalldownController::CreateCubeFragmentEffect(Timer* timer, float x, float y, float layer,
                                                   const std::string& texture, float dx, float dy, float angle) {
  SpriteExEntity* fragment = NewSpriteEntity("fragment", texture, 0.0f, 0.0f, layer);
  fragment->SetZ(10.0f);
  VuskAnimationEffector* fall = NewEffector(fragment);
  fall->SetKey(VuskAnimationEffector::kAngle, 0.0f, 0.0f);
  fall->SetKey(VuskAnimationEffector::kAngle, 1.0f, angle);
  fall->SetKey(VuskAnimationEffector::kX, 0.0f, x);
  fall->SetKey(VuskAnimationEffector::kX, 1.0f, x + dx);
  fall->SetKey(VuskAnimationEffector::kY, 0.0f, y);
  fall->SetKey(VuskAnimationEffector::kY, 1.0f, y + dy);
  fall->Play();
  if (timer) {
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
