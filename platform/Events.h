// The events of the window system, translated: the platform layer pumps the
// window system's queue and hands each event over as one of the plain
// structs below. Keys arrive as virtual-key numbers with event flags (the
// translation of platform/KeyMap.h), mouse positions in window coordinates.
#pragma once
#include <string>

namespace plat {

enum class EventKind {
  kOther,  // an event nobody above the platform acts on
  kQuit,   // the program is asked to close (all windows, a close signal)
  kKey,
  kText,
  kMouseMotion,
  kMouseButton,
  kMouseWheel,
  kWindow,
};

struct KeyEvent {
  bool down = false;
  bool repeat = false;  // a key-down the keyboard repeats while the key is held
  int vk = 0;           // virtual-key number; 0 when the key has none
  int sideVk = 0;       // the side of Shift, Ctrl or Alt (160-165); 0 for other keys
  int flags = 0;        // held modifiers and locks on: Shift 1, Ctrl 2, Alt 4, Caps 8, Scroll 16, Num 32
};

// Text typed in the keyboard layout in use (UTF-8), as the window system
// composes it after the key press that typed it.
struct TextEvent {
  std::string utf8;
};

struct MouseMotionEvent {
  int x = 0, y = 0;
};

enum class MouseButton { kLeft, kRight, kMiddle, kOther };

struct MouseButtonEvent {
  bool down = false;
  MouseButton button = MouseButton::kOther;
  int clicks = 1;  // 1 a single click, 2 a double click, ...
  int x = 0, y = 0;
};

struct MouseWheelEvent {
  int steps = 0;  // away from the player positive; devices that report flipped are turned back
  int x = 0, y = 0;
};

enum class WindowEventKind {
  kOther,
  kClose,  // the window's close box (or the window manager's close)
  kFocusGained,
  kFocusLost,
  kMinimized,
  kMaximized,
  kRestored,
  kSizeChanged,  // width, height: the new size of the window
  kExposed,      // the window's contents must be painted again
  kEnter,        // the cursor came over the window
  kLeave,        // the cursor left it
};

struct WindowEvent {
  WindowEventKind kind = WindowEventKind::kOther;
  int width = 0, height = 0;
};

// One event: kind says which of the members holds it.
struct Event {
  EventKind kind = EventKind::kOther;
  KeyEvent key;
  TextEvent text;
  MouseMotionEvent motion;
  MouseButtonEvent button;
  MouseWheelEvent wheel;
  WindowEvent window;
};

// Takes the next pending event off the window system's queue; false when
// none is pending. Events of kinds nobody acts on come as kOther.
bool PollEvent(Event* event);

// Queues a quit event, as the window system queues one when asked to
// close the program (for close signals the program notes itself).
void PostQuitEvent();

// True when the program has been asked to close and the request waits to
// be answered: a close signal is noted, or a quit or a window's close waits
// in the window system's queue. Takes nothing off the queue (it pumps the
// window system into it): work that must not block the frame loop for long
// looks here, stops, and leaves the request to the loop. Main thread only.
bool CloseRequestPending();

}  // namespace plat
