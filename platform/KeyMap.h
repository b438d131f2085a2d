// Keyboard translation: SDL's keys to Windows virtual-key numbers as a US
// keyboard gives them, the character a key press types as Windows
// translates it, the event flags of SDL's modifier state, and the names of
// the virtual keys. One table of keys serves every lookup.
#pragma once
#include <cstddef>
#include <cstdint>

namespace plat {

// One key of the US keyboard (or a mouse button: no scancode).
// - scancode: SDL's position of the key (an SDL_Scancode); 0 for the mouse.
// - symbol: the key code (an SDL_Keycode) the key has on a US layout where
//   the symbol decides: letters, digits, punctuation and the keys that type
//   a control character (Enter, Escape, Backspace, Tab, Space, Delete); 0
//   for every other key.
// - vk, name: its virtual-key number (with Num Lock off) and that number's
//   name; the name is null where another row names the number or the
//   number has none.
// - numLockVk, numLockName: the keypad's digits and point with Num Lock on
//   (0 and null for every other key).
struct KeyRow {
  int scancode;
  int32_t symbol;
  int vk;
  const char* name;
  int numLockVk;
  const char* numLockName;
};

// The table: every key the mapping knows, each scancode once.
struct KeyTable {
  const KeyRow* rows;
  size_t count;
  const KeyRow* begin() const { return rows; }
  const KeyRow* end() const { return rows + count; }
};
KeyTable Keys();

// The virtual-key number of an SDL key (sym an SDL_Keycode, scancode an
// SDL_Scancode, mod SDL's modifier state), 0 when the key has none.
// Letters, digits and punctuation follow the key's symbol when it is one of
// the US layout's, else the key's position on a US keyboard. Keypad keys
// follow Num Lock (in mod): on, the digits and the decimal point; off, the
// navigation keys printed on them (8 is Up, 5 is Clear, . is Delete).
int VirtualKeyFromSdl(int32_t sym, int scancode, uint16_t mod);

// The virtual-key number of one side of Shift, Ctrl or Alt (left Shift
// 160, right Shift 161, left Ctrl 162, right Ctrl 163, left Alt 164, right
// Alt 165); 0 for every other key. The generic number is the side's & ~1
// and | 1 pair's: 16, 17 or 18.
int SideVirtualKeyFromSdl(int scancode);

// True for the keypad keys 0-9 and the decimal point.
bool IsKeypadDigit(int scancode);

// Event flags (Shift 1, Ctrl 2, Alt 4, Caps Lock 8, Scroll Lock 16,
// Num Lock 32) of an SDL modifier state.
int FlagsFromSdlMod(uint16_t mod);

// The character of a press of vk with the modifiers in flags, as the US
// layout gives it: letters follow Shift and Caps Lock, Ctrl gives control
// characters (Ctrl+A 1 ... Ctrl+Z 26, Ctrl+[ 27, Ctrl+Backspace 127,
// Ctrl+Enter 10), Alt alone changes nothing, Ctrl+Alt gives none; the
// keypad digits and decimal point (96-105, 110) give theirs without Shift
// and Ctrl. 0 when the press gives no character.
int CharFromVirtualKey(int vk, int flags);

// The name of a virtual-key number; "?" for numbers without one.
const char* KeyName(int vk);

}  // namespace plat
