/*
 * Turns SDL's events into the platform's plain Event structs and says whether a close request is
 * waiting. PollEvent takes one SDL event off the queue, and Translate fills a freshly reset Event
 * from it. ButtonOf and WindowKindOf map SDL's codes, and KeyMap's helpers handle keys.
 * PostQuitEvent pushes an SDL_QUIT that a later PollEvent hands back as kQuit. CloseRequestPending
 * only peeks, so whatever it finds still reaches the frame loop through PollEvent.
 */
#include "platform/Events.h"

#include <SDL.h>

#include <cstring>

#include "platform/CloseSignals.h"
#include "platform/KeyMap.h"

namespace plat {

namespace {

// Any other button, such as SDL's extra side buttons, comes through as kOther.
MouseButton ButtonOf(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT:
      return MouseButton::kLeft;
    case SDL_BUTTON_RIGHT:
      return MouseButton::kRight;
    case SDL_BUTTON_MIDDLE:
      return MouseButton::kMiddle;
    default:
      return MouseButton::kOther;
  }
}

// Window events not listed here, such as moves, shows and hides, come through as kOther.
WindowEventKind WindowKindOf(Uint8 event) {
  switch (event) {
    case SDL_WINDOWEVENT_CLOSE:
      return WindowEventKind::kClose;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      return WindowEventKind::kFocusGained;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      return WindowEventKind::kFocusLost;
    case SDL_WINDOWEVENT_MINIMIZED:
      return WindowEventKind::kMinimized;
    case SDL_WINDOWEVENT_MAXIMIZED:
      return WindowEventKind::kMaximized;
    case SDL_WINDOWEVENT_RESTORED:
      return WindowEventKind::kRestored;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      return WindowEventKind::kSizeChanged;
    case SDL_WINDOWEVENT_EXPOSED:
      return WindowEventKind::kExposed;
    case SDL_WINDOWEVENT_ENTER:
      return WindowEventKind::kEnter;
    case SDL_WINDOWEVENT_LEAVE:
      return WindowEventKind::kLeave;
    default:
      return WindowEventKind::kOther;
  }
}

void Translate(const SDL_Event& e, Event* out) {
  *out = Event();
  switch (e.type) {
    case SDL_QUIT:
      out->kind = EventKind::kQuit;
      return;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const SDL_Keysym& ks = e.key.keysym;
      out->kind = EventKind::kKey;
      out->key.down = e.type == SDL_KEYDOWN;
      out->key.repeat = e.key.repeat != 0;
      out->key.vk = VirtualKeyFromSdl(ks.sym, ks.scancode, ks.mod);
      out->key.sideVk = SideVirtualKeyFromSdl(ks.scancode);
      out->key.flags = FlagsFromSdlMod(ks.mod);
      return;
    }
    case SDL_TEXTINPUT:
      out->kind = EventKind::kText;
      // strnlen is bounded by SDL's fixed buffer, so text that fills the buffer without a
      // terminator is not read past its end.
      out->text.utf8.assign(e.text.text, strnlen(e.text.text, sizeof e.text.text));
      return;
    case SDL_MOUSEMOTION:
      out->kind = EventKind::kMouseMotion;
      out->motion.x = e.motion.x;
      out->motion.y = e.motion.y;
      return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      out->kind = EventKind::kMouseButton;
      out->button.down = e.type == SDL_MOUSEBUTTONDOWN;
      out->button.button = ButtonOf(e.button.button);
      out->button.clicks = e.button.clicks;
      out->button.x = e.button.x;
      out->button.y = e.button.y;
      return;
    case SDL_MOUSEWHEEL:
      out->kind = EventKind::kMouseWheel;
      // With a flipped device, y = 1 gives steps = -1, so a positive value always means away from
      // the player.
      out->wheel.steps = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
      out->wheel.x = e.wheel.mouseX;
      out->wheel.y = e.wheel.mouseY;
      return;
    case SDL_WINDOWEVENT:
      out->kind = EventKind::kWindow;
      out->window.kind = WindowKindOf(e.window.event);
      // Only a size change carries a size in data1 and data2; every other window event leaves
      // width and height at 0.
      if (out->window.kind == WindowEventKind::kSizeChanged) {
        out->window.width = e.window.data1;
        out->window.height = e.window.data2;
      }
      return;
    default:
      return;
  }
}

}  // namespace

bool PollEvent(Event* event) {
  SDL_Event e;
  // When the queue is empty, *event is left untouched.
  if (!SDL_PollEvent(&e)) return false;
  Translate(e, event);
  return true;
}

void PostQuitEvent() {
  SDL_Event quit = {};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
}

bool CloseRequestPending() {
  // Close signals are checked first because they need no SDL and are answered even before its
  // event subsystem starts.
  if (CloseSignalPending()) return true;
  if (!SDL_WasInit(SDL_INIT_EVENTS)) return false;
  // Pumping moves what the window system has already sent into SDL's queue, so a close that has
  // just arrived is seen.
  SDL_PumpEvents();
  SDL_Event quit;
  // SDL_PEEKEVENT copies events without removing them, so the frame loop still receives the quit.
  if (SDL_PeepEvents(&quit, 1, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) > 0) return true;
  // The window events waiting, a close among them (a full queue holds at
  // most a few hundred).
  SDL_Event events[256];
  // At most 256 window events are copied and looked at, in queue order.
  const int count = SDL_PeepEvents(events, 256, SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT);
  for (int i = 0; i < count; ++i)
    if (events[i].window.event == SDL_WINDOWEVENT_CLOSE) return true;
  return false;
}

}  // namespace plat
