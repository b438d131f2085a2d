#include "src/Vusk/VuskEntity.h"

#include "framework/EntityManager.h"
#include "src/Base/GameManager.h"
#include "src/Vusk/VuskScreen.h"

VuskEntity::VuskEntity() {
  // Without a game manager no screen was ever made, so none is current;
  // asking would make the manager (and run its start-up script).
  if (GameManager* game = GameManager::GetExisting()) {
    if (VuskScreen* screen = game->GetCurrentScreen()) AttachTo(screen);
  }
  if (EntityManager* manager = GetManager()) manager->AddEntity(this);
}

VuskEntity::~VuskEntity() = default;
