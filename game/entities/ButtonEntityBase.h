// What every push button of the game shares, whatever draws it: the local
// rectangle that becomes the GUI rectangle each frame, the pause that
// freezes the looks and lets go of a press, the hover and pressed looks,
// the report of presses (on the mouse-down), releases, entering and leaving
// to a button listener first and then to the button's own callbacks, the
// hotkey, the hand cursor that follows the mouse, and the hit test that
// takes the pointer only where the drawn picture is opaque unless a local
// rectangle is set. A button form supplies its picture for the hit test.
#pragma once
#include <functional>
#include <string>

#include "engine/kesRect.h"
#include "framework/PushButton.h"

class kesSprite;

namespace OrvexFramework {
class CSpriteEntity;
}  // namespace OrvexFramework

// Whether the screen point (x, y) falls on a texel of the sprite, drawn at
// the entity's screen position, angle and scales, whose alpha is not 0.
// The texel is read through a read-only lock of the sprite's texture. No
// texture, a scale of 0 or a point that maps to no finite texel answer
// false; so does a texel outside the texture.
bool ButtonTexelHit(const OrvexFramework::CEntity& entity, const kesSprite* sprite, float x, float y);

// Whether child is one of entity's children (a child destroyed and deleted
// has left the list).
bool IsChildOf(const OrvexFramework::CEntity& entity, const OrvexFramework::CEntity* child);

class ButtonEntityBase : public OrvexFramework::CPushButton {
 public:
  using Callback = std::function<void()>;

  // Empties the callbacks; the children are separate entities of the
  // entity manager.
  ~ButtonEntityBase() override;

  // The GUI rectangle from the local one (kept current whenever the
  // local rectangle or the position changes, and before every hit test);
  // unless paused, the input step,
  // the end of a press whose release came while paused (the mouse button
  // is up), the hotkey and the hand cursor following the mouse.
  void Update(float dt) override;
  // Hides the hand cursor.
  void OnDeactivate() override;
  // A leave or a release ends its look even while paused; otherwise
  // nothing while paused or on a closing screen; else the look, then the
  // report.
  void OnMouseOver(bool over) override;
  void OnLeftButton(bool down) override;
  // The rectangle test when paused, without a picture or given a local
  // rectangle of some width; else the texel test on the picture.
  bool TestPoint(float x, float y) override;
  // The hit test of a running button, also while this one is paused: the
  // local rectangle when it has some width, else the picture's texels (the
  // GUI rectangle without a picture).
  bool HitsDrawnButton(float x, float y);

  // GUI rectangle := (screen x + x, screen y + y, w, h).
  virtual void SetScreenRect(float x, float y, float w, float h);
  // The local rectangle (x, y, x + w, y + h), relative to the position.
  // The GUI rectangle follows at once: a button covers what lies under it
  // from the moment it is made and placed, not only from its first update
  // (a click in the frame that makes a screen would otherwise pass through
  // the screen's buttons made in that frame to those made before them).
  virtual void SetRect(float x, float y, float w, float h);
  // The children, then the GUI rectangle from the local one.
  void OnPositionChanged() override;
  void OnAttached() override;
  virtual void SetHotKey(int key) { m_hotKey = key; }

  void SetOnMouseDownCallback(Callback c) { m_onDown = std::move(c); }
  void SetOnMouseUpCallback(Callback c) { m_onUp = std::move(c); }
  void SetOnMouseEnterCallback(Callback c) { m_onEnter = std::move(c); }
  void SetOnMouseLeaveCallback(Callback c) { m_onLeave = std::move(c); }
  // The mouse-down callback calls the global Lua function of that name
  // without arguments through the script host; the text is never run.
  void SetOnMouseDown(const std::string& functionName);

  const kesRect& GetLocalRect() const { return m_localRect; }
  // Null once the cursor is no longer this button's child.
  OrvexFramework::CSpriteEntity* GetHandCursor() const;

 protected:
  // Keeps the listener; position (0, 0) and depth 1.
  explicit ButtonEntityBase(OrvexFramework::CButtonListener* listener);
  // The invisible hand cursor: a sprite entity with the shared sprite
  // "HandCursor", attached to the button and named after it (so the name
  // must be set first).
  void MakeHandCursor();
  // The picture the hit test reads; null gives the rectangle test.
  virtual const kesSprite* HitPicture() const = 0;

 private:
  // GUI rectangle := the local one at the button's screen position.
  void PlaceScreenRect();
  // The callback of entering or leaving, of a press or a release.
  void ReportHover(bool over);
  void ReportButton(bool down);

  Callback m_onDown, m_onUp, m_onEnter, m_onLeave;
  kesRect m_localRect;
  bool m_pressedByKey = false;  // the press came from the hot key
  OrvexFramework::CSpriteEntity* m_handCursor = nullptr;
  int m_hotKey = 0;
};
