// Input state of the engine object: the per-frame key table, the event
// queue and the last-seen values, all derived from the events the window
// procedure receives (never from the window system's global keyboard or
// mouse state).
#pragma once
#include <cstdint>

#include "engine/kes.h"

struct kesInputEventNode {
  kesInputEvent event;
  kesInputEventNode* next;
  uint32_t serial;  // running number of the event, to find it again
};

// Events kept while no frame takes them (a suspended window still
// receives input); past this the oldest mouse moves go first.
constexpr int kKesMaxQueuedEvents = 4096;

struct kesInputState {
  int lastKey = 0;   // key of the last key-down or button-down of this frame
  int lastChar = 0;  // its character, or a character typed as text after it
  int wheel = 0;     // wheel steps of this frame
  float mouseX = 0, mouseY = 0;
  bool mouseOver = false;
  bool captured = false;
  uint8_t keyTable[256] = {};  // bit 1 pressed this frame, bit 2 released this frame
  kesInputEventNode* queue = nullptr;

  // The queue's tail and length.
  kesInputEventNode* tail = nullptr;
  int queued = 0;
  uint32_t nextSerial = 1;

  // Keys and buttons held now (virtual-key numbers, sides of Shift, Ctrl
  // and Alt included: 160-165), and the flags of the last key event (its
  // lock states count for the mouse events after it).
  bool held[256] = {};
  int lockFlags = 0;
  bool inside = false;  // the cursor is over the window (enter/leave, moves)

  // Text input that follows a key press replaces the character of that
  // press (other text is typed as key-down events with no key): the serial of the key-down event that text may still amend (0
  // none), and the character each held key typed, for its key-up event.
  uint32_t textTarget = 0;
  uint32_t lastKeySerial = 0;  // serial of the event that set lastKey
  int typed[256] = {};
};
