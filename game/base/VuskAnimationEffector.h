// The game layer's key-frame effector: a CAnimationEffector that joins the
// entity manager of the global engine as soon as it is made.
#pragma once
#include <string>

#include "framework/AnimationEffector.h"

class VuskAnimationEffector : public OrvexFramework::CAnimationEffector {
 public:
  VuskAnimationEffector();
  ~VuskAnimationEffector() override;

  // Attaches to the entity with that full name; an unknown name logs a
  // warning and leaves the effector where it was.
  void AttachToName(const std::string& name);
};
