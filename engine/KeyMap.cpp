/*
 * Turns SDL key events into virtual-key numbers, a modifier bit set and the character a key types
 * on a US layout, and names those numbers for display. VirtualKeyFromSdl is the entry point: keys
 * that type a character take their number from the symbol the active layout produces, and every
 * other key takes it from its physical scancode, with Num Lock choosing between digit and
 * navigation numbers on the keypad. FlagsFromSdlMod builds the bit set that CharFromVirtualKey
 * reads, so both must keep the same bit meanings. All tables are static and no state is kept
 * between calls.
 */
#include "engine/KeyMap.h"

namespace kes {
namespace {

// Virtual-key numbers of the US layout's punctuation keys.
int VirtualKeyFromSymbol(SDL_Keycode sym) {
  // Lower-case letter symbols map to the upper-case code, e.g. 'q' gives 'Q'; digit symbols are
  // already their own number. Any symbol not listed returns 0, which callers treat as "no match".
  if (sym >= 'a' && sym <= 'z') return 'A' + (sym - 'a');
  if (sym >= '0' && sym <= '9') return static_cast<int>(sym);
  switch (sym) {
    case ';':
      return 186;
    case '=':
      return 187;
    case ',':
      return 188;
    case '-':
      return 189;
    case '.':
      return 190;
    case '/':
      return 191;
    case '`':
      return 192;
    case '[':
      return 219;
    case '\\':
      return 220;
    case ']':
      return 221;
    case '\'':
      return 222;
    default:
      return 0;
  }
}

// Keys that type a character on a US keyboard: their symbol decides.
bool IsCharacterKey(SDL_Scancode sc) {
  // Relies on SDL's scancode order, which runs A to Z and then 1 to 9 and 0 in one block, and
  // MINUS to SLASH in another; NONUSHASH falls inside that second block.
  return (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_0) ||
         (sc >= SDL_SCANCODE_MINUS && sc <= SDL_SCANCODE_SLASH);
}

int VirtualKeyFromScancode(SDL_Scancode sc, bool numLock) {
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return 'A' + (sc - SDL_SCANCODE_A);
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return '1' + (sc - SDL_SCANCODE_1);
  // Function keys are consecutive in both numberings, e.g. F3 gives 112 + 2 = 114, which KeyName
  // shows as "F3"; F13 to F24 continue from 124.
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) return 112 + (sc - SDL_SCANCODE_F1);
  if (sc >= SDL_SCANCODE_F13 && sc <= SDL_SCANCODE_F24) return 124 + (sc - SDL_SCANCODE_F13);
  if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_9) {
    // Off: End, Down, Page Down, Left, Clear, Right, Home, Up, Page Up.
    static const int kNavigation[9] = {35, 40, 34, 37, 12, 39, 36, 38, 33};
    // n is 0 for KP_1 and 8 for KP_9. For KP_4 (n = 3), Num Lock on gives 100 ("NumPad 4"), and
    // off gives kNavigation[3] = 37 ("Left Arrow"), so an arrow binding also works on the keypad.
    int n = sc - SDL_SCANCODE_KP_1;
    return numLock ? 97 + n : kNavigation[n];
  }
  switch (sc) {
    case SDL_SCANCODE_0:
      return '0';
    case SDL_SCANCODE_RETURN:
      return 13;
    case SDL_SCANCODE_ESCAPE:
      return 27;
    case SDL_SCANCODE_BACKSPACE:
      return 8;
    case SDL_SCANCODE_TAB:
      return 9;
    case SDL_SCANCODE_SPACE:
      return 32;
    case SDL_SCANCODE_MINUS:
      return 189;
    case SDL_SCANCODE_EQUALS:
      return 187;
    case SDL_SCANCODE_LEFTBRACKET:
      return 219;
    case SDL_SCANCODE_RIGHTBRACKET:
      return 221;
    case SDL_SCANCODE_BACKSLASH:
      return 220;
    // This key shares 220 with the backslash key, so bindings cannot tell them apart.
    case SDL_SCANCODE_NONUSHASH:
      return 220;
    case SDL_SCANCODE_SEMICOLON:
      return 186;
    case SDL_SCANCODE_APOSTROPHE:
      return 222;
    case SDL_SCANCODE_GRAVE:
      return 192;
    case SDL_SCANCODE_COMMA:
      return 188;
    case SDL_SCANCODE_PERIOD:
      return 190;
    case SDL_SCANCODE_SLASH:
      return 191;
    case SDL_SCANCODE_CAPSLOCK:
      return 20;
    case SDL_SCANCODE_PRINTSCREEN:
      return 44;
    case SDL_SCANCODE_SCROLLLOCK:
      return 145;
    case SDL_SCANCODE_PAUSE:
      return 19;
    case SDL_SCANCODE_INSERT:
      return 45;
    case SDL_SCANCODE_HOME:
      return 36;
    case SDL_SCANCODE_PAGEUP:
      return 33;
    case SDL_SCANCODE_DELETE:
      return 46;
    case SDL_SCANCODE_END:
      return 35;
    case SDL_SCANCODE_PAGEDOWN:
      return 34;
    case SDL_SCANCODE_RIGHT:
      return 39;
    case SDL_SCANCODE_LEFT:
      return 37;
    case SDL_SCANCODE_DOWN:
      return 40;
    case SDL_SCANCODE_UP:
      return 38;
    case SDL_SCANCODE_NUMLOCKCLEAR:
      return 144;
    case SDL_SCANCODE_KP_DIVIDE:
      return 111;
    case SDL_SCANCODE_KP_MULTIPLY:
      return 106;
    case SDL_SCANCODE_KP_MINUS:
      return 109;
    case SDL_SCANCODE_KP_PLUS:
      return 107;
    case SDL_SCANCODE_KP_ENTER:
      // Keypad Enter gives 13, the same number as the main Enter key, so the two share every
      // binding and the Alt+Enter test in the window code.
      return 13;
    case SDL_SCANCODE_KP_0:
      // Only 0 and the period are handled here; keypad 1 to 9 are handled by the range above.
      return numLock ? 96 : 45;
    case SDL_SCANCODE_KP_PERIOD:
      return numLock ? 110 : 46;
    case SDL_SCANCODE_NONUSBACKSLASH:
      return 226;
    case SDL_SCANCODE_APPLICATION:
      return 93;
    case SDL_SCANCODE_MUTE:
      return 173;
    case SDL_SCANCODE_VOLUMEDOWN:
      return 174;
    case SDL_SCANCODE_VOLUMEUP:
      return 175;
    case SDL_SCANCODE_AUDIONEXT:
      return 176;
    case SDL_SCANCODE_AUDIOPREV:
      return 177;
    case SDL_SCANCODE_AUDIOSTOP:
      return 178;
    case SDL_SCANCODE_AUDIOPLAY:
      return 179;
    case SDL_SCANCODE_AUDIOMUTE:
      return 173;
    case SDL_SCANCODE_SLEEP:
      return 95;
    // Left and right Ctrl, Shift and Alt collapse to one number each, while the two GUI keys keep
    // separate numbers (91, 92).
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL:
      return 17;
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT:
      return 16;
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT:
      return 18;
    case SDL_SCANCODE_LGUI:
      return 91;
    case SDL_SCANCODE_RGUI:
      return 92;
    default:
      return 0;
  }
}

}  // namespace

// Uses SDL's keypad order, KP_1 to KP_9 followed by KP_0, so this one range covers all ten digit
// keys.
bool IsKeypadDigit(SDL_Scancode sc) {
  return (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_0) || sc == SDL_SCANCODE_KP_PERIOD;
}

int VirtualKeyFromSdl(SDL_Keycode sym, SDL_Scancode scancode, Uint16 mod) {
  // KMOD_NUM is set while Num Lock is on and decides the keypad numbers in VirtualKeyFromScancode.
  bool numLock = (mod & KMOD_NUM) != 0;
  if (scancode == SDL_SCANCODE_UNKNOWN) {
    // No position given: the symbol alone decides.
    if (int vk = VirtualKeyFromSymbol(sym)) return vk;
    // SDL builds codes for keys without a character as scancode | SDLK_SCANCODE_MASK, so clearing
    // the mask gives back the scancode, e.g. an arrow key.
    if (sym & SDLK_SCANCODE_MASK) {
      return VirtualKeyFromScancode(static_cast<SDL_Scancode>(sym & ~SDLK_SCANCODE_MASK), numLock);
    }
    switch (sym) {
      case SDLK_RETURN:
        return 13;
      case SDLK_ESCAPE:
        return 27;
      case SDLK_BACKSPACE:
        return 8;
      case SDLK_TAB:
        return 9;
      case SDLK_SPACE:
        return 32;
      case SDLK_DELETE:
        return 46;
      default:
        return 0;
    }
  }
  // On a character key the layout's symbol wins, so under a layout that swaps Y and Z the key
  // printed Z gives 'Z'. A symbol with no mapping (a letter with an accent, say) falls back to the
  // position.
  if (IsCharacterKey(scancode)) {
    if (int vk = VirtualKeyFromSymbol(sym)) return vk;
  }
  return VirtualKeyFromScancode(scancode, numLock);
}

// The bits are 1 Shift, 2 Ctrl, 4 Alt, 8 Caps Lock, 16 Scroll Lock, 32 Num Lock;
// CharFromVirtualKey reads the first four with the same values.
int FlagsFromSdlMod(Uint16 mod) {
  int flags = 0;
  if (mod & KMOD_SHIFT) flags |= 1;
  if (mod & KMOD_CTRL) flags |= 2;
  if (mod & KMOD_ALT) flags |= 4;
  if (mod & KMOD_CAPS) flags |= 8;
  if (mod & KMOD_SCROLL) flags |= 16;
  if (mod & KMOD_NUM) flags |= 32;
  return flags;
}

// Returns 0 when the key types nothing in this modifier state; the result is a character code, and
// with Ctrl it is a control code.
int CharFromVirtualKey(int vk, int flags) {
  bool shift = (flags & 1) != 0;
  bool ctrl = (flags & 2) != 0;
  bool alt = (flags & 4) != 0;
  bool caps = (flags & 8) != 0;
  // Alt alone is not a shift state of the layout; with Ctrl it is AltGr,
  // for which the US layout has no characters.
  if (ctrl && alt) return 0;

  // Ctrl gives control codes 1 to 26, e.g. Ctrl+C gives 3. Shift and Caps Lock cancel each other,
  // so 'A' with both on gives 'a' (65 + 32).
  if (vk >= 'A' && vk <= 'Z') {
    if (ctrl) return shift ? 0 : vk - 'A' + 1;
    return (shift != caps) ? vk : vk + 32;
  }
  if (vk >= '0' && vk <= '9') {
    static const char kShifted[] = ")!@#$%^&*(";
    // With Ctrl, only Ctrl+Shift+6 types anything, which is 30; shifted digits come from kShifted,
    // e.g. Shift+1 gives '!'.
    if (ctrl) return (shift && vk == '6') ? 30 : 0;
    return shift ? kShifted[vk - '0'] : vk;
  }
  // Num Lock has already been applied in the key number, so 96 to 105 are only seen while it is
  // on; Shift or Ctrl here produce nothing.
  if (vk >= 96 && vk <= 105) return (shift || ctrl) ? 0 : '0' + (vk - 96);

  // base, shifted, with Ctrl, with Ctrl and Shift (-1 none)
  struct Row {
    int vk, base, shifted, control, controlShift;
  };
  // Columns are key number, base, Shift, Ctrl and Ctrl+Shift; -1 means no character. For example
  // 189 gives '-', then '_', nothing with Ctrl, and 31 with Ctrl+Shift.
  static const Row kRows[] = {
      {8, 8, 8, 127, -1},       {9, 9, 9, -1, -1},        {13, 13, 13, 10, -1},     {27, 27, 27, 27, -1},
      {32, ' ', ' ', ' ', -1},  {106, '*', '*', -1, -1},  {107, '+', '+', -1, -1},  {109, '-', '-', -1, -1},
      {110, '.', -1, -1, -1},   {111, '/', '/', -1, -1},  {186, ';', ':', -1, -1},  {187, '=', '+', -1, -1},
      {188, ',', '<', -1, -1},  {189, '-', '_', -1, 31},  {190, '.', '>', -1, -1},  {191, '/', '?', -1, -1},
      {192, '`', '~', -1, -1},  {219, '[', '{', 27, -1},  {220, '\\', '|', 28, -1}, {221, ']', '}', 29, -1},
      {222, '\'', '"', -1, -1}, {226, '\\', '|', 28, -1},
  };
  for (const Row& row : kRows) {
    if (row.vk != vk) continue;
    // A -1 entry, such as Shift on key 110, becomes 0 so that callers see only valid characters or
    // 0.
    int c = ctrl ? (shift ? row.controlShift : row.control) : (shift ? row.shifted : row.base);
    return c < 0 ? 0 : c;
  }
  return 0;
}

// Always returns a static string and never null; a number with no name returns "?".
const char* KeyName(int vk) {
  static const char* const kDigits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
  static const char* const kLetters[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                         "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};
  static const char* const kPad[] = {"NumPad 0", "NumPad 1", "NumPad 2", "NumPad 3", "NumPad 4",
                                     "NumPad 5", "NumPad 6", "NumPad 7", "NumPad 8", "NumPad 9"};
  static const char* const kF[] = {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"};
  // The ranges come first, so digits, letters, keypad digits and F1 to F12 never reach the switch;
  // F13 and higher are not in these ranges or in the switch, so they return "?".
  if (vk >= 48 && vk <= 57) return kDigits[vk - 48];
  if (vk >= 65 && vk <= 90) return kLetters[vk - 65];
  if (vk >= 96 && vk <= 105) return kPad[vk - 96];
  if (vk >= 112 && vk <= 123) return kF[vk - 112];
  switch (vk) {
    // Numbers 1, 2 and 4 name mouse buttons, which share this numbering with the keys.
    case 1:
      return "Left Mouse Button";
    case 2:
      return "Right Mouse Button";
    case 4:
      return "Middle Mouse Button";
    case 8:
      return "Backspace";
    case 9:
      return "Tab";
    case 13:
      return "Enter";
    case 16:
      return "Shift";
    case 17:
      return "Ctrl";
    case 18:
      return "Alt";
    case 19:
      return "Pause";
    case 20:
      return "Caps Lock";
    case 27:
      return "Escape";
    case 32:
      return "Space";
    case 33:
      return "Page Up";
    case 34:
      return "Page Down";
    case 35:
      return "End";
    case 36:
      return "Home";
    case 37:
      return "Left Arrow";
    case 38:
      return "Up Arrow";
    case 39:
      return "Right Arrow";
    case 40:
      return "Down Arrow";
    case 45:
      return "Insert";
    case 46:
      return "Delete";
    case 91:
      return "Left Win";
    case 92:
      return "Right Win";
    case 93:
      return "Application";
    case 106:
      return "Multiply";
    case 107:
      return "Add";
    case 109:
      return "Subtract";
    case 110:
      return "Decimal";
    case 111:
      return "Divide";
    case 144:
      return "Num Lock";
    case 145:
      return "Scroll Lock";
    case 186:
      return "Semicolon";
    case 187:
      return "Equals";
    case 188:
      return "Comma";
    case 189:
      return "Minus";
    case 190:
      return "Period";
    case 191:
      return "Slash";
    case 192:
      return "Grave";
    case 219:
      return "Left bracket";
    case 220:
      return "Backslash";
    case 221:
      return "Right bracket";
    case 222:
      return "Apostrophe";
    default:
      return "?";
  }
}

}  // namespace kes
