/*
 * Builds element-tree input events from engine records, translating the engine's record type and
 * key into the tree's own type codes. The record constructor copies the position and wheel value
 * and gets the type from MapType.
 */
#include "app/InputEvent.h"

#include "engine/kes.h"

CInputEvent::CInputEvent(const kesInputEvent& record)
    : m_x(record.x), m_y(record.y), m_type(MapType(record)), m_wheel(record.wheel) {}

CInputEvent::CInputEvent(float x, float y, int32_t type, int32_t wheel) : m_x(x), m_y(y), m_type(type), m_wheel(wheel) {}

int32_t CInputEvent::MapType(const kesInputEvent& record) {
  switch (record.type) {
    case INPUT_KEYDOWN:
      return kKeyDown;
    case INPUT_KEYUP:
      return kKeyUp;
    case INPUT_MBUTTONDOWN:
      // Only the left and right buttons get their own codes; a press of any other key maps to
      // kOther.
      return record.key == KESK_LBUTTON ? kLeftButtonDown : record.key == KESK_RBUTTON ? kRightButtonDown : kOther;
    case INPUT_MBUTTONUP:
      return record.key == KESK_LBUTTON ? kLeftButtonUp : record.key == KESK_RBUTTON ? kRightButtonUp : kOther;
    case INPUT_MOUSEMOVE:
      return kMouseMove;
    case INPUT_MOUSEWHEEL:
      return kMouseWheel;
    default:
      return kOther;
  }
}
