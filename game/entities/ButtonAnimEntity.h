// The push button drawn by an animation: an AnimExEntity child named
// "buttonAnimation" holds its own copy of a resource animation; the button
// hit-tests the animation's current frame. What it shares with the sprite
// button lies in ButtonEntityBase.
#pragma once
#include <string>

#include "game/entities/ButtonEntityBase.h"

class AnimExEntity;

class ButtonAnimEntity : public ButtonEntityBase {
 public:
  // The animation child, the hand cursor and the button itself go to the
  // entity manager. The manager updates the animation child itself; the
  // button's update does not advance it too (it would run at twice the
  // frame time).
  ButtonAnimEntity(const std::string& animation, const std::string& name,
                   OrvexFramework::CButtonListener* listener);
  ~ButtonAnimEntity() override;

  // Replaces the animation child (the old one is stopped, detached and
  // destroyed). A name the resource script does not define leaves a child
  // without an animation: it draws nothing.
  virtual void SetAnimation(const std::string& name);

  // Null once the child is no longer this button's.
  AnimExEntity* GetAnimation() const;

 protected:
  // The animation's current frame; without one, the rectangle test.
  const kesSprite* HitPicture() const override;

 private:
  AnimExEntity* m_animation = nullptr;
};
