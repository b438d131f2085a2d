#include "platform/Display.h"

#include <SDL.h>
#include <unistd.h>

#include <utility>

#include "platform/Clock.h"

namespace plat {

namespace {

std::function<bool(int*, int*)> g_desktopOverride;
std::function<void(int)> g_videoRetryHook;

constexpr int kVideoRounds = 5;
constexpr uint32_t kFirstPauseMs = 100;  // doubled after every round

// The video driver was named by the environment or by a hint.
bool VideoDriverChosen() {
  const char* env = SDL_getenv("SDL_VIDEODRIVER");
  const char* hint = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  return (env && *env) || (hint && *hint);
}

bool DriverBuiltIn(const char* driver) {
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i)
    if (SDL_strcasecmp(SDL_GetVideoDriver(i), driver) == 0) return true;
  return false;
}

std::string Variable(const char* name) {
  const char* value = SDL_getenv(name);
  return value ? value : "";
}

// Starts SDL's video on that driver alone.
bool StartDriver(const char* driver) {
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, driver, SDL_HINT_OVERRIDE);
  const bool ok = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  return ok;
}

// One round over the window systems. True when one started; otherwise
// *answers holds each one's answer and *asked whether any was configured
// (worth asking again).
bool StartWindowSystem(std::string* answers, bool* asked) {
  answers->clear();
  *asked = false;
  if (DriverBuiltIn("x11")) {
    const std::string display = Variable("DISPLAY");
    if (display.empty()) {
      *answers += "; x11: DISPLAY is not set";
    } else {
      *asked = true;
      if (StartDriver("x11")) return true;
      const std::string error = SDL_GetError();
      // SDL's X11 driver gives up without a word of its own when the
      // connection to the server cannot be made.
      *answers += "; x11: " +
                  (error.empty() || error == "x11 not available" ? std::string("no connection to the X server")
                                                                 : error) +
                  " (DISPLAY=" + display + ")";
    }
  }
  if (DriverBuiltIn("wayland")) {
    // Without WAYLAND_DISPLAY the compositor's usual socket in the runtime
    // folder; without either there is nothing to ask (and the Wayland
    // library would only complain on standard error).
    const std::string name = Variable("WAYLAND_DISPLAY");
    const std::string runtime = Variable("XDG_RUNTIME_DIR");
    const bool reachable = !name.empty() || (!runtime.empty() && access((runtime + "/wayland-0").c_str(), F_OK) == 0);
    if (!reachable) {
      *answers += "; wayland: WAYLAND_DISPLAY is not set";
    } else {
      *asked = true;
      if (StartDriver("wayland")) return true;
      const std::string error = SDL_GetError();
      *answers += "; wayland: " +
                  (error.empty() || error == "wayland not available" ? std::string("no connection to the compositor")
                                                                     : error) +
                  " (WAYLAND_DISPLAY=" + (name.empty() ? "wayland-0" : name) + ")";
    }
  }
  SDL_ClearError();
  return false;
}

}  // namespace

void SetVideoRetryHook(std::function<void(int)> hook) { g_videoRetryHook = std::move(hook); }

bool StartVideo(std::string* reason) {
  if (VideoDriverChosen()) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
    if (reason) *reason = SDL_GetError();
    return false;
  }
  // Already running (on a window system: nothing else is started here).
  if (SDL_WasInit(SDL_INIT_VIDEO)) return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  std::string answers;
  bool asked = false;
  uint32_t pause = kFirstPauseMs, waited = 0;
  int round = 1;
  for (;; ++round) {
    if (StartWindowSystem(&answers, &asked)) return true;
    if (!asked || round == kVideoRounds) break;
    SleepMs(pause);
    waited += pause;
    pause *= 2;
    if (g_videoRetryHook) g_videoRetryHook(round + 1);
  }
  if (reason) {
    *reason = "no display reachable" + answers;
    if (round > 1)
      *reason += "; asked " + std::to_string(round) + " times over " + std::to_string(waited) + " ms";
  }
  return false;
}

void StopVideo() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }

VideoHold::VideoHold() {
  m_video = StartVideo(nullptr);
  // SDL counts the library's loads; a driver without OpenGL just says no.
  m_openGL = m_video && SDL_GL_LoadLibrary(nullptr) == 0;
  SDL_ClearError();
}

VideoHold::~VideoHold() {
  if (m_openGL) SDL_GL_UnloadLibrary();
  if (m_video) StopVideo();
}

void SetDesktopSizeOverride(std::function<bool(int*, int*)> query) { g_desktopOverride = std::move(query); }

bool GetDesktopSize(int* width, int* height) {
  if (g_desktopOverride) return g_desktopOverride(width, height);
  // The subsystem is counted by SDL: starting it here and quitting it after
  // the query leaves a running engine's video untouched. A display that
  // does not answer has no size; an invisible driver's would be made up.
  if (!StartVideo(nullptr)) return false;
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

void MinimizeWindow(WindowHandle window) {
  if (window) SDL_MinimizeWindow(window);
}

std::string VideoError() { return SDL_GetError(); }

}  // namespace plat
