/*
 * The effector joins the global entity manager, when there is one, as soon as it is made, and
 * attaches to entities by name through the framework.
 */
#include "game/base/VuskAnimationEffector.h"

#include "framework/AnimationEffectorEx.h"
#include "framework/Engine.h"
#include "framework/EntityManager.h"

VuskAnimationEffector::VuskAnimationEffector() {
  if (EntityManager* manager = OrvexFramework::GetGlobalEntityManager()) manager->AddEntity(this);
}

VuskAnimationEffector::~VuskAnimationEffector() = default;

void VuskAnimationEffector::AttachToName(const std::string& name) {
  OrvexFramework::AttachEffectorToName(this, name);
}
