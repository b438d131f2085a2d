// Input through the real engine: SDL events are injected with SDL_PushEvent,
// the frame loop dispatches them, and a frame function reads what the game
// would read.
#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/impl/InputState.h"
#include "engine/kes.h"
#include "support/HeadlessEngine.h"

namespace {

// The engine is given FrameFunc, which forwards each frame to g_frame. RunFrames replaces g_frame
// on each call, and a true result ends the loop in System_Start.
std::function<bool()> g_frame;
bool FrameFunc() { return g_frame(); }

class InputTest : public HeadlessEngineTest {
 protected:
  // A 1024x768 screen gives the clamping test its bounds of 1023 and 767.
  InputTest() {
    engineOptions.width = 1024;
    engineOptions.height = 768;
    engineOptions.frameFunc = FrameFunc;
    engineStage = EngineStage::kStarted;
  }
  // SetUp runs one empty frame, so the window's start-up events are dispatched and then cleared at
  // the frame end before a test pushes its own. It returns early if the base fixture failed.
  void SetUp() override {
    HeadlessEngineTest::SetUp();
    if (HasFatalFailure()) return;
    // Let the window's own start-up events pass.
    RunFrames({[](KES*) {}});
  }
  void TearDown() override {
    HeadlessEngineTest::TearDown();
    // Cleared after the engine teardown, because the lambda held references to the locals of a
    // RunFrames call that has finished.
    g_frame = nullptr;
  }

  // Runs one frame per step; the loop dispatches every pending event before
  // each frame. Steps may push events for the next frame.
  void RunFrames(std::vector<std::function<void(KES*)>> steps) {
    // steps and frame are captured by reference, so g_frame is only valid during this call. Each
    // frame runs the next step and returns true after the last one, and the check after
    // System_Start confirms that every step ran. An ASSERT failure here returns only from
    // RunFrames.
    size_t frame = 0;
    g_frame = [&]() {
      steps[frame](kes);
      return ++frame == steps.size();
    };
    ASSERT_TRUE(kes->System_Start());
    EXPECT_EQ(frame, steps.size());
  }

  // Drains the queue with Input_GetEvent until it returns false, keeping the order in which events
  // were queued.
  static std::vector<kesInputEvent> TakeEvents(KES* kes) {
    std::vector<kesInputEvent> events;
    kesInputEvent ev;
    while (kes->Input_GetEvent(&ev)) events.push_back(ev);
    return events;
  }
};

void PushKey(bool down, SDL_Keycode sym, SDL_Scancode sc, Uint16 mod = KMOD_NONE, bool repeat = false) {
  // A zeroed event leaves the window id, timestamp and other unused fields at 0. SDL_PushEvent
  // returns 1 once the event is queued, and ASSERT_EQ returns only from this helper.
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.repeat = repeat;
  e.key.keysym.sym = sym;
  e.key.keysym.scancode = sc;
  e.key.keysym.mod = mod;
  ASSERT_EQ(SDL_PushEvent(&e), 1);
}

void PushText(const char* utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  SDL_strlcpy(e.text.text, utf8, sizeof e.text.text);
  ASSERT_EQ(SDL_PushEvent(&e), 1);
}

void PushMotion(int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  ASSERT_EQ(SDL_PushEvent(&e), 1);
}

void PushButton(bool down, Uint8 button, int x, int y, Uint8 clicks = 1) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = button;
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  // clicks is SDL's click count, where 2 marks a double click.
  e.button.clicks = clicks;
  e.button.x = x;
  e.button.y = y;
  ASSERT_EQ(SDL_PushEvent(&e), 1);
}

void PushWheel(int y, bool flipped, int x = 0, int my = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.y = y;
  // A flipped direction makes the engine count the notches the other way.
  e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
  e.wheel.mouseX = x;
  e.wheel.mouseY = my;
  ASSERT_EQ(SDL_PushEvent(&e), 1);
}

void PushWindowEvent(Uint8 event) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = event;
  ASSERT_EQ(SDL_PushEvent(&e), 1);
}

// One SDL key with its modifier state, plus the virtual key, character and flags the engine must
// report for both its press and its release.
struct KeyRow {
  const char* what;
  SDL_Keycode sym;
  SDL_Scancode sc;
  Uint16 mod;
  int vk;
  int chr;
  int flags;
};

// No text events are pushed, so characters come from the key alone, as on a US layout. Ctrl with a
// letter or "[" gives its control code (a → 1, z → 26, [ → 27), Caps and Shift cancel each other,
// and Ctrl+Alt types nothing. Without Num Lock, keypad keys report navigation keys (Keypad 8 as
// 38, like Up) and no character. The last two rows take the virtual key from the symbol when it is
// a Latin letter, otherwise from the scancode.
const KeyRow kKeyRows[] = {
    {"a", SDLK_a, SDL_SCANCODE_A, KMOD_NONE, 65, 'a', 0},
    {"Shift+a", SDLK_a, SDL_SCANCODE_A, KMOD_LSHIFT, 65, 'A', KESINP_SHIFT},
    {"Caps a", SDLK_a, SDL_SCANCODE_A, KMOD_CAPS, 65, 'A', KESINP_CAPSLOCK},
    {"Caps Shift+a", SDLK_a, SDL_SCANCODE_A, KMOD_CAPS | KMOD_RSHIFT, 65, 'a',
     KESINP_CAPSLOCK | KESINP_SHIFT},
    {"Ctrl+a", SDLK_a, SDL_SCANCODE_A, KMOD_LCTRL, 65, 1, KESINP_CTRL},
    {"Ctrl+z", SDLK_z, SDL_SCANCODE_Z, KMOD_RCTRL, 90, 26, KESINP_CTRL},
    {"Alt+a", SDLK_a, SDL_SCANCODE_A, KMOD_LALT, 65, 'a', KESINP_ALT},
    {"Ctrl+Alt+a", SDLK_a, SDL_SCANCODE_A, KMOD_LCTRL | KMOD_RALT, 65, 0, KESINP_CTRL | KESINP_ALT},
    {"Shift+2", SDLK_2, SDL_SCANCODE_2, KMOD_LSHIFT, 50, '@', KESINP_SHIFT},
    {"0", SDLK_0, SDL_SCANCODE_0, KMOD_NONE, 48, '0', 0},
    {"Shift+;", SDLK_SEMICOLON, SDL_SCANCODE_SEMICOLON, KMOD_LSHIFT, 186, ':', KESINP_SHIFT},
    {"'", SDLK_QUOTE, SDL_SCANCODE_APOSTROPHE, KMOD_NONE, 222, '\'', 0},
    {"Ctrl+[", SDLK_LEFTBRACKET, SDL_SCANCODE_LEFTBRACKET, KMOD_LCTRL, 219, 27, KESINP_CTRL},
    {"Shift+`", SDLK_BACKQUOTE, SDL_SCANCODE_GRAVE, KMOD_LSHIFT, 192, '~', KESINP_SHIFT},
    {"Enter", SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_NONE, 13, 13, 0},
    {"Ctrl+Enter", SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LCTRL, 13, 10, KESINP_CTRL},
    {"Escape", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, KMOD_NONE, 27, 27, 0},
    {"Backspace", SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, KMOD_NONE, 8, 8, 0},
    {"Tab", SDLK_TAB, SDL_SCANCODE_TAB, KMOD_NONE, 9, 9, 0},
    {"Space", SDLK_SPACE, SDL_SCANCODE_SPACE, KMOD_NONE, 32, ' ', 0},
    {"F1", SDLK_F1, SDL_SCANCODE_F1, KMOD_NONE, 112, 0, 0},
    {"F12", SDLK_F12, SDL_SCANCODE_F12, KMOD_NONE, 123, 0, 0},
    {"Left Shift", SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, 16, 0, KESINP_SHIFT},
    {"Right Ctrl", SDLK_RCTRL, SDL_SCANCODE_RCTRL, KMOD_RCTRL, 17, 0, KESINP_CTRL},
    {"Up", SDLK_UP, SDL_SCANCODE_UP, KMOD_NONE, 38, 0, 0},
    {"Delete", SDLK_DELETE, SDL_SCANCODE_DELETE, KMOD_NONE, 46, 0, 0},
    {"Keypad 8, Num Lock", SDLK_KP_8, SDL_SCANCODE_KP_8, KMOD_NUM, 104, '8', KESINP_NUMLOCK},
    {"Keypad 8", SDLK_KP_8, SDL_SCANCODE_KP_8, KMOD_NONE, 38, 0, 0},
    {"Keypad 5", SDLK_KP_5, SDL_SCANCODE_KP_5, KMOD_NONE, 12, 0, 0},
    {"Keypad 0, Num Lock", SDLK_KP_0, SDL_SCANCODE_KP_0, KMOD_NUM, 96, '0', KESINP_NUMLOCK},
    {"Keypad 0", SDLK_KP_0, SDL_SCANCODE_KP_0, KMOD_NONE, 45, 0, 0},
    {"Keypad ., Num Lock", SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, KMOD_NUM, 110, '.', KESINP_NUMLOCK},
    {"Keypad .", SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, KMOD_NONE, 46, 0, 0},
    {"Keypad *", SDLK_KP_MULTIPLY, SDL_SCANCODE_KP_MULTIPLY, KMOD_NONE, 106, '*', 0},
    {"Keypad Enter", SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, KMOD_NUM, 13, 13, KESINP_NUMLOCK},
    {"Scroll Lock on", SDLK_b, SDL_SCANCODE_B, KMOD_SCROLL, 66, 'b', KESINP_SCROLLLOCK},
    {"AZERTY a key", SDLK_q, SDL_SCANCODE_A, KMOD_NONE, 81, 'q', 0},    // the symbol decides
    {"Cyrillic f key", 0x0430, SDL_SCANCODE_F, KMOD_NONE, 70, 'f', 0},  // else the position
};

TEST_F(InputTest, KeyEventsCarryVirtualKeyCharacterAndFlags) {
  std::vector<kesInputEvent> events;
  for (const KeyRow& row : kKeyRows) {
    // Each row adds a press and a release, so row i's events sit at 2i and 2i+1. The move and the
    // press of X follow as the last two.
    PushKey(true, row.sym, row.sc, row.mod);
    PushKey(false, row.sym, row.sc, row.mod);
  }
  PushMotion(300, 400);
  PushKey(true, SDLK_x, SDL_SCANCODE_X);
  RunFrames({[&](KES* k) { events = TakeEvents(k); }});

  const size_t rows = sizeof kKeyRows / sizeof kKeyRows[0];
  ASSERT_EQ(events.size(), rows * 2 + 2);
  for (size_t i = 0; i < rows; ++i) {
    const KeyRow& row = kKeyRows[i];
    for (int up = 0; up < 2; ++up) {
      const kesInputEvent& ev = events[i * 2 + up];
      SCOPED_TRACE(std::string(row.what) + (up ? " up" : " down"));
      EXPECT_EQ(ev.type, up ? INPUT_KEYUP : INPUT_KEYDOWN);
      EXPECT_EQ(ev.key, row.vk);
      EXPECT_EQ(ev.chr, row.chr);
      EXPECT_EQ(ev.flags, row.flags);
      EXPECT_EQ(ev.wheel, 0);
    }
  }
  // Key events carry the stored mouse position.
  EXPECT_EQ(events.back().type, INPUT_KEYDOWN);
  // Every pushed event is dispatched before the frame, so the move is already stored when the X
  // press becomes an event.
  EXPECT_EQ(events.back().x, 300.0f);
  EXPECT_EQ(events.back().y, 400.0f);
}

TEST_F(InputTest, KeyTableLastKeyAndRepeats) {
  PushKey(true, SDLK_a, SDL_SCANCODE_A);
  PushKey(true, SDLK_b, SDL_SCANCODE_B, KMOD_LSHIFT);
  RunFrames({
      [](KES* k) {
        EXPECT_TRUE(k->Input_KeyDown(65));
        EXPECT_TRUE(k->Input_KeyDown(66));
        EXPECT_FALSE(k->Input_KeyUp(65));
        EXPECT_EQ(k->Input_GetKey(), 66);  // the second press of the frame
        // Shift held with B makes the frame's character 'B'.
        EXPECT_EQ(k->Input_GetChar(), 'B');
        EXPECT_TRUE(k->Input_GetKeyState(65));
        // The system repeats the held key.
        PushKey(true, SDLK_a, SDL_SCANCODE_A, KMOD_NONE, true);
      },
      [](KES* k) {
        // The repeat still becomes an event flagged only KESINP_REPEAT. It updates the frame's key
        // to 65, and the key stays held.
        EXPECT_FALSE(k->Input_KeyDown(65));  // a repeat sets no "pressed" bit
        std::vector<kesInputEvent> events = TakeEvents(k);
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].flags, KESINP_REPEAT);
        EXPECT_EQ(k->Input_GetKey(), 65);
        EXPECT_TRUE(k->Input_GetKeyState(65));
        PushKey(false, SDLK_a, SDL_SCANCODE_A);
      },
      [](KES* k) {
        EXPECT_TRUE(k->Input_KeyUp(65));
        EXPECT_FALSE(k->Input_GetKeyState(65));
        // B's press in the first frame was never released, so B stays held two frames later.
        EXPECT_TRUE(k->Input_GetKeyState(66));
        EXPECT_EQ(k->Input_GetKey(), 0);  // a release is no press
      },
  });
}

TEST_F(InputTest, ShiftSidesAreHeldSeparately) {
  PushKey(true, SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT);
  PushKey(true, SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, KMOD_SHIFT);
  // The left release is pushed with only the right Shift in its modifier state.
  PushKey(false, SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_RSHIFT);
  RunFrames({[](KES* k) {
               EXPECT_TRUE(k->Input_GetKeyState(16));  // the right one is still down
               // 160 is the left Shift, released above, and 161 the right, still held; 16 stays
               // held while either side is.
               EXPECT_FALSE(k->Input_GetKeyState(160));
               EXPECT_TRUE(k->Input_GetKeyState(161));
               // Releasing the right side as well clears 16 in the next frame.
               PushKey(false, SDLK_RSHIFT, SDL_SCANCODE_RSHIFT);
             },
             [](KES* k) { EXPECT_FALSE(k->Input_GetKeyState(16)); }});
}

TEST_F(InputTest, TextInputGivesTheCharacterOfThePress) {
  // Text that arrives right after a press replaces that press's character with the text converted
  // to Windows-1252, or '?' where that set has no code. Five events result: Q down, Q up, the
  // keyless x, L down and 2 down.
  std::vector<kesInputEvent> events;
  PushKey(true, SDLK_q, SDL_SCANCODE_Q, KMOD_RALT);  // AltGr+Q on a layout with a euro sign there
  PushText("\xE2\x82\xAC");                          // U+20AC, byte 0x80 in Windows-1252
  PushKey(false, SDLK_q, SDL_SCANCODE_Q, KMOD_RALT);
  PushText("x");  // text after a release amends nothing: it is typed on its own
  PushKey(true, SDLK_l, SDL_SCANCODE_L, KMOD_RALT);
  PushText("\xC5\x82");  // AltGr+L typing U+0142, which Windows-1252 lacks
  PushKey(true, SDLK_2, SDL_SCANCODE_2, KMOD_LSHIFT);
  PushText("\"");  // Shift+2 on a layout that types a quote
  RunFrames({[&](KES* k) {
    // The frame's character is what the last press typed: '"' from the text, not the '@' of
    // Shift+2 alone.
    EXPECT_EQ(k->Input_GetChar(), '"');
    events = TakeEvents(k);
  }});
  ASSERT_EQ(events.size(), 5u);
  EXPECT_EQ(events[0].chr, 0x80);
  EXPECT_EQ(events[1].chr, 0x80);  // the release carries what the press typed
  EXPECT_EQ(events[2].key, 0);
  EXPECT_EQ(events[2].chr, 'x');
  EXPECT_EQ(events[3].chr, '?');  // not the US layout's 'l'
  EXPECT_EQ(events[4].chr, '"');
}

// Characters that come as text with no key press right before them (from
// a compose key, a dead key or an input method) are typed as key-down
// events without a key, in order; a key pressed before them stays the
// frame's key. A text of several characters after a press gives the press
// its first one.
struct Typed {
  // Holds only type, key and character, which is all these cases fix. PrintTo lets gtest show
  // mismatching lists readably.
  int type, key, chr;
  bool operator==(const Typed& o) const { return type == o.type && key == o.key && chr == o.chr; }
};
void PrintTo(const Typed& t, std::ostream* os) { *os << "{" << t.type << ", " << t.key << ", " << t.chr << "}"; }

TEST_F(InputTest, TextThatFollowsNoKeyIsTypedOnItsOwn) {
  struct Case {
    const char* what;
    std::function<void()> push;
    std::vector<Typed> events;
    int lastKey, lastChar;
  };
  const int down = INPUT_KEYDOWN, up = INPUT_KEYUP;
  // Each case's push runs just before a single frame. For example, "Zoë" gives three keyless
  // key-downs, ending with 0xEB as the frame's character while its key stays 0. In the dead-key
  // case, the X press takes 0xB4 from "´x" and 'x' follows keyless, so the frame's key stays 'X'
  // while its character becomes 'x'.
  const Case cases[] = {
      {"a compose key's letter alone", [] { PushText("\xC3\xAB"); }, {{down, 0, 0xEB}}, 0, 0xEB},
      {"a letter after a released key",
       [] {
         PushKey(true, SDLK_o, SDL_SCANCODE_O);
         PushText("o");
         PushKey(false, SDLK_o, SDL_SCANCODE_O);
         PushText("\xC3\xA9");
       },
       {{down, 'O', 'o'}, {up, 'O', 'o'}, {down, 0, 0xE9}},
       'O',
       0xE9},
      {"an input method's word",
       [] { PushText("Zo\xC3\xAB"); },
       {{down, 0, 'Z'}, {down, 0, 'o'}, {down, 0, 0xEB}},
       0,
       0xEB},
      {"a dead key that does not combine, then a letter",
       [] {
         PushKey(true, SDLK_x, SDL_SCANCODE_X);
         PushText("\xC2\xB4x");
       },
       {{down, 'X', 0xB4}, {down, 0, 'x'}},
       'X',
       'x'},
      {"a letter outside the character set", [] { PushText("\xD0\x96"); }, {{down, 0, '?'}}, 0, '?'},
      {"control characters type nothing", [] { PushText("\t\r"); }, {}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<kesInputEvent> events;
    // -1 marks values the frame never set, so a frame that did not run fails the comparison.
    int lastKey = -1, lastChar = -1;
    c.push();
    RunFrames({[&](KES* k) {
      lastKey = k->Input_GetKey();
      lastChar = k->Input_GetChar();
      events = TakeEvents(k);
    }});
    std::vector<Typed> typed;
    // Only the fields kept by Typed are compared; positions and flags are left out.
    for (const kesInputEvent& e : events) typed.push_back({e.type, e.key, e.chr});
    EXPECT_EQ(typed, c.events);
    EXPECT_EQ(lastKey, c.lastKey);
    EXPECT_EQ(lastChar, c.lastChar);
  }
}

TEST_F(InputTest, MouseButtonsDoubleClicksAndWheel) {
  std::vector<kesInputEvent> events;
  PushMotion(100, 200);
  // Buttons report virtual keys 1 for left, 2 for right and 4 for middle.
  PushButton(true, SDL_BUTTON_LEFT, 100, 200);
  PushButton(false, SDL_BUTTON_LEFT, 100, 200);
  PushButton(true, SDL_BUTTON_LEFT, 100, 200, 2);
  PushButton(false, SDL_BUTTON_LEFT, 100, 200, 2);
  PushButton(true, SDL_BUTTON_RIGHT, 100, 200, 3);  // a third click is a single one again
  PushButton(true, SDL_BUTTON_MIDDLE, 100, 200);
  PushWheel(1, false, 100, 200);
  PushWheel(-1, false, 100, 200);  // a notch towards the user
  PushWheel(2, true, 100, 200);    // flipped direction counts the other way
  RunFrames({[&](KES* k) {
    events = TakeEvents(k);
    // Left is pressed and released within the frame, so both its pressed and released bits are set
    // while it is no longer held. Right and middle stay held, and the middle press, dispatched
    // last, is the frame's key.
    EXPECT_TRUE(k->Input_KeyDown(1));
    EXPECT_TRUE(k->Input_KeyUp(1));
    EXPECT_TRUE(k->Input_KeyDown(2));
    EXPECT_TRUE(k->Input_KeyDown(4));
    EXPECT_FALSE(k->Input_GetKeyState(1));
    EXPECT_TRUE(k->Input_GetKeyState(2));
    EXPECT_TRUE(k->Input_GetKeyState(4));
    EXPECT_EQ(k->Input_GetKey(), 4);
    EXPECT_EQ(k->Input_GetChar(), 0);
    // The wheel events carry +1, -1 and -2 (the flipped 2), and Input_GetMouseWheel reports -2 for
    // the frame.
    EXPECT_EQ(k->Input_GetMouseWheel(), -2);
    EXPECT_TRUE(k->Input_IsMouseOver());  // captured while a button is down
  }});
  // The second left press, with clicks 2, is the only event flagged KESINP_REPEAT. Every event
  // carries the stored position (100, 200) and no character.
  struct Expect {
    int type, key, flags, wheel;
  } expected[] = {
      {INPUT_MOUSEMOVE, 0, 0, 0},   {INPUT_MBUTTONDOWN, 1, 0, 0},
      {INPUT_MBUTTONUP, 1, 0, 0},   {INPUT_MBUTTONDOWN, 1, KESINP_REPEAT, 0},
      {INPUT_MBUTTONUP, 1, 0, 0},   {INPUT_MBUTTONDOWN, 2, 0, 0},
      {INPUT_MBUTTONDOWN, 4, 0, 0}, {INPUT_MOUSEWHEEL, 0, 0, 1},
      {INPUT_MOUSEWHEEL, 0, 0, -1}, {INPUT_MOUSEWHEEL, 0, 0, -2},
  };
  ASSERT_EQ(events.size(), sizeof expected / sizeof expected[0]);
  for (size_t i = 0; i < events.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(events[i].type, expected[i].type);
    EXPECT_EQ(events[i].key, expected[i].key);
    EXPECT_EQ(events[i].flags, expected[i].flags);
    EXPECT_EQ(events[i].wheel, expected[i].wheel);
    EXPECT_EQ(events[i].chr, 0);
    EXPECT_EQ(events[i].x, 100.0f);
    EXPECT_EQ(events[i].y, 200.0f);
  }
}

TEST_F(InputTest, MousePositionsAreClampedToTheScreen) {
  std::vector<kesInputEvent> events;
  // Ctrl is held with Num Lock on, so the later mouse events carry both as flags.
  PushKey(true, SDLK_LCTRL, SDL_SCANCODE_LCTRL, KMOD_LCTRL | KMOD_NUM);
  PushButton(true, SDL_BUTTON_LEFT, 1000, 10);
  PushMotion(5000, -20);  // dragged past the right and top edges
  PushMotion(-3, 900);
  // Positions are clamped to 0..1023 and 0..767 on this screen. (5000, -20) becomes (1023, 0), and
  // (-3, 900) becomes (0, 767), which is where the mouse ends up.
  RunFrames({[&](KES* k) {
    events = TakeEvents(k);
    float x = -1, y = -1;
    k->Input_GetMousePos(&x, &y);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(y, 767.0f);
  }});
  // Four events: Ctrl down, the button press and the two moves.
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[1].flags, KESINP_CTRL | KESINP_NUMLOCK);  // held modifiers and locks
  EXPECT_EQ(events[2].x, 1023.0f);
  EXPECT_EQ(events[2].y, 0.0f);
  EXPECT_EQ(events[2].flags, KESINP_CTRL | KESINP_NUMLOCK);
}

TEST_F(InputTest, FrameEndClearsQueueKeyTableAndLastValues) {
  PushMotion(50, 60);
  PushKey(true, SDLK_a, SDL_SCANCODE_A);
  PushButton(true, SDL_BUTTON_LEFT, 50, 60);
  PushWheel(3, false, 50, 60);
  // The first frame reads only the wheel and leaves the queue undrained. The frame end still
  // clears the queue, the pressed bits, the last key and character and the wheel, so the second
  // frame finds none of them.
  RunFrames({
      [](KES* k) { EXPECT_EQ(k->Input_GetMouseWheel(), 3); },  // takes nothing
      [](KES* k) {
        kesInputEvent ev;
        EXPECT_FALSE(k->Input_GetEvent(&ev));
        EXPECT_FALSE(k->Input_KeyDown(65));
        EXPECT_FALSE(k->Input_KeyDown(1));
        EXPECT_EQ(k->Input_GetKey(), 0);
        EXPECT_EQ(k->Input_GetChar(), 0);
        EXPECT_EQ(k->Input_GetMouseWheel(), 0);
        // What is held and where the mouse is stay.
        EXPECT_TRUE(k->Input_GetKeyState(65));
        // The left button pressed before the first frame is still down, which keeps the mouse
        // counted as over.
        EXPECT_TRUE(k->Input_IsMouseOver());
        float x = 0, y = 0;
        k->Input_GetMousePos(&x, &y);
        EXPECT_EQ(x, 50.0f);
        EXPECT_EQ(y, 60.0f);
      },
  });
}

TEST_F(InputTest, QueueStaysBoundedDroppingOldestMovesFirst) {
  const int kMaxEvents = kKesMaxQueuedEvents;
  // One key press, kKesMaxQueuedEvents + 1000 moves and one key release overflow the queue. Moves
  // are dropped oldest first, while both key events stay.
  const int moves = kMaxEvents + 1000;
  std::vector<kesInputEvent> events;
  PushKey(true, SDLK_a, SDL_SCANCODE_A);
  for (int i = 0; i < moves; ++i) PushMotion(i % 1000, i / 1000);
  PushKey(false, SDLK_a, SDL_SCANCODE_A);
  RunFrames({[&](KES* k) { events = TakeEvents(k); }});
  ASSERT_EQ(events.size(), size_t(kMaxEvents));
  EXPECT_EQ(events.front().type, INPUT_KEYDOWN);
  EXPECT_EQ(events.back().type, INPUT_KEYUP);
  // The moves left are the newest ones.
  const int firstKept = moves - (kMaxEvents - 2);
  EXPECT_EQ(events[1].x, float(firstKept % 1000));
  EXPECT_EQ(events[1].y, float(firstKept / 1000));
}

TEST_F(InputTest, SetMousePosMovesTheCursorAndTheNextMoveReportsIt) {
  RunFrames({
      [](KES* k) {
        // The requested position reaches the stored one only in the next frame, as (10, 20) with
        // the fractions dropped.
        k->Input_SetMousePos(10.7f, 20.2f);
        float x = -1, y = -1;
        k->Input_GetMousePos(&x, &y);
        EXPECT_EQ(x, 0.0f);  // unchanged until the move event arrives
        EXPECT_EQ(y, 0.0f);
      },
      [](KES* k) {
        float x = -1, y = -1;
        k->Input_GetMousePos(&x, &y);
        EXPECT_EQ(x, 10.0f);
        EXPECT_EQ(y, 20.0f);
      },
  });
}

TEST_F(InputTest, MouseOverFollowsTheCursorAndTheCapture) {
  PushWindowEvent(SDL_WINDOWEVENT_ENTER);
  // ENTER and LEAVE set and clear the over state. A held button keeps it set after the pointer has
  // left, its release clears it again, and a motion event sets it back.
  RunFrames({
      [](KES* k) {
        EXPECT_TRUE(k->Input_IsMouseOver());
        PushWindowEvent(SDL_WINDOWEVENT_LEAVE);
      },
      [](KES* k) {
        EXPECT_FALSE(k->Input_IsMouseOver());
        PushButton(true, SDL_BUTTON_LEFT, 0, 0);  // pressed over the window, then it left
      },
      [](KES* k) {
        EXPECT_TRUE(k->Input_IsMouseOver());  // captured
        PushButton(false, SDL_BUTTON_LEFT, 0, 0);
      },
      [](KES* k) {
        EXPECT_FALSE(k->Input_IsMouseOver());
        PushMotion(20, 30);  // a move inside the window means it is back
      },
      [](KES* k) { EXPECT_TRUE(k->Input_IsMouseOver()); },
  });
}

TEST_F(InputTest, FocusLossForgetsHeldKeys) {
  PushKey(true, SDLK_a, SDL_SCANCODE_A);
  PushButton(true, SDL_BUTTON_RIGHT, 5, 5);
  RunFrames({
      [](KES* k) {
        EXPECT_TRUE(k->Input_GetKeyState(65));
        EXPECT_TRUE(k->Input_GetKeyState(2));
        // Losing focus clears both the held key and the held button, so the next frame sees
        // neither A nor the right button as down.
        PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);  // released elsewhere
      },
      [](KES* k) {
        EXPECT_FALSE(k->Input_GetKeyState(65));
        EXPECT_FALSE(k->Input_GetKeyState(2));
        PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
      },
  });
}

TEST_F(InputTest, KeyNamesFromTheTable) {
  struct Row {
    int vk;
    const char* name;
  } rows[] = {
      {1, "Left Mouse Button"},
      {4, "Middle Mouse Button"},
      {13, "Enter"},
      {20, "Caps Lock"},
      {48, "0"},
      {65, "A"},
      {90, "Z"},
      {96, "NumPad 0"},
      {105, "NumPad 9"},
      {108, "?"},
      {112, "F1"},
      {123, "F12"},
      {124, "?"},
      {191, "Slash"},
      {219, "Left bracket"},
      {222, "Apostrophe"},
      {255, "?"},
      {0, "?"},
      {-1, "?"},
      {256, "?"},
  };
  // Codes the table leaves unnamed (108, 124, 255 and 0) and codes outside it such as -1 and 256
  // all give "?".
  for (const Row& row : rows) EXPECT_STREQ(kes->Input_GetKeyName(row.vk), row.name) << row.vk;
}

}  // namespace
