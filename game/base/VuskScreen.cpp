/*
 * The screen joins the game manager and the entity manager when made and leaves both when deleted.
 * OwnCall wrappers check a shared cell that the destructor clears first.
 */
#include "game/base/VuskScreen.h"

#include "framework/EntityManager.h"
#include "game/base/GameManager.h"

VuskScreen::VuskScreen(const std::string& name)
    : CScreenEntity(name), m_self(std::make_shared<const VuskScreen*>(this)) {
  GameManager::GetInstance()->AddScreen(this);
  if (EntityManager* manager = GetManager()) {
    manager->AddEntity(this);
    manager->PushScreen(this);
  }
}

VuskScreen::~VuskScreen() {
  *m_self = nullptr;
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

std::function<void()> VuskScreen::OwnCall(std::function<void()> call) const {
  // Only a weak pointer is captured. Once the screen and its cell are gone, lock yields null.
  return [self = std::weak_ptr<const VuskScreen*>(m_self), call = std::move(call)] {
    const std::shared_ptr<const VuskScreen*> screen = self.lock();
    if (screen && *screen && !(*screen)->IsInClosingScreen()) call();
  };
}
