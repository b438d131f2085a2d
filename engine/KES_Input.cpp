// Input: SDL's keyboard and mouse events become engine input events in a
// per-frame queue, a per-frame key table and a few last-seen values.
#include <cstring>
#include <string>

#include "engine/KES_Impl.h"
#include "engine/KeyMap.h"
#include "platform/GLDevice.h"
#include "platform/Text.h"

namespace {

// The sides of Shift, Ctrl and Alt as Windows numbers them.
int SideKey(SDL_Scancode sc) {
  switch (sc) {
    case SDL_SCANCODE_LSHIFT:
      return 160;
    case SDL_SCANCODE_RSHIFT:
      return 161;
    case SDL_SCANCODE_LCTRL:
      return 162;
    case SDL_SCANCODE_RCTRL:
      return 163;
    case SDL_SCANCODE_LALT:
      return 164;
    case SDL_SCANCODE_RALT:
      return 165;
    default:
      return 0;
  }
}

int ButtonKey(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT:
      return KESK_LBUTTON;
    case SDL_BUTTON_RIGHT:
      return KESK_RBUTTON;
    case SDL_BUTTON_MIDDLE:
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
  m_input.lockMod = 0;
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

void KES_Impl::_InputOnEvent(const SDL_Event& e) {
  kesInputState& in = m_input;
  const uint32_t textTarget = in.textTarget;
  in.textTarget = 0;

  // Position of a mouse event: window coordinates onto the picture, then
  // clamped to the screen.
  auto place = [this](float x, float y, kesInputEvent* ev) {
    if (m_device) m_device->WindowToBackBuffer(&x, &y);
    const float maxX = float(m_screenWidth - 1), maxY = float(m_screenHeight - 1);
    ev->x = x < 0 ? 0 : (x > maxX ? maxX : x);
    ev->y = y < 0 ? 0 : (y > maxY ? maxY : y);
  };
  // Flags of a mouse event: held modifiers and the last known lock states.
  auto mouseFlags = [&in]() {
    int flags = kes::FlagsFromSdlMod(in.lockMod) & (KESINP_CAPSLOCK | KESINP_SCROLLLOCK | KESINP_NUMLOCK);
    if (in.held[KESK_SHIFT]) flags |= KESINP_SHIFT;
    if (in.held[KESK_CTRL]) flags |= KESINP_CTRL;
    if (in.held[KESK_ALT]) flags |= KESINP_ALT;
    return flags;
  };

  kesInputEvent ev{};
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const SDL_Keysym& ks = e.key.keysym;
      const bool down = e.type == SDL_KEYDOWN;
      const int vk = kes::VirtualKeyFromSdl(ks.sym, ks.scancode, ks.mod);
      in.lockMod = ks.mod;
      if (vk <= 0 || vk > 255) return;

      // Held keys: the sides of Shift, Ctrl and Alt each, the generic
      // number while either side is down.
      if (int side = SideKey(ks.scancode)) {
        in.held[side] = down;
        in.held[vk] = in.held[side & ~1] || in.held[side | 1];
      } else {
        in.held[vk] = down;
      }

      ev.type = down ? INPUT_KEYDOWN : INPUT_KEYUP;
      ev.key = vk;
      ev.flags = kes::FlagsFromSdlMod(ks.mod);
      if (down && e.key.repeat) ev.flags |= KESINP_REPEAT;
      ev.chr = kes::CharFromVirtualKey(vk, ev.flags);
      if (!down && in.typed[vk]) ev.chr = in.typed[vk];
      ev.x = in.mouseX;
      ev.y = in.mouseY;
      if (down) {
        if (!e.key.repeat) in.keyTable[vk] |= 1;
        in.typed[vk] = 0;
      } else {
        in.keyTable[vk] |= 2;
        in.typed[vk] = 0;
      }
      uint32_t serial = Append(in, ev);
      if (down) {
        in.lastKey = vk;
        in.lastChar = ev.chr;
        in.lastKeySerial = serial;
        in.textTarget = serial;
      }
      return;
    }

    case SDL_TEXTINPUT: {
      // The text a key press typed, in the layout in use, replaces the
      // character of that press when it is one printable character.
      if (!textTarget) return;
      const char* text = e.text.text;
      size_t length = strnlen(text, sizeof e.text.text);
      std::string utf8(text, length);
      std::string cp = plat::Utf8ToCp1252(utf8);
      if (cp.size() != 1) return;
      const int c = static_cast<unsigned char>(cp[0]);
      if (c < 32 || (c == '?' && utf8 != "?")) return;
      if (in.tail && in.tail->serial == textTarget) {
        in.tail->event.chr = c;
        in.typed[in.tail->event.key & 0xFF] = c;
      }
      if (in.lastKeySerial == textTarget) in.lastChar = c;
      return;
    }

    case SDL_MOUSEMOTION: {
      int w = 0, h = 0;
      if (m_hwnd) SDL_GetWindowSize(m_hwnd, &w, &h);
      in.inside = e.motion.x >= 0 && e.motion.y >= 0 && e.motion.x < w && e.motion.y < h;
      ev.type = INPUT_MOUSEMOVE;
      ev.flags = mouseFlags();
      place(float(e.motion.x), float(e.motion.y), &ev);
      in.mouseX = ev.x;
      in.mouseY = ev.y;
      Append(in, ev);
      return;
    }

    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const int key = ButtonKey(e.button.button);
      if (!key) return;
      const bool down = e.type == SDL_MOUSEBUTTONDOWN;
      in.held[key] = down;
      ev.type = down ? INPUT_MBUTTONDOWN : INPUT_MBUTTONUP;
      ev.key = key;
      ev.flags = mouseFlags();
      place(float(e.button.x), float(e.button.y), &ev);
      if (down) {
        // Every second click of a series is a double click.
        if (e.button.clicks >= 2 && e.button.clicks % 2 == 0) ev.flags |= KESINP_REPEAT;
        in.keyTable[key] |= 1;
        SDL_CaptureMouse(SDL_TRUE);
        in.captured = true;
      } else {
        in.keyTable[key] |= 2;
        SDL_CaptureMouse(SDL_FALSE);
        in.captured = false;
        // The cursor goes back to where the game last saw it (it may have
        // been dragged outside while captured); the event takes that place.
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
      return;
    }

    case SDL_MOUSEWHEEL: {
      int steps = e.wheel.y;
      if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) steps = -steps;
      if (steps == 0) return;  // sideways only
      ev.type = INPUT_MOUSEWHEEL;
      ev.flags = mouseFlags();
      ev.wheel = steps;
      place(float(e.wheel.mouseX), float(e.wheel.mouseY), &ev);
      in.wheel += steps;
      Append(in, ev);
      return;
    }

    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_ENTER:
          in.inside = true;
          break;
        case SDL_WINDOWEVENT_LEAVE:
          in.inside = false;
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          // Releases that happen elsewhere never reach us.
          std::memset(in.held, 0, sizeof in.held);
          break;
        default:
          break;
      }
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
  if (m_device) {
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
  }
  SDL_WarpMouseInWindow(m_hwnd, int(wx + 0.5f), int(wy + 0.5f));
}

int KES_Impl::Input_GetMouseWheel() { return m_input.wheel; }
bool KES_Impl::Input_IsMouseOver() { return m_input.mouseOver; }

bool KES_Impl::Input_KeyDown(int key) { return key >= 0 && key < 256 && (m_input.keyTable[key] & 1); }
bool KES_Impl::Input_KeyUp(int key) { return key >= 0 && key < 256 && (m_input.keyTable[key] & 2); }
bool KES_Impl::Input_GetKeyState(int key) { return key >= 0 && key < 256 && m_input.held[key]; }
const char* KES_Impl::Input_GetKeyName(int key) { return kes::KeyName(key); }
int KES_Impl::Input_GetKey() { return m_input.lastKey; }
int KES_Impl::Input_GetChar() { return m_input.lastChar; }

bool KES_Impl::Input_GetEvent(kesInputEvent* event) {
  kesInputEventNode* node = m_input.queue;
  if (!node) return false;
  if (event) *event = node->event;
  Unlink(m_input, nullptr, node);
  return true;
}
