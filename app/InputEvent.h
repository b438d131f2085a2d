// An input event for the element tree, made from an engine input record.
#pragma once
#include <cstdint>

#include "timer/RefCounted.h"

struct kesInputEvent;

class CInputEvent : public RefCounted {
 public:
  enum Type : int32_t {
    kOther = 0,
    kLeftButtonDown = 1,
    kLeftButtonUp = 2,
    kRightButtonDown = 3,
    kRightButtonUp = 4,
    kMouseMove = 5,
    kMouseWheel = 6,
    kKeyDown = 7,
    kKeyUp = 8,
  };

  // The mouse position, the mapped type and the wheel value of the record.
  explicit CInputEvent(const kesInputEvent& record);
  CInputEvent(float x, float y, int32_t type, int32_t wheel);

  // The element-tree type of an engine record: keys 7 and 8, the left and
  // right buttons 1 to 4, move 5, wheel 6; anything else 0.
  static int32_t MapType(const kesInputEvent& record);

  float GetX() const { return m_x; }
  float GetY() const { return m_y; }
  int32_t GetType() const { return m_type; }
  int32_t GetWheel() const { return m_wheel; }

 private:
  float m_x;
  float m_y;
  int32_t m_type;
  int32_t m_wheel;
};
