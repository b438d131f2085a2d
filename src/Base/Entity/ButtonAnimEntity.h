// The push button drawn by an animation: an AnimExEntity child named
// "buttonAnimation" holds its own copy of a resource animation; the button
// hit-tests the animation's current frame.
#pragma once
#include <string>

#include "engine/kesRect.h"
#include "src/Base/Entity/ButtonExEntity.h"

class AnimExEntity;

class ButtonAnimEntity : public OrvexFramework::CGUIEntity, public ButtonCallbacks {
 public:
  // The animation child, the hand cursor and the button itself go to the
  // entity manager.
  ButtonAnimEntity(const std::string& animation, const std::string& name,
                   OrvexFramework::CButtonListener* listener);
  ~ButtonAnimEntity() override;

  // The GUI rectangle from the local one; unless paused, the input step,
  // the hotkey and the hand cursor. The animation child advances in its
  // own update.
  void Update(float dt) override;
  void Stop() override;
  void Go() override;
  void OnDeactivate() override;
  void OnMouseOver(bool over) override;
  void OnLeftButton(bool down) override;
  // The rectangle test when paused, given a local rectangle of some width
  // or without an animation; else the texel test on the current frame.
  bool TestPoint(float x, float y) override;

  // Replaces the animation child (the old one is stopped, detached and
  // destroyed). A name the resource script does not define leaves a child
  // without an animation: it draws nothing.
  virtual void SetAnimation(const std::string& name);
  // GUI rectangle := (screen x + x, screen y + y, w, h).
  virtual void SetScreenRect(float x, float y, float w, float h);
  virtual void SetRect(float x, float y, float w, float h);
  virtual void SetHotKey(int key) { m_hotKey = key; }

  // Null once the child is no longer this button's.
  AnimExEntity* GetAnimation() const;
  OrvexFramework::CSpriteEntity* GetHandCursor() const;
  const kesRect& GetLocalRect() const { return m_localRect; }
  bool IsHoverLook() const { return m_hoverLook; }
  bool IsPressed() const { return m_pressed; }

 private:
  AnimExEntity* m_animation = nullptr;
  kesRect m_localRect;
  OrvexFramework::CSpriteEntity* m_handCursor = nullptr;
  bool m_hoverLook = false;
  bool m_pressed = false;
  int m_hotKey = 0;
};
