// Input state of the engine object: the per-frame key table, the event
// queue and the last-seen values, all derived from the events the window
// procedure receives.
#pragma once
#include <cstdint>

#include "engine/kes.h"

struct kesInputEventNode {
  kesInputEvent event;
  kesInputEventNode* next;
};

struct kesInputState {
  int lastKey = 0;      // key of the last key-down or button-down of this frame
  int lastChar = 0;     // its character
  int wheel = 0;        // wheel steps of this frame
  float mouseX = 0, mouseY = 0;
  bool mouseOver = false;
  bool captured = false;
  uint8_t keyTable[256] = {};  // bit 1 pressed this frame, bit 2 released this frame
  kesInputEventNode* queue = nullptr;
};
