// The window system going away under the program: the X server ends, the
// connection to it is killed (a window manager's "kill", xdotool
// windowkill), or another client destroys the game's window (xdotool
// windowclose). Xlib's own answer is exit() from inside whatever call found
// out, in the middle of a frame, while the audio thread still mixes and the
// game still holds its state. While watched, the loss is answered instead
// as a close request that cannot wait for the next frame: the function
// given runs once (it saves what can be saved, and must make no call to
// the window system), the audio output stops, and the process ends with
// status 0 without running the destructors of a program caught mid-frame.
// Only X11 windows are watched; elsewhere the calls do nothing.
#pragma once
#include <functional>

namespace plat {

// Watches the window that the current OpenGL context draws to.
void WatchDisplayLoss(std::function<void()> onLost);
// Gives the handlers back, before the window is destroyed.
void StopWatchingDisplayLoss();

}  // namespace plat
