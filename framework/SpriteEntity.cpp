/*
 * Gives the two picture entities their draw helpers and their ownership rules. Each entity holds
 * one sprite or animation pointer with a flag saying whether it owns it. Every setter first frees
 * the current object, deleting it only when owned. It then stores a shared pointer, an owned copy
 * or a newly built object, and resets the colour. Render turns the colour into a draw colour with
 * the screen opacity through DrawColor. It then draws at the screen position with the angle and
 * scales from ScreenTransform.
 */
#include "framework/SpriteEntity.h"

#include <cmath>

#include "engine/kes.h"
#include "engine/kesAnimation.h"
#include "engine/kesResourceManager.h"
#include "engine/kesSprite.h"
#include "framework/Engine.h"

namespace OrvexFramework {

namespace {

// An empty name, a missing engine or a missing resource manager all give texture handle 0.
HTEXTURE NamedTexture(const CEntity& entity, const std::string& name) {
  if (name.empty()) return 0;
  CEngine* engine = entity.GetEngine();
  kesResourceManager* resources = engine ? engine->GetResourceManager() : nullptr;
  return resources ? resources->GetTexture(name.c_str(), 0) : 0;
}

KES* EngineOf(const CEntity& entity) {
  CEngine* engine = entity.GetEngine();
  return engine ? engine->GetKES() : nullptr;
}

}  // namespace

// For example, colour 0x80FF0000 at opacity 0.5 gives alpha 64, so the result is 0x40FF0000.
// Products of 255 or more clamp to 255, and zero or negative products give 0.
uint32_t DrawColor(uint32_t color, float opacity) {
  const float alpha = float(color >> 24) * opacity;
  uint32_t a = 0;
  if (alpha >= 255.0f) {
    a = 255;
  } else if (alpha > 0.0f) {
    a = uint32_t(alpha);
  }
  return (a << 24) | (color & 0x00FFFFFFu);
}

void ScreenTransform(const CEntity& entity, float* angle, float* scaleX, float* scaleY) {
  *angle = entity.GetScrAngle();
  *scaleX = entity.GetScrScaleX();
  *scaleY = entity.GetScrScaleY();
}

CSpriteEntity::CSpriteEntity() { m_active = false; }

CSpriteEntity::~CSpriteEntity() { FreeSprite(); }

void CSpriteEntity::FreeSprite() {
  // A shared object is only forgotten, because its resource manager still holds it.
  if (m_ownsSprite) delete m_sprite;
  m_sprite = nullptr;
  m_ownsSprite = false;
}

void CSpriteEntity::DrawSprite(uint32_t color) {
  m_sprite->SetColor(DrawColor(color, GetScrOpacity()));
  float angle, sx, sy;
  ScreenTransform(*this, &angle, &sx, &sy);
  m_sprite->RenderEx(GetScrX(), GetScrY(), angle, sx, sy);
}

void CSpriteEntity::Render() {
  if (!m_sprite) return;
  DrawSprite(m_color);
  // DrawSprite wrote the draw colour into the sprite itself, so a shared sprite is reset to white
  // for its other users; an owned sprite keeps the colour.
  if (!m_ownsSprite) m_sprite->SetColor(0xFFFFFFFF);
}

void CSpriteEntity::SetSprite(kesSprite* sprite) {
  FreeSprite();
  m_sprite = sprite;
  // The entity's colour comes from the sprite's first vertex; a null sprite leaves none and a
  // white colour.
  m_color = sprite ? sprite->GetColor(0) : 0xFFFFFFFF;
}

void CSpriteEntity::SetSpriteCopy(const kesSprite* sprite) {
  FreeSprite();
  // A null source leaves the entity without a sprite and keeps its previous colour, since
  // FreeSprite does not touch it.
  if (!sprite) return;
  m_sprite = new kesSprite(*sprite);
  m_ownsSprite = true;
  m_color = m_sprite->GetColor(0);
}

void CSpriteEntity::CreateSprite(const std::string& textureName, float x, float y, float w, float h) {
  FreeSprite();
  m_sprite = new kesSprite(NamedTexture(*this, textureName), x, y, w, h);
  // The hot spot is the rectangle's centre; a 64 by 32 rectangle gives (32, 16).
  m_sprite->SetHotSpot(w / 2.0f, h / 2.0f);
  m_ownsSprite = true;
  m_color = 0xFFFFFFFF;
}

void CSpriteEntity::SetSpriteByName(const std::string& textureName) {
  FreeSprite();
  if (textureName.empty()) {
    // With no name there is a 1 by 1 sprite with no texture and its hot spot at the corner.
    m_sprite = new kesSprite(0, 0.0f, 0.0f, 1.0f, 1.0f);
    m_sprite->SetHotSpot(0.0f, 0.0f);
  } else {
    const HTEXTURE texture = NamedTexture(*this, textureName);
    KES* kes = EngineOf(*this);
    // The loaded image's size, not the (possibly padded) texture surface.
    const float w = kes && texture ? float(kes->Texture_GetWidth(texture, true)) : 0.0f;
    const float h = kes && texture ? float(kes->Texture_GetHeight(texture, true)) : 0.0f;
    // A texture that did not load gives a 0 by 0 sprite over handle 0.
    m_sprite = new kesSprite(texture, 0.0f, 0.0f, w, h);
    m_sprite->SetHotSpot(w / 2.0f, h / 2.0f);
  }
  m_ownsSprite = true;
  m_color = 0xFFFFFFFF;
}

CAnimEntity::CAnimEntity() = default;

CAnimEntity::~CAnimEntity() { FreeAnimation(); }

void CAnimEntity::FreeAnimation() {
  if (m_ownsAnimation) delete m_animation;
  m_animation = nullptr;
  m_ownsAnimation = false;
}

void CAnimEntity::Update(float dt) {
  if (m_animation) m_animation->Update(dt);
}

void CAnimEntity::Render() {
  if (!m_animation) return;
  m_animation->SetColor(DrawColor(m_color, GetScrOpacity()));
  float angle, sx, sy;
  ScreenTransform(*this, &angle, &sx, &sy);
  m_animation->RenderEx(GetScrX(), GetScrY(), angle, sx, sy);
}

void CAnimEntity::SetAnimation(kesAnimation* animation) {
  FreeAnimation();
  m_animation = animation;
  m_color = animation ? animation->GetColor(0) : 0xFFFFFFFF;
}

void CAnimEntity::SetAnimationCopy(const kesAnimation* animation) {
  FreeAnimation();
  // A null source leaves no animation and keeps the previous colour.
  if (!animation) return;
  m_animation = new kesAnimation(*animation);
  m_ownsAnimation = true;
  m_color = m_animation->GetColor(0);
}

void CAnimEntity::CreateAnimation(const std::string& textureName, int frames, float fps, float x, float y, float w,
                                  float h) {
  FreeAnimation();
  // The texture handle is 0 when the name is empty or the engine has no resource manager.
  m_animation = new kesAnimation(NamedTexture(*this, textureName), frames, fps, x, y, w, h);
  m_animation->SetHotSpot(w / 2.0f, h / 2.0f);
  m_ownsAnimation = true;
  m_color = 0xFFFFFFFF;
}

}  // namespace OrvexFramework
