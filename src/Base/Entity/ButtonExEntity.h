// The push buttons of screens, dialogs and the game panel. ButtonExEntity
// draws one of three shared sprites (up, over, down) and carries a caption
// text; ButtonAnimEntity is drawn by an animation child instead. Both report
// presses (on the mouse-down), releases, entering and leaving to a button
// listener first and then to their own callbacks, and take the pointer only
// where their picture is opaque unless a local rectangle is set.
#pragma once
#include <functional>
#include <string>

#include "engine/kesRect.h"
#include "framework/GUIEntity.h"
#include "framework/XMLDocument.h"

class kesSprite;
class TextEntity;

namespace OrvexFramework {
class CButtonListener;
class CSpriteEntity;
}  // namespace OrvexFramework

// Whether the screen point (x, y) falls on a texel of the sprite, drawn at
// the entity's screen position, angle and scales, whose alpha is not 0.
// The texel is read through a read-only lock of the sprite's texture. No
// texture, a scale of 0 or a point that maps to no finite texel answer
// false; so does a texel outside the texture.
bool ButtonTexelHit(const OrvexFramework::CEntity& entity, const kesSprite* sprite, float x, float y);

// The four callbacks and the listener shared by both button forms.
class ButtonCallbacks {
 public:
  using Callback = std::function<void()>;
  void SetOnMouseDownCallback(Callback c) { m_onDown = std::move(c); }
  void SetOnMouseUpCallback(Callback c) { m_onUp = std::move(c); }
  void SetOnMouseEnterCallback(Callback c) { m_onEnter = std::move(c); }
  void SetOnMouseLeaveCallback(Callback c) { m_onLeave = std::move(c); }
  // The mouse-down callback calls the global Lua function of that name
  // without arguments through the script host; the text is never run.
  void SetOnMouseDown(const std::string& functionName);

 protected:
  void ClearCallbacks();
  // The listener's operation with the name, then the callback.
  void ReportHover(const std::string& name, bool over);
  void ReportButton(const std::string& name, bool down);

  Callback m_onDown, m_onUp, m_onEnter, m_onLeave;
  OrvexFramework::CButtonListener* m_listener = nullptr;
};

class ButtonExEntity : public OrvexFramework::CGUIEntity, public ButtonCallbacks {
 public:
  // Sprites by resource name (an empty name leaves that sprite unset); the
  // caption, the hand cursor and the button itself go to the entity manager.
  ButtonExEntity(const std::string& up, const std::string& over, const std::string& down, const std::string& name,
                 OrvexFramework::CButtonListener* listener);
  // The form read from an XML element: attributes "sprite_up",
  // "sprite_over", "sprite_down", "message" (the name), "x", "y", "z";
  // children "rect" (x, y, w, h) and "caption" (text_alias, font, x, y, z).
  ButtonExEntity(const XMLDocument::XMLElement& element, OrvexFramework::CButtonListener* listener);
  ~ButtonExEntity() override;

  // The GUI rectangle from the local one; unless paused, the input step,
  // the hotkey and the hand cursor following the mouse.
  void Update(float dt) override;
  // Nothing unless all three sprites are set.
  void Render() override;
  void Stop() override;
  // Goes on and lets go of a press.
  void Go() override;
  void OnDeactivate() override;
  void OnMouseOver(bool over) override;
  void OnLeftButton(bool down) override;
  // The rectangle test when paused, never drawn or given a local rectangle
  // of some width; else the texel test on the sprite drawn last.
  bool TestPoint(float x, float y) override;

  void SetSpriteUp(const std::string& name);
  void SetSpriteOver(const std::string& name);
  void SetSpriteDown(const std::string& name);
  // The local rectangle (x, y, x + w, y + h), relative to the position.
  void SetRect(float x, float y, float w, float h);
  const kesRect& GetLocalRect() const { return m_localRect; }
  // Null once the caption is no longer this button's child.
  TextEntity* GetCaption() const;
  OrvexFramework::CSpriteEntity* GetHandCursor() const;
  void SetHotKey(int key) { m_hotKey = key; }
  kesSprite* GetCurrentSprite() const { return m_current; }
  bool IsHoverLook() const { return m_hoverLook; }
  bool IsPressed() const { return m_pressed; }

 private:
  void SetDefaults(OrvexFramework::CButtonListener* listener);
  void MakeCaption();
  void MakeHandCursor();
  kesSprite* ResourceSprite(const std::string& name) const;

  kesRect m_localRect;
  kesSprite* m_current = nullptr;
  TextEntity* m_caption = nullptr;
  kesSprite* m_up = nullptr;
  kesSprite* m_over = nullptr;
  kesSprite* m_down = nullptr;
  OrvexFramework::CSpriteEntity* m_handCursor = nullptr;
  bool m_hoverLook = false;
  bool m_pressed = false;
  int m_hotKey = 0;
};

// Whether child is one of entity's children (a child destroyed and deleted
// has left the list).
bool IsChildOf(const OrvexFramework::CEntity& entity, const OrvexFramework::CEntity* child);

// Makes the invisible hand cursor of a button: a sprite entity with the
// shared sprite "HandCursor", attached to the button and named after it.
OrvexFramework::CSpriteEntity* MakeButtonHandCursor(OrvexFramework::CEntity& button);

// Updates a button's hand cursor: it follows the mouse.
void FollowMouse(OrvexFramework::CEntity& button, OrvexFramework::CSpriteEntity* cursor);
