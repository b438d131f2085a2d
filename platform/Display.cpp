#include "platform/Display.h"

#include <SDL.h>

#include <utility>

namespace plat {

namespace {
std::function<bool(int*, int*)> g_desktopOverride;
}  // namespace

void SetDesktopSizeOverride(std::function<bool(int*, int*)> query) { g_desktopOverride = std::move(query); }

bool GetDesktopSize(int* width, int* height) {
  if (g_desktopOverride) return g_desktopOverride(width, height);
  // The subsystem is counted by SDL: starting it here and quitting it after
  // the query leaves a running engine's video untouched.
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  SDL_DisplayMode mode;
  const bool ok = SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0 && mode.h > 0;
  if (ok) {
    if (width) *width = mode.w;
    if (height) *height = mode.h;
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return ok;
}

}  // namespace plat

namespace plat {

void MinimizeWindow(SDL_Window* window) {
  if (window) SDL_MinimizeWindow(window);
}

}  // namespace plat
