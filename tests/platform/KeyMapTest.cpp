// The key table and the lookups that read it: every key in the table maps
// to its numbers whichever way SDL reports it, every number has at most one
// name, and the layout rules hold for the keys where they differ.
#include <SDL_keyboard.h>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "platform/KeyMap.h"

namespace {

// Scancodes must be unique only among rows that have one; rows with SDL_SCANCODE_UNKNOWN may
// repeat. Names are checked both ways: the map catches a number named twice, and the set catches
// one name used for two numbers. Because the Num Lock names go through the same lambda, they
// cannot reuse any main name either.
TEST(KeyMapTest, EachScancodeAndEachNameIsInTheTableOnce) {
  std::set<int> scancodes;
  std::map<int, std::string> names;
  std::set<std::string> named;
  auto addName = [&](int vk, const char* name) {
    // A row with no name for that number contributes nothing to the name checks.
    if (!name) return;
    EXPECT_TRUE(names.emplace(vk, name).second) << vk << " is named twice";
    EXPECT_TRUE(named.insert(name).second) << name << " names two numbers";
  };
  for (const plat::KeyRow& row : plat::Keys()) {
    if (row.scancode != SDL_SCANCODE_UNKNOWN) {
      EXPECT_TRUE(scancodes.insert(row.scancode).second) << "scancode " << row.scancode << " has two rows";
    }
    addName(row.vk, row.name);
    addName(row.numLockVk, row.numLockName);
  }
}

TEST(KeyMapTest, EveryKeyMapsToItsNumberByPositionAndBySymbolAlone) {
  for (const plat::KeyRow& row : plat::Keys()) {
    if (row.scancode == SDL_SCANCODE_UNKNOWN) continue;  // a mouse button
    // A row without its own symbol is looked up by the keycode SDL derives from its scancode.
    const SDL_Keycode sym = row.symbol ? row.symbol : SDL_SCANCODE_TO_KEYCODE(row.scancode);
    // A row with no Num Lock number must give the same number whether or not Num Lock is on.
    const int withNumLock = row.numLockVk ? row.numLockVk : row.vk;
    SCOPED_TRACE(SDL_GetScancodeName(static_cast<SDL_Scancode>(row.scancode)));
    EXPECT_EQ(plat::VirtualKeyFromSdl(sym, row.scancode, KMOD_NONE), row.vk);
    EXPECT_EQ(plat::VirtualKeyFromSdl(sym, row.scancode, KMOD_NUM), withNumLock);
    // A key event that carries only the key code (no position).
    EXPECT_EQ(plat::VirtualKeyFromSdl(sym, SDL_SCANCODE_UNKNOWN, KMOD_NONE), row.vk);
  }
}

TEST(KeyMapTest, EveryNamedNumberAnswersItsName) {
  for (const plat::KeyRow& row : plat::Keys()) {
    if (row.name) {
      EXPECT_STREQ(plat::KeyName(row.vk), row.name);
    }
    if (row.numLockName) {
      EXPECT_STREQ(plat::KeyName(row.numLockVk), row.numLockName);
    }
  }
  // A number with no row name answers "?", never null. That includes negative and too-large
  // values, and 12 too, even though keypad 5 without Num Lock produces 12 (see LayoutRules). A
  // number can therefore be produced without having a name.
  for (int vk : {0, -1, 12, 44, 124, 160, 226, 255, 256}) EXPECT_STREQ(plat::KeyName(vk), "?") << vk;
}

// For letter keys the symbol wins over the position, unless the table does not know the symbol;
// then the position decides. On non-letter keys such as Home, a letter symbol is ignored. Keypad
// digits follow Num Lock. Looked up by symbol alone, only lower-case letter codes, as SDL reports
// letters, name a key.
TEST(KeyMapTest, LayoutRules) {
  struct Case {
    const char* what;
    SDL_Keycode sym;
    SDL_Scancode scancode;
    Uint16 mod;
    int vk;
  } cases[] = {
      {"AZERTY: the symbol of a letter key decides", SDLK_q, SDL_SCANCODE_A, KMOD_NONE, 'Q'},
      {"a symbol the US layout lacks: the position decides", 0x0430, SDL_SCANCODE_F, KMOD_NONE, 'F'},
      {"German layout: the symbol of the Y key", SDLK_z, SDL_SCANCODE_Y, KMOD_NONE, 'Z'},
      {"a punctuation symbol on a letter key", SDLK_SEMICOLON, SDL_SCANCODE_M, KMOD_NONE, 186},
      {"a letter symbol on a navigation key: the position", SDLK_a, SDL_SCANCODE_HOME, KMOD_NONE, 36},
      {"keypad 8 with Num Lock", SDLK_KP_8, SDL_SCANCODE_KP_8, KMOD_NUM, 104},
      {"keypad 8 without Num Lock is Up", SDLK_KP_8, SDL_SCANCODE_KP_8, KMOD_NONE, 38},
      {"keypad 5 without Num Lock is Clear", SDLK_KP_5, SDL_SCANCODE_KP_5, KMOD_NONE, 12},
      {"keypad Enter is Enter", SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, KMOD_NUM, 13},
      {"the ISO key beside Enter is Backslash", SDLK_HASH, SDL_SCANCODE_NONUSHASH, KMOD_NONE, 220},
      {"right Ctrl is Ctrl", SDLK_RCTRL, SDL_SCANCODE_RCTRL, KMOD_RCTRL, 17},
      {"F24", SDLK_F24, SDL_SCANCODE_F24, KMOD_NONE, 135},
      {"a key without a number", SDLK_KP_EQUALS, SDL_SCANCODE_KP_EQUALS, KMOD_NONE, 0},
      {"an upper-case symbol alone names no key", 'A', SDL_SCANCODE_UNKNOWN, KMOD_NONE, 0},
      {"Delete by its symbol alone", SDLK_DELETE, SDL_SCANCODE_UNKNOWN, KMOD_NONE, 46},
      {"a keypad code alone follows Num Lock", SDLK_KP_0, SDL_SCANCODE_UNKNOWN, KMOD_NUM, 96},
      {"no symbol and no position", 0, SDL_SCANCODE_UNKNOWN, KMOD_NONE, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(plat::VirtualKeyFromSdl(c.sym, c.scancode, c.mod), c.vk) << c.what;
}

// Each left and right modifier pair gets consecutive numbers with the left one even: Shift
// 160/161, Ctrl 162/163, Alt 164/165. Both sides map to one shared number through
// VirtualKeyFromSdl. Non-modifier keys and the GUI keys have no side number (0).
TEST(KeyMapTest, SidesOfTheModifiersPairWithTheirGenericNumber) {
  const SDL_Scancode pairs[][2] = {{SDL_SCANCODE_LSHIFT, SDL_SCANCODE_RSHIFT},
                                   {SDL_SCANCODE_LCTRL, SDL_SCANCODE_RCTRL},
                                   {SDL_SCANCODE_LALT, SDL_SCANCODE_RALT}};
  int expectedLeft = 160;
  for (const auto& pair : pairs) {
    const int left = plat::SideVirtualKeyFromSdl(pair[0]), right = plat::SideVirtualKeyFromSdl(pair[1]);
    EXPECT_EQ(left, expectedLeft);
    EXPECT_EQ(right, left | 1);
    EXPECT_EQ(left & ~1, right & ~1);
    EXPECT_EQ(plat::VirtualKeyFromSdl(0, pair[0], KMOD_NONE), plat::VirtualKeyFromSdl(0, pair[1], KMOD_NONE));
    expectedLeft += 2;
  }
  EXPECT_EQ(plat::SideVirtualKeyFromSdl(SDL_SCANCODE_A), 0);
  EXPECT_EQ(plat::SideVirtualKeyFromSdl(SDL_SCANCODE_LGUI), 0);
}

}  // namespace
