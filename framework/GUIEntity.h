// The base of every entity that reacts to the mouse. Each GUI entity, in
// its own update, reads the engine front's stored mouse position and the
// engine's button edges, decides whether it is the topmost visible GUI
// entity under the mouse and calls its hover and button operations.
#pragma once
#include <vector>

#include "engine/kesRect.h"
#include "framework/Entity.h"

namespace OrvexFramework {

class CGUIEntity : public CEntity {
 public:
  CGUIEntity();
  ~CGUIEntity() override;

  // The input step; dt is not used.
  void Update(float dt) override;
  // The children, then the rectangle re-centred on the screen position.
  void OnPositionChanged() override;

  virtual void OnMouseOver(bool over);
  virtual void OnLeftButton(bool down);
  virtual void OnRightButton(bool down);
  // The point lies in the screen rectangle (x1 <= x < x2, y1 <= y < y2).
  virtual bool TestPoint(float x, float y);

  void SetRect(float x, float y, float w, float h);
  // A rectangle of that size centred on the screen position.
  void SetRectCentered(float w, float h);
  const kesRect& GetRect() const { return m_rect; }

  bool IsHover() const { return m_hover; }
  bool IsLeftHeld() const { return m_leftHeld; }
  bool IsRightHeld() const { return m_rightHeld; }

  // Every live GUI entity, in creation order.
  static const std::vector<CGUIEntity*>& GetAll();

  // Whether this entity covers what lies under it: visible, alive and
  // not hidden (own or inherited), not paused (own or inherited). An
  // entity of a closing screen covers too until the screen is gone: most
  // screens leave the screen stack at once and fade out above the screen
  // below, which is in front again; a click or a hover meant for the
  // closing screen (a double click on its "OK") must not reach that one.
  bool Covers() const;

 protected:
  kesRect m_rect;
  bool m_hover = false;
  bool m_leftHeld = false;
  bool m_rightHeld = false;

 private:
  // Another GUI entity under the point that takes the pointer from this one.
  bool IsCoveredAt(float x, float y);
  // Whether this entity may take the pointer itself: it covers and is not
  // on a closing screen, which takes no more input.
  bool TakesPointer() const;
  void LoseHover();
};

}  // namespace OrvexFramework
