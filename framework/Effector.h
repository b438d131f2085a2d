// An effector acts on the entity it is attached to (its parent, called its
// target) as time passes. It is active and invisible, so it never enters the
// render list.
#pragma once
#include "framework/Entity.h"

namespace OrvexFramework {

class CEffector : public CEntity {
 public:
  CEffector();
  ~CEffector() override;

  CEntity* GetTarget() const { return GetParent(); }
};

}  // namespace OrvexFramework
