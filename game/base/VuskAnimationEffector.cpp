#include "game/base/VuskAnimationEffector.h"

#include "framework/AnimationEffectorEx.h"
#include "framework/Engine.h"
#include "framework/EntityManager.h"

VuskAnimationEffector::VuskAnimationEffector() {
  OrvexFramework::CEngine* engine = OrvexFramework::GetGlobalEngine();
  if (EntityManager* manager = engine ? engine->GetEntityManager() : nullptr) manager->AddEntity(this);
}

VuskAnimationEffector::~VuskAnimationEffector() = default;

void VuskAnimationEffector::AttachToName(const std::string& name) {
  OrvexFramework::AttachEffectorToName(this, name);
}
