#include "framework/SpriteExEntity.h"

#include "engine/kesAnimation.h"
#include "engine/kesResourceManager.h"
#include "engine/kesSprite.h"
#include "framework/Engine.h"
#include "framework/base/HtmlLog.h"

SpriteExEntity::SpriteExEntity() = default;
SpriteExEntity::~SpriteExEntity() = default;

void SpriteExEntity::Update(float) {}

void SpriteExEntity::Render() {
  if (!IsVisible() || !m_sprite) return;
  const uint32_t saved = m_sprite->GetColor(0);
  DrawSprite(m_ownColor);
  m_sprite->SetColor(saved);
}

AnimExEntity::AnimExEntity() = default;
AnimExEntity::~AnimExEntity() = default;

void AnimExEntity::SetAnimationByName(const std::string& name, bool copy) {
  OrvexFramework::CEngine* engine = GetEngine();
  kesResourceManager* resources = engine ? engine->GetResourceManager() : nullptr;
  kesAnimation* animation = resources ? resources->GetAnimation(name.c_str()) : nullptr;
  SetName(name);
  if (!animation) {
    CHtmlLog::GetInstance()->Warning("AnimExEntity::SetAnimation : no animation \"" + name + "\"");
  }
  if (copy) {
    SetAnimationCopy(animation);
  } else {
    SetAnimation(animation);
  }
  m_color = 0xFFFFFFFF;
}
