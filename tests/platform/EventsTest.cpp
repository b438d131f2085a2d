// The window system's events as the platform hands them on: each event put
// into SDL's queue comes out of PollEvent as the platform's own struct, with
// keys already turned into virtual-key numbers and event flags.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/Events.h"

namespace {

// Each test runs with only SDL's event subsystem started and an emptied queue, so the events a
// test pushes are the only ones PollEvent can find.
class PlatformEvents : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    // SDL drops pushed events of a disabled type, so text input is switched on here for the
    // SDL_TEXTINPUT events of the text test to reach the queue.
    SDL_EventState(SDL_TEXTINPUT, SDL_ENABLE);
    // Flushing every event type removes whatever the subsystem's start may have queued, which
    // would otherwise break Pass's one-in, one-out check.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  void TearDown() override { SDL_QuitSubSystem(SDL_INIT_EVENTS); }

  // Puts one SDL event into the queue and takes it out translated.
  plat::Event Pass(SDL_Event e) {
    // SDL_PushEvent returns 1 only when the event was actually queued, so a failure here points at
    // SDL rather than at the translation.
    EXPECT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    plat::Event out;
    EXPECT_TRUE(plat::PollEvent(&out));
    // A second poll on the now-empty queue must find nothing, which proves one SDL event becomes
    // exactly one platform event.
    plat::Event none;
    EXPECT_FALSE(plat::PollEvent(&none)) << "one event in, one out";
    return out;
  }
};

// The flags column shows how modifiers translate: Shift gives 1, Ctrl 2, Alt 4, Caps Lock 8,
// Scroll Lock 16 and Num Lock 32, while the GUI modifier adds nothing (the Windows-key row expects
// 0). Only the right Ctrl row has a side number (163); every other row expects 0. Shift does not
// change a letter's number, and an unknown key still arrives as a key event, with number 0.
TEST_F(PlatformEvents, KeysArriveAsVirtualKeysWithTheirFlags) {
  const struct {
    const char* name;
    Uint32 type;
    SDL_Keycode sym;
    SDL_Scancode scancode;
    Uint16 mod;
    Uint8 repeat;
    int vk, sideVk, flags;
  } rows[] = {
      {"a letter with Shift and Caps Lock", SDL_KEYDOWN, SDLK_a, SDL_SCANCODE_A, KMOD_LSHIFT | KMOD_CAPS, 0,
       'A', 0, 1 | 8},
      {"a held key repeating", SDL_KEYDOWN, SDLK_SPACE, SDL_SCANCODE_SPACE, 0, 1, ' ', 0, 0},
      {"the right Ctrl released, Num Lock on", SDL_KEYUP, SDLK_RCTRL, SDL_SCANCODE_RCTRL, KMOD_NUM, 0, 17,
       163, 32},
      {"keypad Enter with Alt is Enter", SDL_KEYDOWN, SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, KMOD_LALT, 0, 13,
       0, 4},
      {"the left Windows key", SDL_KEYDOWN, SDLK_LGUI, SDL_SCANCODE_LGUI, KMOD_LGUI, 0, 91, 0, 0},
      {"Ctrl and Scroll Lock", SDL_KEYDOWN, SDLK_F4, SDL_SCANCODE_F4, KMOD_LCTRL | KMOD_SCROLL, 0, 115, 0,
       2 | 16},
      {"a key without a virtual key", SDL_KEYDOWN, SDLK_UNKNOWN, SDL_SCANCODE_UNKNOWN, 0, 0, 0, 0, 0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    SDL_Event e = {};
    e.type = r.type;
    // The pressed state is set to agree with the event type, as it would be in an event SDL made
    // itself.
    e.key.state = r.type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = r.repeat;
    e.key.keysym.sym = r.sym;
    e.key.keysym.scancode = r.scancode;
    e.key.keysym.mod = r.mod;
    const plat::Event out = Pass(e);
    ASSERT_EQ(out.kind, plat::EventKind::kKey);
    EXPECT_EQ(out.key.down, r.type == SDL_KEYDOWN);
    // Any nonzero SDL repeat count becomes a plain true.
    EXPECT_EQ(out.key.repeat, r.repeat != 0);
    EXPECT_EQ(out.key.vk, r.vk);
    EXPECT_EQ(out.key.sideVk, r.sideVk);
    EXPECT_EQ(out.key.flags, r.flags);
  }
}

// The longest text SDL can carry is the field's size minus one, since the last byte must stay free
// for the terminating zero.
TEST_F(PlatformEvents, TextKeepsItsBytesUpToTheLongestSdlGives) {
  const std::string longest(sizeof(SDL_TextInputEvent::text) - 1, 'x');
  // The cases are a two-byte non-ASCII sequence, a single ASCII byte, and a text that fills the
  // field, all expected back byte for byte.
  for (const std::string& text : {std::string("\xC3\xA9"), std::string("?"), longest}) {
    SCOPED_TRACE(text);
    SDL_Event e = {};
    e.type = SDL_TEXTINPUT;
    // copy writes at most sizeof - 1 bytes and adds no terminator, so the text ends at the zeroes
    // left by e = {}.
    text.copy(e.text.text, sizeof e.text.text - 1);
    const plat::Event out = Pass(e);
    ASSERT_EQ(out.kind, plat::EventKind::kText);
    EXPECT_EQ(out.text.utf8, text);
  }
}

// SDL's X1 button arrives as kOther, so every button beyond the three named ones shares one kind.
// The click count and the position pass unchanged for both presses and releases.
TEST_F(PlatformEvents, MouseButtonsMotionAndWheel) {
  const struct {
    Uint8 sdlButton;
    plat::MouseButton button;
  } buttons[] = {{SDL_BUTTON_LEFT, plat::MouseButton::kLeft},
                 {SDL_BUTTON_RIGHT, plat::MouseButton::kRight},
                 {SDL_BUTTON_MIDDLE, plat::MouseButton::kMiddle},
                 {SDL_BUTTON_X1, plat::MouseButton::kOther}};
  for (const auto& b : buttons) {
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
      SCOPED_TRACE(testing::Message()
                   << "button " << int(b.sdlButton) << (type == SDL_MOUSEBUTTONDOWN ? " down" : " up"));
      SDL_Event e = {};
      e.type = type;
      e.button.button = b.sdlButton;
      e.button.clicks = 2;
      e.button.x = 17;
      e.button.y = 23;
      const plat::Event out = Pass(e);
      ASSERT_EQ(out.kind, plat::EventKind::kMouseButton);
      EXPECT_EQ(out.button.button, b.button);
      EXPECT_EQ(out.button.down, type == SDL_MOUSEBUTTONDOWN);
      EXPECT_EQ(out.button.clicks, 2);
      EXPECT_EQ(out.button.x, 17);
      EXPECT_EQ(out.button.y, 23);
    }
  }

  SDL_Event motion = {};
  motion.type = SDL_MOUSEMOTION;
  // A negative coordinate must survive the translation, so positions are signed and not clamped to
  // the window.
  motion.motion.x = -4;  // outside the window while the mouse is captured
  motion.motion.y = 300;
  const plat::Event moved = Pass(motion);
  ASSERT_EQ(moved.kind, plat::EventKind::kMouseMotion);
  EXPECT_EQ(moved.motion.x, -4);
  EXPECT_EQ(moved.motion.y, 300);

  // Steps come from the vertical amount only, and are negated when the device reports flipped
  // direction: a flipped 3 becomes -3. A purely sideways scroll gives 0 steps. The event's x and y
  // are the pointer position taken from mouseX and mouseY (40, 50), not the scroll amounts.
  const struct {
    const char* name;
    Sint32 x, y;
    Uint32 direction;
    int steps;
  } wheels[] = {
      {"away from the player", 0, 2, SDL_MOUSEWHEEL_NORMAL, 2},
      {"towards the player", 0, -1, SDL_MOUSEWHEEL_NORMAL, -1},
      {"a flipped device turned back", 0, 3, SDL_MOUSEWHEEL_FLIPPED, -3},
      {"sideways only", 5, 0, SDL_MOUSEWHEEL_NORMAL, 0},
  };
  for (const auto& w : wheels) {
    SCOPED_TRACE(w.name);
    SDL_Event e = {};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.x = w.x;
    e.wheel.y = w.y;
    e.wheel.direction = w.direction;
    e.wheel.mouseX = 40;
    e.wheel.mouseY = 50;
    const plat::Event out = Pass(e);
    ASSERT_EQ(out.kind, plat::EventKind::kMouseWheel);
    EXPECT_EQ(out.wheel.steps, w.steps);
    EXPECT_EQ(out.wheel.x, 40);
    EXPECT_EQ(out.wheel.y, 50);
  }
}

// Every row carries 320 and 200 in data1 and data2, yet only kSizeChanged may report them as width
// and height. Every other kind must report 0 and 0, so a move's position is never read as a size.
TEST_F(PlatformEvents, WindowEventsKeepTheirKindAndOnlyAResizeASize) {
  const struct {
    Uint8 sdl;
    plat::WindowEventKind kind;
  } rows[] = {
      {SDL_WINDOWEVENT_CLOSE, plat::WindowEventKind::kClose},
      {SDL_WINDOWEVENT_FOCUS_GAINED, plat::WindowEventKind::kFocusGained},
      {SDL_WINDOWEVENT_FOCUS_LOST, plat::WindowEventKind::kFocusLost},
      {SDL_WINDOWEVENT_MINIMIZED, plat::WindowEventKind::kMinimized},
      {SDL_WINDOWEVENT_MAXIMIZED, plat::WindowEventKind::kMaximized},
      {SDL_WINDOWEVENT_RESTORED, plat::WindowEventKind::kRestored},
      {SDL_WINDOWEVENT_SIZE_CHANGED, plat::WindowEventKind::kSizeChanged},
      {SDL_WINDOWEVENT_EXPOSED, plat::WindowEventKind::kExposed},
      {SDL_WINDOWEVENT_ENTER, plat::WindowEventKind::kEnter},
      {SDL_WINDOWEVENT_LEAVE, plat::WindowEventKind::kLeave},
      // A move carries a place in the same fields, which is no size.
      {SDL_WINDOWEVENT_MOVED, plat::WindowEventKind::kOther},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(int(r.sdl));
    SDL_Event e = {};
    e.type = SDL_WINDOWEVENT;
    e.window.event = r.sdl;
    e.window.data1 = 320;
    e.window.data2 = 200;
    const plat::Event out = Pass(e);
    ASSERT_EQ(out.kind, plat::EventKind::kWindow);
    EXPECT_EQ(out.window.kind, r.kind);
    const bool resize = r.kind == plat::WindowEventKind::kSizeChanged;
    EXPECT_EQ(out.window.width, resize ? 320 : 0);
    EXPECT_EQ(out.window.height, resize ? 200 : 0);
  }
}

TEST_F(PlatformEvents, QuitOtherEventsAndAnEmptyQueue) {
  plat::Event out;
  // An empty queue returns false, so the caller's pump loop can stop there.
  EXPECT_FALSE(plat::PollEvent(&out)) << "nothing pending";

  // PostQuitEvent queues exactly one quit: the next poll takes it and the one after finds nothing.
  plat::PostQuitEvent();
  ASSERT_TRUE(plat::PollEvent(&out));
  EXPECT_EQ(out.kind, plat::EventKind::kQuit);
  EXPECT_FALSE(plat::PollEvent(&out)) << "one quit posted, one taken";

  // An event nobody above the platform acts on still counts as one taken
  // off the queue, so that the pump goes on to the next.
  SDL_Event user = {};
  user.type = SDL_USEREVENT;
  EXPECT_EQ(Pass(user).kind, plat::EventKind::kOther);
}

}  // namespace
