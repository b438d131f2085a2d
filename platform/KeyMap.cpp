/*
 * Translates SDL keyboard input into virtual-key numbers, characters and key names through one
 * table, kKeys, which pairs each SDL scancode with its US-layout symbol, its virtual key and its
 * name, plus a Num Lock variant for keypad keys. VirtualKeyFromSdl lets the symbol decide for keys
 * that type characters, and otherwise looks up the position. FlagsFromSdlMod packs SDL's modifier
 * state into the bits that CharFromVirtualKey reads to give the US character, and KeyName turns a
 * virtual key back into text.
 */
#include "platform/KeyMap.h"

#include <SDL_keyboard.h>

namespace plat {
namespace {

// scancode, symbol, virtual key, its name, with Num Lock on, its name.
const KeyRow kKeys[] = {
    // Mouse buttons: named, never typed.
    {0, 0, 1, "Left Mouse Button", 0, nullptr},
    {0, 0, 2, "Right Mouse Button", 0, nullptr},
    {0, 0, 4, "Middle Mouse Button", 0, nullptr},
    // Letters and digits: the symbol decides, else the position.
    {SDL_SCANCODE_A, 'a', 'A', "A", 0, nullptr},
    {SDL_SCANCODE_B, 'b', 'B', "B", 0, nullptr},
    {SDL_SCANCODE_C, 'c', 'C', "C", 0, nullptr},
    {SDL_SCANCODE_D, 'd', 'D', "D", 0, nullptr},
    {SDL_SCANCODE_E, 'e', 'E', "E", 0, nullptr},
    {SDL_SCANCODE_F, 'f', 'F', "F", 0, nullptr},
    {SDL_SCANCODE_G, 'g', 'G', "G", 0, nullptr},
    {SDL_SCANCODE_H, 'h', 'H', "H", 0, nullptr},
    {SDL_SCANCODE_I, 'i', 'I', "I", 0, nullptr},
    {SDL_SCANCODE_J, 'j', 'J', "J", 0, nullptr},
    {SDL_SCANCODE_K, 'k', 'K', "K", 0, nullptr},
    {SDL_SCANCODE_L, 'l', 'L', "L", 0, nullptr},
    {SDL_SCANCODE_M, 'm', 'M', "M", 0, nullptr},
    {SDL_SCANCODE_N, 'n', 'N', "N", 0, nullptr},
    {SDL_SCANCODE_O, 'o', 'O', "O", 0, nullptr},
    {SDL_SCANCODE_P, 'p', 'P', "P", 0, nullptr},
    {SDL_SCANCODE_Q, 'q', 'Q', "Q", 0, nullptr},
    {SDL_SCANCODE_R, 'r', 'R', "R", 0, nullptr},
    {SDL_SCANCODE_S, 's', 'S', "S", 0, nullptr},
    {SDL_SCANCODE_T, 't', 'T', "T", 0, nullptr},
    {SDL_SCANCODE_U, 'u', 'U', "U", 0, nullptr},
    {SDL_SCANCODE_V, 'v', 'V', "V", 0, nullptr},
    {SDL_SCANCODE_W, 'w', 'W', "W", 0, nullptr},
    {SDL_SCANCODE_X, 'x', 'X', "X", 0, nullptr},
    {SDL_SCANCODE_Y, 'y', 'Y', "Y", 0, nullptr},
    {SDL_SCANCODE_Z, 'z', 'Z', "Z", 0, nullptr},
    {SDL_SCANCODE_1, '1', '1', "1", 0, nullptr},
    {SDL_SCANCODE_2, '2', '2', "2", 0, nullptr},
    {SDL_SCANCODE_3, '3', '3', "3", 0, nullptr},
    {SDL_SCANCODE_4, '4', '4', "4", 0, nullptr},
    {SDL_SCANCODE_5, '5', '5', "5", 0, nullptr},
    {SDL_SCANCODE_6, '6', '6', "6", 0, nullptr},
    {SDL_SCANCODE_7, '7', '7', "7", 0, nullptr},
    {SDL_SCANCODE_8, '8', '8', "8", 0, nullptr},
    {SDL_SCANCODE_9, '9', '9', "9", 0, nullptr},
    {SDL_SCANCODE_0, '0', '0', "0", 0, nullptr},
    // Keys that type a control character.
    {SDL_SCANCODE_RETURN, SDLK_RETURN, 13, "Enter", 0, nullptr},
    {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, 27, "Escape", 0, nullptr},
    {SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, 8, "Backspace", 0, nullptr},
    {SDL_SCANCODE_TAB, SDLK_TAB, 9, "Tab", 0, nullptr},
    {SDL_SCANCODE_SPACE, SDLK_SPACE, 32, "Space", 0, nullptr},
    {SDL_SCANCODE_DELETE, SDLK_DELETE, 46, "Delete", 0, nullptr},
    // Punctuation (the US layout's OEM keys).
    {SDL_SCANCODE_MINUS, '-', 189, "Minus", 0, nullptr},
    {SDL_SCANCODE_EQUALS, '=', 187, "Equals", 0, nullptr},
    {SDL_SCANCODE_LEFTBRACKET, '[', 219, "Left bracket", 0, nullptr},
    {SDL_SCANCODE_RIGHTBRACKET, ']', 221, "Right bracket", 0, nullptr},
    {SDL_SCANCODE_BACKSLASH, '\\', 220, "Backslash", 0, nullptr},
    {SDL_SCANCODE_NONUSHASH, 0, 220, nullptr, 0, nullptr},
    {SDL_SCANCODE_SEMICOLON, ';', 186, "Semicolon", 0, nullptr},
    {SDL_SCANCODE_APOSTROPHE, '\'', 222, "Apostrophe", 0, nullptr},
    {SDL_SCANCODE_GRAVE, '`', 192, "Grave", 0, nullptr},
    {SDL_SCANCODE_COMMA, ',', 188, "Comma", 0, nullptr},
    {SDL_SCANCODE_PERIOD, '.', 190, "Period", 0, nullptr},
    {SDL_SCANCODE_SLASH, '/', 191, "Slash", 0, nullptr},
    {SDL_SCANCODE_NONUSBACKSLASH, 0, 226, nullptr, 0, nullptr},
    // Function keys.
    {SDL_SCANCODE_F1, 0, 112, "F1", 0, nullptr},
    {SDL_SCANCODE_F2, 0, 113, "F2", 0, nullptr},
    {SDL_SCANCODE_F3, 0, 114, "F3", 0, nullptr},
    {SDL_SCANCODE_F4, 0, 115, "F4", 0, nullptr},
    {SDL_SCANCODE_F5, 0, 116, "F5", 0, nullptr},
    {SDL_SCANCODE_F6, 0, 117, "F6", 0, nullptr},
    {SDL_SCANCODE_F7, 0, 118, "F7", 0, nullptr},
    {SDL_SCANCODE_F8, 0, 119, "F8", 0, nullptr},
    {SDL_SCANCODE_F9, 0, 120, "F9", 0, nullptr},
    {SDL_SCANCODE_F10, 0, 121, "F10", 0, nullptr},
    {SDL_SCANCODE_F11, 0, 122, "F11", 0, nullptr},
    {SDL_SCANCODE_F12, 0, 123, "F12", 0, nullptr},
    {SDL_SCANCODE_F13, 0, 124, nullptr, 0, nullptr},
    {SDL_SCANCODE_F14, 0, 125, nullptr, 0, nullptr},
    {SDL_SCANCODE_F15, 0, 126, nullptr, 0, nullptr},
    {SDL_SCANCODE_F16, 0, 127, nullptr, 0, nullptr},
    {SDL_SCANCODE_F17, 0, 128, nullptr, 0, nullptr},
    {SDL_SCANCODE_F18, 0, 129, nullptr, 0, nullptr},
    {SDL_SCANCODE_F19, 0, 130, nullptr, 0, nullptr},
    {SDL_SCANCODE_F20, 0, 131, nullptr, 0, nullptr},
    {SDL_SCANCODE_F21, 0, 132, nullptr, 0, nullptr},
    {SDL_SCANCODE_F22, 0, 133, nullptr, 0, nullptr},
    {SDL_SCANCODE_F23, 0, 134, nullptr, 0, nullptr},
    {SDL_SCANCODE_F24, 0, 135, nullptr, 0, nullptr},
    // Locks, navigation and editing.
    {SDL_SCANCODE_CAPSLOCK, 0, 20, "Caps Lock", 0, nullptr},
    {SDL_SCANCODE_PRINTSCREEN, 0, 44, nullptr, 0, nullptr},
    {SDL_SCANCODE_SCROLLLOCK, 0, 145, "Scroll Lock", 0, nullptr},
    {SDL_SCANCODE_PAUSE, 0, 19, "Pause", 0, nullptr},
    {SDL_SCANCODE_INSERT, 0, 45, "Insert", 0, nullptr},
    {SDL_SCANCODE_HOME, 0, 36, "Home", 0, nullptr},
    {SDL_SCANCODE_PAGEUP, 0, 33, "Page Up", 0, nullptr},
    {SDL_SCANCODE_END, 0, 35, "End", 0, nullptr},
    {SDL_SCANCODE_PAGEDOWN, 0, 34, "Page Down", 0, nullptr},
    {SDL_SCANCODE_RIGHT, 0, 39, "Right Arrow", 0, nullptr},
    {SDL_SCANCODE_LEFT, 0, 37, "Left Arrow", 0, nullptr},
    {SDL_SCANCODE_DOWN, 0, 40, "Down Arrow", 0, nullptr},
    {SDL_SCANCODE_UP, 0, 38, "Up Arrow", 0, nullptr},
    {SDL_SCANCODE_NUMLOCKCLEAR, 0, 144, "Num Lock", 0, nullptr},
    // The keypad: with Num Lock off the navigation keys printed on it.
    {SDL_SCANCODE_KP_DIVIDE, 0, 111, "Divide", 0, nullptr},
    {SDL_SCANCODE_KP_MULTIPLY, 0, 106, "Multiply", 0, nullptr},
    {SDL_SCANCODE_KP_MINUS, 0, 109, "Subtract", 0, nullptr},
    {SDL_SCANCODE_KP_PLUS, 0, 107, "Add", 0, nullptr},
    {SDL_SCANCODE_KP_ENTER, 0, 13, nullptr, 0, nullptr},
    {SDL_SCANCODE_KP_1, 0, 35, nullptr, 97, "NumPad 1"},
    {SDL_SCANCODE_KP_2, 0, 40, nullptr, 98, "NumPad 2"},
    {SDL_SCANCODE_KP_3, 0, 34, nullptr, 99, "NumPad 3"},
    {SDL_SCANCODE_KP_4, 0, 37, nullptr, 100, "NumPad 4"},
    {SDL_SCANCODE_KP_5, 0, 12, nullptr, 101, "NumPad 5"},
    {SDL_SCANCODE_KP_6, 0, 39, nullptr, 102, "NumPad 6"},
    {SDL_SCANCODE_KP_7, 0, 36, nullptr, 103, "NumPad 7"},
    {SDL_SCANCODE_KP_8, 0, 38, nullptr, 104, "NumPad 8"},
    {SDL_SCANCODE_KP_9, 0, 33, nullptr, 105, "NumPad 9"},
    {SDL_SCANCODE_KP_0, 0, 45, nullptr, 96, "NumPad 0"},
    {SDL_SCANCODE_KP_PERIOD, 0, 46, nullptr, 110, "Decimal"},
    // Modifiers (the generic numbers; SideVirtualKeyFromSdl gives the sides).
    {SDL_SCANCODE_LCTRL, 0, 17, "Ctrl", 0, nullptr},
    {SDL_SCANCODE_RCTRL, 0, 17, nullptr, 0, nullptr},
    {SDL_SCANCODE_LSHIFT, 0, 16, "Shift", 0, nullptr},
    {SDL_SCANCODE_RSHIFT, 0, 16, nullptr, 0, nullptr},
    {SDL_SCANCODE_LALT, 0, 18, "Alt", 0, nullptr},
    {SDL_SCANCODE_RALT, 0, 18, nullptr, 0, nullptr},
    {SDL_SCANCODE_LGUI, 0, 91, "Left Win", 0, nullptr},
    {SDL_SCANCODE_RGUI, 0, 92, "Right Win", 0, nullptr},
    {SDL_SCANCODE_APPLICATION, 0, 93, "Application", 0, nullptr},
    // Media keys.
    {SDL_SCANCODE_MUTE, 0, 173, nullptr, 0, nullptr},
    {SDL_SCANCODE_AUDIOMUTE, 0, 173, nullptr, 0, nullptr},
    {SDL_SCANCODE_VOLUMEDOWN, 0, 174, nullptr, 0, nullptr},
    {SDL_SCANCODE_VOLUMEUP, 0, 175, nullptr, 0, nullptr},
    {SDL_SCANCODE_AUDIONEXT, 0, 176, nullptr, 0, nullptr},
    {SDL_SCANCODE_AUDIOPREV, 0, 177, nullptr, 0, nullptr},
    {SDL_SCANCODE_AUDIOSTOP, 0, 178, nullptr, 0, nullptr},
    {SDL_SCANCODE_AUDIOPLAY, 0, 179, nullptr, 0, nullptr},
    {SDL_SCANCODE_SLEEP, 0, 95, nullptr, 0, nullptr},
};

// The sides of Shift, Ctrl and Alt as Windows numbers them.
const struct {
  SDL_Scancode scancode;
  // The sided number returned in place of the generic one kKeys gives that key, e.g. 160 rather
  // than 16 for left Shift.
  int vk;
} kSides[] = {
    {SDL_SCANCODE_LSHIFT, 160}, {SDL_SCANCODE_RSHIFT, 161}, {SDL_SCANCODE_LCTRL, 162},
    {SDL_SCANCODE_RCTRL, 163},  {SDL_SCANCODE_LALT, 164},   {SDL_SCANCODE_RALT, 165},
};

// Keys that type a character on a US keyboard: their symbol decides.
bool IsCharacterKey(int sc) {
  // Both ranges lean on SDL's scancode order: A through Z and then 1 through 0 are contiguous, and
  // so are Minus through Slash, which also takes in the non-US hash key between Backslash and
  // Semicolon.
  return (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_0) ||
         (sc >= SDL_SCANCODE_MINUS && sc <= SDL_SCANCODE_SLASH);
}

// The key whose US symbol is sym; among the character keys only when asked.
const KeyRow* FindBySymbol(int32_t sym, bool characterKeysOnly) {
  // A zero symbol never matches; otherwise the many rows with symbol 0 (mouse buttons, function
  // keys, keypad) would answer.
  if (sym == 0) return nullptr;
  for (const KeyRow& row : kKeys) {
    if (row.symbol == sym && (!characterKeysOnly || IsCharacterKey(row.scancode))) return &row;
  }
  return nullptr;
}

// Looks up the position. With Num Lock on, a keypad row answers its numLockVk, so KP_1 gives 97
// with Num Lock and 35 (as End) without; rows with no numLockVk give vk either way.
int VirtualKeyFromScancode(int sc, bool numLock) {
  // Checked first because the mouse-button rows hold scancode 0 and would otherwise match an
  // unknown key.
  if (sc == SDL_SCANCODE_UNKNOWN) return 0;
  for (const KeyRow& row : kKeys) {
    if (row.scancode == sc) return numLock && row.numLockVk ? row.numLockVk : row.vk;
  }
  return 0;
}

}  // namespace

KeyTable Keys() { return {kKeys, sizeof kKeys / sizeof kKeys[0]}; }

// Relies on SDL placing KP_1 through KP_0 in a row; KP_PERIOD is tested apart. These are exactly
// the keypad rows that carry a Num Lock virtual key.
bool IsKeypadDigit(int sc) {
  return (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_0) || sc == SDL_SCANCODE_KP_PERIOD;
}

// For a character key the symbol the layout types decides, and the position is only a fallback:
// where the Q position types 'a', sym 'a' finds the A row and gives 65. A symbol that no US
// character key types, such as an accented letter, falls back to the position.
int VirtualKeyFromSdl(int32_t sym, int scancode, uint16_t mod) {
  const bool numLock = (mod & KMOD_NUM) != 0;
  if (scancode == SDL_SCANCODE_UNKNOWN) {
    // No position given: the symbol alone decides.
    if (const KeyRow* row = FindBySymbol(sym, false)) return row->vk;
    // SDL gives keys without a character a symbol made of their scancode with SDLK_SCANCODE_MASK
    // set, so clearing the mask recovers the position to look up.
    if (sym & SDLK_SCANCODE_MASK) return VirtualKeyFromScancode(sym & ~SDLK_SCANCODE_MASK, numLock);
    return 0;
  }
  if (IsCharacterKey(scancode)) {
    if (const KeyRow* row = FindBySymbol(sym, true)) return row->vk;
  }
  return VirtualKeyFromScancode(scancode, numLock);
}

// Only the six modifier scancodes in kSides have a sided number; every other key gets 0.
int SideVirtualKeyFromSdl(int scancode) {
  for (const auto& side : kSides) {
    if (side.scancode == scancode) return side.vk;
  }
  return 0;
}

// Bits: 1 Shift, 2 Ctrl, 4 Alt, 8 Caps Lock, 16 Scroll Lock, 32 Num Lock. Either side of a
// modifier sets its bit, since KMOD_SHIFT and the like cover both sides.
int FlagsFromSdlMod(uint16_t mod) {
  int flags = 0;
  if (mod & KMOD_SHIFT) flags |= 1;
  if (mod & KMOD_CTRL) flags |= 2;
  if (mod & KMOD_ALT) flags |= 4;
  if (mod & KMOD_CAPS) flags |= 8;
  if (mod & KMOD_SCROLL) flags |= 16;
  if (mod & KMOD_NUM) flags |= 32;
  return flags;
}

// Only bits 1, 2, 4 and 8 are read here, so Num Lock has to be folded into the virtual key
// already; 0 means the key types nothing.
int CharFromVirtualKey(int vk, int flags) {
  bool shift = (flags & 1) != 0;
  bool ctrl = (flags & 2) != 0;
  bool alt = (flags & 4) != 0;
  bool caps = (flags & 8) != 0;
  // Alt alone is not a shift state of the layout; with Ctrl it is AltGr,
  // for which the US layout has no characters.
  if (ctrl && alt) return 0;

  // Caps Lock inverts Shift: either one alone gives the capital vk, and both or neither give vk +
  // 32 (65 becomes 'a', 97). Ctrl gives the ASCII control code, so Ctrl+C is 67 - 65 + 1 = 3, and
  // Ctrl+Shift gives nothing.
  if (vk >= 'A' && vk <= 'Z') {
    if (ctrl) return shift ? 0 : vk - 'A' + 1;
    return (shift != caps) ? vk : vk + 32;
  }
  // Digits ignore Caps Lock. Shift picks from kShifted by digit, so '2' gives '@', and
  // Ctrl+Shift+6 (code 30) is the only Ctrl combination that types.
  if (vk >= '0' && vk <= '9') {
    static const char kShifted[] = ")!@#$%^&*(";
    if (ctrl) return (shift && vk == '6') ? 30 : 0;
    return shift ? kShifted[vk - '0'] : vk;
  }
  // These are the keypad digits that VirtualKeyFromScancode gives with Num Lock on; 101 gives '5',
  // and Shift or Ctrl gives nothing.
  if (vk >= 96 && vk <= 105) return (shift || ctrl) ? 0 : '0' + (vk - 96);

  // base, shifted, with Ctrl, with Ctrl and Shift (-1 none)
  struct Row {
    int vk, base, shifted, control, controlShift;
  };
  static const Row kRows[] = {
      {8, 8, 8, 127, -1},       {9, 9, 9, -1, -1},        {13, 13, 13, 10, -1},     {27, 27, 27, 27, -1},
      {32, ' ', ' ', ' ', -1},  {106, '*', '*', -1, -1},  {107, '+', '+', -1, -1},  {109, '-', '-', -1, -1},
      {110, '.', -1, -1, -1},   {111, '/', '/', -1, -1},  {186, ';', ':', -1, -1},  {187, '=', '+', -1, -1},
      {188, ',', '<', -1, -1},  {189, '-', '_', -1, 31},  {190, '.', '>', -1, -1},  {191, '/', '?', -1, -1},
      {192, '`', '~', -1, -1},  {219, '[', '{', 27, -1},  {220, '\\', '|', 28, -1}, {221, ']', '}', 29, -1},
      {222, '\'', '"', -1, -1}, {226, '\\', '|', 28, -1},
  };
  // Ctrl picks the pair of columns and Shift picks within it: vk 189 gives '-', '_' with Shift,
  // nothing with Ctrl and 31 with Ctrl+Shift. A -1 entry and an unlisted key both give 0.
  for (const Row& row : kRows) {
    if (row.vk != vk) continue;
    int c = ctrl ? (shift ? row.controlShift : row.control) : (shift ? row.shifted : row.base);
    return c < 0 ? 0 : c;
  }
  return 0;
}

// Rows without a name are skipped, so a key sharing its number with a named row takes that name
// (13 from the keypad Enter reads "Enter"), and the first row in table order wins, so 35 reads
// "End". "?" when no row names it, as for F13 and above.
const char* KeyName(int vk) {
  for (const KeyRow& row : kKeys) {
    if (row.name && row.vk == vk) return row.name;
    if (row.numLockName && row.numLockVk == vk) return row.numLockName;
  }
  return "?";
}

}  // namespace plat
