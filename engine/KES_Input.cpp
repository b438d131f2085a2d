// Input: the platform's keyboard and mouse events become engine input
// events in a per-frame queue, a per-frame key table and a few last-seen
// values. Each kind of event has its own handler; the key mapping is the
// platform's.
#include <cstring>
#include <string>

#include "engine/KES_Impl.h"
#include "platform/GLDevice.h"
#include "platform/KeyMap.h"
#include "platform/SystemCursor.h"
#include "platform/Text.h"

namespace {

int ButtonKey(plat::MouseButton button) {
  switch (button) {
    case plat::MouseButton::kLeft:
      return KESK_LBUTTON;
    case plat::MouseButton::kRight:
      return KESK_RBUTTON;
    case plat::MouseButton::kMiddle:
      return KESK_MBUTTON;
    default:
      return 0;
  }
}

}  // namespace

void KES_Impl::_InputInit() {
  _ClearQueue();
  m_input.captured = false;
  m_input.inside = false;
  m_input.mouseOver = false;
  m_input.lockFlags = 0;
  std::memset(m_input.held, 0, sizeof m_input.held);
  std::memset(m_input.typed, 0, sizeof m_input.typed);
}

void KES_Impl::_ClearQueue() {
  std::memset(m_input.keyTable, 0, sizeof m_input.keyTable);
  while (m_input.queue) {
    kesInputEventNode* next = m_input.queue->next;
    delete m_input.queue;
    m_input.queue = next;
  }
  m_input.tail = nullptr;
  m_input.queued = 0;
  m_input.textTarget = 0;
  m_input.lastKeySerial = 0;
  m_input.lastKey = 0;
  m_input.lastChar = 0;
  m_input.wheel = 0;
}

void KES_Impl::_UpdateMouseOver() { m_input.mouseOver = m_input.captured || m_input.inside; }

namespace {

// Removes one node from the queue (prev is the node before it, or null).
void Unlink(kesInputState& in, kesInputEventNode* prev, kesInputEventNode* node) {
  (prev ? prev->next : in.queue) = node->next;
  if (in.tail == node) in.tail = prev;
  --in.queued;
  delete node;
}

// Appends an event; a full queue first drops its oldest mouse move, or its
// oldest event when it holds no move.
uint32_t Append(kesInputState& in, const kesInputEvent& event) {
  if (in.queued >= kKesMaxQueuedEvents) {
    kesInputEventNode* prev = nullptr;
    kesInputEventNode* node = in.queue;
    while (node && node->event.type != INPUT_MOUSEMOVE) {
      prev = node;
      node = node->next;
    }
    if (node)
      Unlink(in, prev, node);
    else
      Unlink(in, nullptr, in.queue);
  }
  kesInputEventNode* node = new kesInputEventNode{event, nullptr, in.nextSerial++};
  if (in.nextSerial == 0) in.nextSerial = 1;
  if (in.tail)
    in.tail->next = node;
  else
    in.queue = node;
  in.tail = node;
  ++in.queued;
  return node->serial;
}

}  // namespace

void KES_Impl::_InputOnEvent(const plat::Event& e) {
  // Text input may amend only the key press right before it.
  const uint32_t textTarget = m_input.textTarget;
  m_input.textTarget = 0;
  switch (e.kind) {
    case plat::EventKind::kKey:
      _InputOnKey(e.key);
      return;
    case plat::EventKind::kText:
      _InputOnText(e.text, textTarget);
      return;
    case plat::EventKind::kMouseMotion:
      _InputOnMouseMotion(e.motion);
      return;
    case plat::EventKind::kMouseButton:
      _InputOnMouseButton(e.button);
      return;
    case plat::EventKind::kMouseWheel:
      _InputOnMouseWheel(e.wheel);
      return;
    case plat::EventKind::kWindow:
      _InputOnWindow(e.window);
      return;
    default:
      return;
  }
}

void KES_Impl::_InputPlaceMouse(float x, float y, kesInputEvent* ev) {
  // Window coordinates onto the picture, then clamped to the screen.
  m_device->WindowToBackBuffer(&x, &y);
  const float maxX = float(m_screenWidth - 1), maxY = float(m_screenHeight - 1);
  ev->x = x < 0 ? 0 : (x > maxX ? maxX : x);
  ev->y = y < 0 ? 0 : (y > maxY ? maxY : y);
}

int KES_Impl::_InputMouseFlags() const {
  // Held modifiers and the last known lock states.
  const kesInputState& in = m_input;
  int flags = in.lockFlags & (KESINP_CAPSLOCK | KESINP_SCROLLLOCK | KESINP_NUMLOCK);
  if (in.held[KESK_SHIFT]) flags |= KESINP_SHIFT;
  if (in.held[KESK_CTRL]) flags |= KESINP_CTRL;
  if (in.held[KESK_ALT]) flags |= KESINP_ALT;
  return flags;
}

void KES_Impl::_InputOnKey(const plat::KeyEvent& key) {
  kesInputState& in = m_input;
  const bool down = key.down;
  const int vk = key.vk;
  in.lockFlags = key.flags;
  if (vk <= 0 || vk > 255) return;

  // Held keys: the sides of Shift, Ctrl and Alt each, the generic number
  // while either side is down.
  if (int side = key.sideVk) {
    in.held[side] = down;
    in.held[vk] = in.held[side & ~1] || in.held[side | 1];
  } else {
    in.held[vk] = down;
  }

  kesInputEvent ev{};
  ev.type = down ? INPUT_KEYDOWN : INPUT_KEYUP;
  ev.key = vk;
  ev.flags = key.flags;
  if (down && key.repeat) ev.flags |= KESINP_REPEAT;
  ev.chr = plat::CharFromVirtualKey(vk, ev.flags);
  if (!down && in.typed[vk]) ev.chr = in.typed[vk];
  ev.x = in.mouseX;
  ev.y = in.mouseY;
  if (down) {
    if (!key.repeat) in.keyTable[vk] |= 1;
  } else {
    in.keyTable[vk] |= 2;
  }
  in.typed[vk] = 0;
  const uint32_t serial = Append(in, ev);
  if (down) {
    in.lastKey = vk;
    in.lastChar = ev.chr;
    in.lastKeySerial = serial;
    in.textTarget = serial;
  }
}

void KES_Impl::_InputOnText(const plat::TextEvent& text, uint32_t textTarget) {
  // Text comes in the program's character set (a character it does not
  // hold types '?', as every conversion from UTF-8 does). A single
  // character right after a key press is what that press typed in the
  // layout in use: it replaces the press's character (never the key's
  // letter on a US layout: the press did not type that letter). Every
  // other character (one from a compose key, a dead key or an input
  // method, which arrive with no key of their own or after another event,
  // and the rest of a text of several) is a key-down event of its own with
  // no key: it is typed all the same.
  kesInputState& in = m_input;
  const std::string cp = plat::Utf8ToCp1252(text.utf8);
  size_t first = 0;
  if (textTarget && !cp.empty()) {
    const int c = static_cast<unsigned char>(cp[0]);
    if (c >= 32) {
      if (in.tail && in.tail->serial == textTarget) {
        in.tail->event.chr = c;
        in.typed[in.tail->event.key & 0xFF] = c;
      }
      if (in.lastKeySerial == textTarget) in.lastChar = c;
    }
    if (cp.size() == 1) return;
    first = 1;
  }
  for (size_t i = first; i < cp.size(); ++i) {
    const int c = static_cast<unsigned char>(cp[i]);
    if (c < 32) continue;
    kesInputEvent ev{};
    ev.type = INPUT_KEYDOWN;
    ev.key = 0;
    ev.flags = _InputMouseFlags();
    ev.chr = c;
    ev.x = in.mouseX;
    ev.y = in.mouseY;
    Append(in, ev);
    // The last character, not the last key: a key pressed before it in
    // this frame is still the frame's key.
    in.lastChar = c;
  }
}

void KES_Impl::_InputOnMouseMotion(const plat::MouseMotionEvent& motion) {
  kesInputState& in = m_input;
  int w = 0, h = 0;
  m_device->GetWindowSize(&w, &h);
  in.inside = motion.x >= 0 && motion.y >= 0 && motion.x < w && motion.y < h;
  kesInputEvent ev{};
  ev.type = INPUT_MOUSEMOVE;
  ev.flags = _InputMouseFlags();
  _InputPlaceMouse(float(motion.x), float(motion.y), &ev);
  in.mouseX = ev.x;
  in.mouseY = ev.y;
  Append(in, ev);
}

void KES_Impl::_InputOnMouseButton(const plat::MouseButtonEvent& button) {
  kesInputState& in = m_input;
  const int key = ButtonKey(button.button);
  if (!key) return;
  const bool down = button.down;
  in.held[key] = down;
  kesInputEvent ev{};
  ev.type = down ? INPUT_MBUTTONDOWN : INPUT_MBUTTONUP;
  ev.key = key;
  ev.flags = _InputMouseFlags();
  _InputPlaceMouse(float(button.x), float(button.y), &ev);
  if (down) {
    // Every second click of a series is a double click.
    if (button.clicks >= 2 && button.clicks % 2 == 0) ev.flags |= KESINP_REPEAT;
    in.keyTable[key] |= 1;
    plat::CaptureMouse(true);
    in.captured = true;
  } else {
    in.keyTable[key] |= 2;
    plat::CaptureMouse(false);
    in.captured = false;
    // The cursor goes back to where the game last saw it (it may have been
    // dragged outside while captured); the event takes that place.
    if (ev.x != in.mouseX || ev.y != in.mouseY) Input_SetMousePos(in.mouseX, in.mouseY);
    ev.x = in.mouseX;
    ev.y = in.mouseY;
  }
  const uint32_t serial = Append(in, ev);
  if (down) {
    in.lastKey = key;
    in.lastChar = 0;
    in.lastKeySerial = serial;
  }
}

void KES_Impl::_InputOnMouseWheel(const plat::MouseWheelEvent& wheel) {
  const int steps = wheel.steps;
  if (steps == 0) return;  // sideways only
  kesInputEvent ev{};
  ev.type = INPUT_MOUSEWHEEL;
  ev.flags = _InputMouseFlags();
  ev.wheel = steps;
  _InputPlaceMouse(float(wheel.x), float(wheel.y), &ev);
  m_input.wheel += steps;
  Append(m_input, ev);
}

void KES_Impl::_InputOnWindow(const plat::WindowEvent& window) {
  switch (window.kind) {
    case plat::WindowEventKind::kEnter:
      m_input.inside = true;
      return;
    case plat::WindowEventKind::kLeave:
      m_input.inside = false;
      return;
    case plat::WindowEventKind::kFocusLost:
      // Releases that happen elsewhere never reach us.
      std::memset(m_input.held, 0, sizeof m_input.held);
      return;
    default:
      return;
  }
}

void KES_Impl::Input_GetMousePos(float* x, float* y) {
  if (x) *x = m_input.mouseX;
  if (y) *y = m_input.mouseY;
}

void KES_Impl::Input_SetMousePos(float x, float y) {
  if (!m_hwnd) return;
  float wx = float(int(x)), wy = float(int(y));
  // Invert the window-to-picture mapping (a scale and an offset per axis)
  // from the images of two points.
  float x0 = 0, y0 = 0, x1 = 1000, y1 = 1000;
  m_device->WindowToBackBuffer(&x0, &y0);
  m_device->WindowToBackBuffer(&x1, &y1);
  const float sx = (x1 - x0) / 1000.0f, sy = (y1 - y0) / 1000.0f;
  if (sx != 0 && sy != 0) {
    wx = (wx - x0) / sx;
    wy = (wy - y0) / sy;
  }
  m_device->WarpMouse(int(wx + 0.5f), int(wy + 0.5f));
}

int KES_Impl::Input_GetMouseWheel() { return m_input.wheel; }
bool KES_Impl::Input_IsMouseOver() { return m_input.mouseOver; }

bool KES_Impl::Input_KeyDown(int key) { return key >= 0 && key < 256 && (m_input.keyTable[key] & 1); }
bool KES_Impl::Input_KeyUp(int key) { return key >= 0 && key < 256 && (m_input.keyTable[key] & 2); }
bool KES_Impl::Input_GetKeyState(int key) { return key >= 0 && key < 256 && m_input.held[key]; }
const char* KES_Impl::Input_GetKeyName(int key) { return plat::KeyName(key); }
int KES_Impl::Input_GetKey() { return m_input.lastKey; }
int KES_Impl::Input_GetChar() { return m_input.lastChar; }

bool KES_Impl::Input_GetEvent(kesInputEvent* event) {
  kesInputEventNode* node = m_input.queue;
  if (!node) return false;
  if (event) *event = node->event;
  Unlink(m_input, nullptr, node);
  return true;
}
