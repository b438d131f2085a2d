#include "framework/PushButton.h"

#include "framework/ButtonListener.h"

namespace OrvexFramework {

void CPushButton::Go() {
  m_paused = false;
  m_pressed = false;
  // The mouse may have left while the button was paused: the look follows
  // the hover the button now knows of.
  if (!IsHover()) m_hoverLook = false;
}

void CPushButton::ShowHover(bool over) {
  m_hoverLook = over;
  if (!m_listener) return;
  if (over)
    m_listener->ButtonMouseOver(GetName());
  else
    m_listener->ButtonMouseOut(GetName());
}

void CPushButton::ShowPress(bool down) {
  m_pressed = down;
  if (!m_listener) return;
  if (down)
    m_listener->ButtonPress(GetName());
  else
    m_listener->ButtonRelease(GetName());
}

}  // namespace OrvexFramework
