#include "game/base/VuskEntity.h"

#include "framework/EntityManager.h"
#include "game/base/GameManager.h"
#include "game/base/VuskScreen.h"

VuskEntity::VuskEntity() {
  // Without a game manager no screen was ever made, so none is current;
  // asking would make the manager (and run its start-up script).
  if (GameManager* game = GameManager::GetExisting()) {
    if (VuskScreen* screen = game->GetCurrentScreen()) AttachTo(screen);
  }
  if (EntityManager* manager = GetManager()) manager->AddEntity(this);
}

VuskEntity::~VuskEntity() = default;
