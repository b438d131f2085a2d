/*
 * Wraps SDL's cursor calls: shows the given cursor or the default one, hides it, and toggles mouse
 * capture.
 */
#include "platform/SystemCursor.h"

#include <SDL.h>

namespace plat {

void ShowSystemCursor(CursorHandle cursor) {
  SDL_SetCursor(cursor ? cursor : SDL_GetDefaultCursor());
  SDL_ShowCursor(SDL_ENABLE);
}

void HideSystemCursor() { SDL_ShowCursor(SDL_DISABLE); }

void CaptureMouse(bool capture) { SDL_CaptureMouse(capture ? SDL_TRUE : SDL_FALSE); }

}  // namespace plat
