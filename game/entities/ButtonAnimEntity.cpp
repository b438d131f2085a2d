#include "game/entities/ButtonAnimEntity.h"

#include "engine/kesAnimation.h"
#include "engine/kesResourceManager.h"
#include "framework/Engine.h"
#include "framework/EntityManager.h"
#include "framework/SpriteExEntity.h"

using OrvexFramework::CButtonListener;
using OrvexFramework::CEngine;

ButtonAnimEntity::ButtonAnimEntity(const std::string& animation, const std::string& name,
                                   CButtonListener* listener)
    : ButtonEntityBase(listener) {
  SetName(name);
  SetAnimation(animation);
  // Attached and named like the sprite button's, so it dies with the button.
  MakeHandCursor();
  if (EntityManager* manager = GetManager()) manager->AddEntity(this);
}

ButtonAnimEntity::~ButtonAnimEntity() = default;

void ButtonAnimEntity::SetAnimation(const std::string& name) {
  if (AnimExEntity* old = GetAnimation()) {
    old->Stop();
    old->Detach();
    old->Destroy();
  }
  m_animation = new AnimExEntity;
  m_animation->AttachTo(this);
  m_animation->SetName("buttonAnimation");
  CEngine* engine = GetEngine();
  kesResourceManager* resources = engine ? engine->GetResourceManager() : nullptr;
  // An unknown name gives no animation: the child draws nothing and the
  // button is hit-tested by its rectangle.
  m_animation->SetAnimationCopy(resources ? resources->GetAnimation(name.c_str()) : nullptr);
  if (EntityManager* manager = GetManager()) manager->AddEntity(m_animation);
}

AnimExEntity* ButtonAnimEntity::GetAnimation() const {
  return IsChildOf(*this, m_animation) ? m_animation : nullptr;
}

const kesSprite* ButtonAnimEntity::HitPicture() const {
  AnimExEntity* child = GetAnimation();
  return child ? child->GetAnimation() : nullptr;
}
