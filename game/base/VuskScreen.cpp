#include "game/base/VuskScreen.h"

#include "framework/EntityManager.h"
#include "game/base/GameManager.h"

VuskScreen::VuskScreen(const std::string& name) : CScreenEntity(name) {
  GameManager::GetInstance()->AddScreen(this);
  if (EntityManager* manager = GetManager()) {
    manager->AddEntity(this);
    manager->PushScreen(this);
  }
}

VuskScreen::~VuskScreen() {
  if (EntityManager* manager = GetManager()) manager->RemoveScreen(this);
  // The game manager may already be gone at process exit.
  if (GameManager* game = GameManager::GetExisting()) game->RemoveScreen(this);
  m_timer.Clear();
}

void VuskScreen::Update(float dt) {
  CScreenEntity::Update(dt);
  m_timer.Update(dt);
}

bool VuskScreen::CanPauseOnFocusLoss() { return false; }

bool VuskScreen::LetGoOfListener(const OrvexFramework::CQuestionListener*) { return false; }
