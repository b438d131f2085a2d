// What every push button shares, the framework's own and the game's: the
// hover and pressed looks, the release of a press when the button goes on
// after a pause, and the report of entering, leaving, presses and releases
// to a button listener with the button's name.
#pragma once
#include "framework/GUIEntity.h"

namespace OrvexFramework {

class CButtonListener;

class CPushButton : public CGUIEntity {
 public:
  // Goes on and lets go of a press: its release may have come while the
  // button was paused.
  void Go() override;

  bool IsHoverLook() const { return m_hoverLook; }
  bool IsPressed() const { return m_pressed; }

 protected:
  // The listener may be null: then nobody is told.
  explicit CPushButton(CButtonListener* listener) : m_listener(listener) {}

  // Takes the hover look, then tells the listener the mouse went over or out.
  void ShowHover(bool over);
  // Takes the pressed look, then tells the listener of the press or release.
  void ShowPress(bool down);
  // Drops the hover look without telling anyone: a leave while paused.
  void EndHoverLook() { m_hoverLook = false; }
  // Drops the pressed look without telling anyone: a release the button
  // could not take while it was paused.
  void EndPressLook() { m_pressed = false; }

 private:
  CButtonListener* m_listener = nullptr;
  bool m_hoverLook = false;
  bool m_pressed = false;
};

}  // namespace OrvexFramework
