// The desktop the window lives on.
#pragma once
#include <functional>

namespace plat {

// The size of the primary display's desktop mode in pixels. Starts SDL's
// video subsystem for the query when it is not running yet. False (sizes
// untouched) when no display can be asked or it answers no size.
bool GetDesktopSize(int* width, int* height);

// Tests replace the query (a desktop whose size cannot be read, or one of a
// chosen size); the function answers as GetDesktopSize does. An empty
// function restores the real query.
void SetDesktopSizeOverride(std::function<bool(int* width, int* height)> query);

}  // namespace plat

struct SDL_Window;

namespace plat {

// Minimises the window (nothing for null).
void MinimizeWindow(SDL_Window* window);

}  // namespace plat
