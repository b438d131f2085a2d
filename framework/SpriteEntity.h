// The framework's picture entities: one engine sprite or one engine
// animation drawn at the entity's screen transform, held either shared (a
// resource manager's object, never freed here) or owned (freed here).
#pragma once
#include <cstdint>
#include <string>

#include "framework/Entity.h"

class kesSprite;
class kesAnimation;

namespace OrvexFramework {

// The colour an entity draws with: the alpha byte times the opacity,
// truncated toward zero; red, green and blue stay.
uint32_t DrawColor(uint32_t color, float opacity);

class CSpriteEntity : public CEntity {
 public:
  // Inactive: a plain sprite entity is never updated.
  CSpriteEntity();
  ~CSpriteEntity() override;
  // The sprite in the draw colour at the screen position, absolute angle
  // and scales; a shared sprite gets its white colour back afterwards.
  void Render() override;

  void SetSprite(kesSprite* sprite);
  void SetSpriteCopy(const kesSprite* sprite);
  // A new owned sprite over the named texture of the engine's resource
  // manager (none for an empty name), hot spot at the rectangle's centre.
  void CreateSprite(const std::string& textureName, float x, float y, float w, float h);
  // A new owned sprite over the whole loaded image of the named texture;
  // an empty name gives a 1x1 sprite without texture, hot spot (0, 0).
  void SetSpriteByName(const std::string& textureName);

  kesSprite* GetSprite() const { return m_sprite; }
  bool OwnsSprite() const { return m_ownsSprite; }
  uint32_t GetColor() const { return m_color; }
  void SetColor(uint32_t color) { m_color = color; }

 protected:
  void FreeSprite();
  // Draws the sprite with the colour at the entity's transform.
  void DrawSprite(uint32_t color);

  kesSprite* m_sprite = nullptr;
  uint32_t m_color = 0xFFFFFFFF;
  bool m_ownsSprite = false;
};

class CAnimEntity : public CEntity {
 public:
  CAnimEntity();
  ~CAnimEntity() override;
  // Advances the animation.
  void Update(float dt) override;
  // As the sprite entity draws, without setting the colour back.
  void Render() override;

  void SetAnimation(kesAnimation* animation);
  void SetAnimationCopy(const kesAnimation* animation);
  void CreateAnimation(const std::string& textureName, int frames, float fps, float x, float y, float w, float h);

  kesAnimation* GetAnimation() const { return m_animation; }
  bool OwnsAnimation() const { return m_ownsAnimation; }
  uint32_t GetColor() const { return m_color; }
  void SetColor(uint32_t color) { m_color = color; }

 protected:
  void FreeAnimation();

  kesAnimation* m_animation = nullptr;
  bool m_ownsAnimation = false;
  uint32_t m_color = 0xFFFFFFFF;
};

// Angle and scales of an entity in screen space, as the picture entities
// draw with them.
void ScreenTransform(const CEntity& entity, float* angle, float* scaleX, float* scaleY);

}  // namespace OrvexFramework
