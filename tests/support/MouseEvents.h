// Mouse input for tests that run the engine's frame loop: SDL events pushed
// for one window, which the engine reads at the start of its next frame.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

namespace testsupport {

inline void PushMouseMove(Uint32 windowId, int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.windowID = windowId;
  e.motion.x = x;
  e.motion.y = y;
  ASSERT_EQ(SDL_PushEvent(&e), 1);
}

inline void PushMouseButton(Uint32 windowId, int x, int y, bool down, Uint8 button = SDL_BUTTON_LEFT) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.windowID = windowId;
  e.button.button = button;
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.button.x = x;
  e.button.y = y;
  ASSERT_EQ(SDL_PushEvent(&e), 1);
}

}  // namespace testsupport
