/*
 * Converts clipboard text between the program's Windows-1252 strings and SDL's UTF-8; both calls
 * fail while SDL video is not initialized.
 */
#include "platform/Clipboard.h"

#include <SDL.h>

#include "platform/Text.h"

namespace plat {

bool GetClipboardText(std::string* cp1252) {
  if (cp1252) cp1252->clear();
  if (!SDL_WasInit(SDL_INIT_VIDEO) || !SDL_HasClipboardText()) return false;
  char* utf8 = SDL_GetClipboardText();
  if (!utf8) return false;
  const std::string text = Utf8ToCp1252(utf8);
  SDL_free(utf8);
  // Text that is empty after conversion counts as no text, leaving the output cleared.
  if (text.empty()) return false;
  if (cp1252) *cp1252 = text;
  return true;
}

bool SetClipboardText(const std::string& cp1252) {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
  return SDL_SetClipboardText(Cp1252ToUtf8(cp1252).c_str()) == 0;
}

}  // namespace plat
