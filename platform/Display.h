// The desktop the window lives on.
#pragma once

namespace plat {

// The size of the primary display's desktop mode in pixels. Starts SDL's
// video subsystem for the query when it is not running yet. False (sizes
// untouched) when no display can be asked.
bool GetDesktopSize(int* width, int* height);

}  // namespace plat

struct SDL_Window;

namespace plat {

// Minimises the window (nothing for null).
void MinimizeWindow(SDL_Window* window);

}  // namespace plat
