#include "platform/DisplayLoss.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>

#include "platform/Audio.h"

namespace plat {

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {

// Xlib is the one SDL loaded for its X11 driver: its handlers are global
// to the process. Looked up there rather than linked, so that the program
// needs no X library of its own.
using ErrorHandler = int (*)(Display*, XErrorEvent*);
using IOErrorHandler = int (*)(Display*);
using SetErrorHandler = ErrorHandler (*)(ErrorHandler);
using SetIOErrorHandler = IOErrorHandler (*)(IOErrorHandler);

struct Watch {
  bool active = false;
  Window window = 0;
  std::function<void()> onLost;
  SetErrorHandler setError = nullptr;
  SetIOErrorHandler setIOError = nullptr;
  ErrorHandler previousError = nullptr;
  IOErrorHandler previousIOError = nullptr;
};

Watch& TheWatch() {
  static Watch watch;
  return watch;
}

// X protocol error codes: the window, or a drawable that is it, is gone.
constexpr int kBadWindow = 3;
constexpr int kBadDrawable = 9;

[[noreturn]] void EndForLostDisplay(const char* what) {
  static bool ending = false;
  if (!ending) {
    ending = true;
    std::fprintf(stderr, "The display is gone (%s): saving and closing.\n", what);
    std::fflush(stderr);
    Watch& watch = TheWatch();
    if (watch.onLost) watch.onLost();
    StopAudioOutput();
  }
  // Whatever was written has been written with its own calls; the rest of
  // the program is in the middle of a frame and is not taken apart.
  std::fflush(nullptr);
  _exit(0);
}

int OnIOError(Display*) { EndForLostDisplay("connection lost"); }

int OnError(Display* display, XErrorEvent* error) {
  Watch& watch = TheWatch();
  if (watch.active && error->resourceid == watch.window &&
      (error->error_code == kBadWindow || error->error_code == kBadDrawable))
    EndForLostDisplay("window destroyed");
  return watch.previousError ? watch.previousError(display, error) : 0;
}

}  // namespace

void WatchDisplayLoss(std::function<void()> onLost) {
  Watch& watch = TheWatch();
  StopWatchingDisplayLoss();
  SDL_Window* window = SDL_GL_GetCurrentWindow();
  if (!window) return;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  if (!watch.setError) {
    void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (!xlib) return;
    watch.setError = reinterpret_cast<SetErrorHandler>(dlsym(xlib, "XSetErrorHandler"));
    watch.setIOError = reinterpret_cast<SetIOErrorHandler>(dlsym(xlib, "XSetIOErrorHandler"));
    // The library stays loaded as long as SDL's handle to it does; ours
    // is given back at once.
    dlclose(xlib);
    if (!watch.setError || !watch.setIOError) {
      watch.setError = nullptr;
      return;
    }
  }
  watch.window = info.info.x11.window;
  watch.onLost = std::move(onLost);
  watch.previousError = watch.setError(&OnError);
  watch.previousIOError = watch.setIOError(&OnIOError);
  watch.active = true;
}

void StopWatchingDisplayLoss() {
  Watch& watch = TheWatch();
  if (!watch.active) return;
  watch.active = false;
  watch.setError(watch.previousError);
  watch.setIOError(watch.previousIOError);
  watch.onLost = nullptr;
}

#else

void WatchDisplayLoss(std::function<void()>) {}
void StopWatchingDisplayLoss() {}

#endif

}  // namespace plat
