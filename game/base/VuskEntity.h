// The game layer's entity base: made while a game screen is current, the
// entity becomes that screen's child, so it dies with the screen; it joins
// the entity manager at once.
#pragma once
#include "framework/Entity.h"

class VuskEntity : public OrvexFramework::CEntity {
 public:
  VuskEntity();
  ~VuskEntity() override;
};
