// Keyboard translation: SDL keys to Windows virtual-key numbers, the
// character a key press gives on a US layout as Windows translates it, the
// event flags from SDL's modifier state, and the key-name table.
#pragma once
#include <SDL_keyboard.h>

namespace kes {

// The virtual-key number of an SDL key, 0 when the key has none. Letters,
// digits and punctuation follow the key's symbol when it is one of the US
// layout's, else the key's position on a US keyboard. Keypad keys follow
// Num Lock (in mod): on, the digits and the decimal point; off, the
// navigation keys printed on them (8 is Up, 5 is Clear, . is Delete).
int VirtualKeyFromSdl(SDL_Keycode sym, SDL_Scancode scancode, Uint16 mod);

// True for the keypad keys 0-9 and the decimal point.
bool IsKeypadDigit(SDL_Scancode scancode);

// Event flags (Shift 1, Ctrl 2, Alt 4, Caps Lock 8, Scroll Lock 16,
// Num Lock 32) of an SDL modifier state.
int FlagsFromSdlMod(Uint16 mod);

// The character of a press of vk with the modifiers in flags, as the US
// layout gives it: letters follow Shift and Caps Lock, Ctrl gives control
// characters (Ctrl+A 1 ... Ctrl+Z 26, Ctrl+[ 27, Ctrl+Backspace 127,
// Ctrl+Enter 10), Alt alone changes nothing, Ctrl+Alt gives none; the
// keypad digits and decimal point (96-105, 110) give theirs without Shift
// and Ctrl. 0 when the press gives no character.
int CharFromVirtualKey(int vk, int flags);

// The name of a virtual-key number; "?" for numbers without one.
const char* KeyName(int vk);

}  // namespace kes
