// The window system's objects as the layers above the platform hold them:
// handles they store, compare with null and pass back, never look into.
#pragma once

struct SDL_Window;
struct SDL_Cursor;

namespace plat {

// A window (the engine's, or a parent window it is placed in).
using WindowHandle = SDL_Window*;
// A system mouse cursor; null stands for the system arrow.
using CursorHandle = SDL_Cursor*;

}  // namespace plat
