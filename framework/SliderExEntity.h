// The slider with a filled bar: copies of a fill sprite are laid along the
// bar from its left end up to the thumb, and the thumb itself is drawn
// only as a glow that lights up while the mouse is over it or it is being
// dragged.
#pragma once
#include <string>

#include "framework/SliderEntity.h"

class kesSprite;
class SpriteExEntity;

class SliderExEntity : public CSliderEntity {
 public:
  SliderExEntity(const std::string& name, SliderListener* listener);
  ~SliderExEntity() override;

  // The fill from the bar's left end up to the thumb.
  void Render() override;
  // As the plain slider, with a glowing thumb; the thumb's depth is left
  // alone.
  void Build() override;

  // Not owned: a resource manager's sprite.
  void SetFillSprite(kesSprite* sprite) { m_fill = sprite; }
  kesSprite* GetFillSprite() const { return m_fill; }

 private:
  kesSprite* m_fill = nullptr;
};

class SlExEntity : public CSlEntity {
 public:
  explicit SlExEntity(CSlListener* listener);
  ~SlExEntity() override;

  // The thumb's update; then the glow goes out unless the mouse is over
  // the thumb or it is being dragged.
  void Update(float dt) override;
  // The glow child draws; the thumb itself draws nothing.
  void Render() override;
  void OnMouseOver(bool over) override;
  // Replaces the glow with a sprite entity holding a copy of the resource
  // sprite of that name, attached to the thumb, added to the entity
  // manager, unlit.
  void SetSpriteName(const std::string& name) override;

  // The glow while it is alive and attached, else null.
  SpriteExEntity* GetGlow() const;

 private:
  SpriteExEntity* m_glow = nullptr;
  bool m_over = false;
};
