// The engine window: display-mode switching (Alt+Enter, the state, the
// task-switcher shortcut), close requests through the exit function, focus
// with the suspension of the loop, and presenting the back buffer, under
// the offscreen driver and under a real X server.
#include <dlfcn.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "platform/Display.h"
#include "platform/GLDevice.h"
#include "support/XServer.h"
#include "support/test_support.h"

using enginetest::Clock;
using enginetest::EngineFixture;

namespace {

// Callback answers and counts, reset by each test.
struct Calls {
  int frames = 0, renders = 0;
  int modeChanging = 0, modeChanged = 0, exits = 0, focusLost = 0, focusGain = 0;
  bool modeChangingAnswer = true, exitAnswer = true;
  int stopAfter = 1;
  std::vector<uint32_t> sleepsAtFrame;
  std::function<void(int frame)> onFrame;  // runs inside the frame function
  uint32_t clearColor = 0xFF000000;
  uint32_t topColor = 0;  // when set, the top half of the screen gets it
};
Calls g;

bool Frame() {
  ++g.frames;
  g.sleepsAtFrame.push_back(Clock().sleeps);
  Clock().now += 16;
  if (g.onFrame) g.onFrame(g.frames);
  return g.frames >= g.stopAfter;
}
bool Render() {
  ++g.renders;
  KES* kes = KES_Impl::_Instance();
  if (kes->Gfx_BeginScene()) {
    kes->Gfx_Clear(g.clearColor);
    if (g.topColor) {
      plat::GLDevice* device = KES_Impl::_Instance()->_Device();
      const plat::DeviceParams& p = device->Params();
      device->SetViewport(0, 0, p.width, p.height / 2);
      device->Clear(g.topColor, false);
      device->SetViewport(0, 0, p.width, p.height);
    }
    kes->Gfx_EndScene();
  }
  return false;
}
bool ModeChanging() {
  ++g.modeChanging;
  return g.modeChangingAnswer;
}
bool ModeChanged() {
  ++g.modeChanged;
  return true;
}
bool Exit() {
  ++g.exits;
  return g.exitAnswer;
}
bool FocusLost() {
  ++g.focusLost;
  return false;
}
bool FocusGain() {
  ++g.focusGain;
  return false;
}

class EngineWindow : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    g = Calls();
    kes->System_SetStateFunc(KES_FRAMEFUNC, Frame);
    kes->System_SetStateFunc(KES_RENDERFUNC, Render);
    kes->System_SetStateFunc(KES_FOCUSLOSTFUNC, FocusLost);
    kes->System_SetStateFunc(KES_FOCUSGAINFUNC, FocusGain);
    kes->System_SetStateFunc(KES_MODECHANGEDFUNC, ModeChanged);
  }
  bool Fullscreen() { return (SDL_GetWindowFlags(impl->m_hwnd) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }
  bool Hidden() { return (SDL_GetWindowFlags(impl->m_hwnd) & SDL_WINDOW_HIDDEN) != 0; }
  // Runs the loop until the frame function has run stopAfter times.
  bool Run(int stopAfter) {
    g.stopAfter = stopAfter;
    Clock().now += 16;
    return kes->System_Start();
  }
};

// ---- Display modes ----

TEST_F(EngineWindow, AltEnterAsksTheModeChangingFunction) {
  const struct {
    bool haveChangingFunction;
    bool answer;
    bool windowedAfter;
    int changedCalls;
  } rows[] = {
      {true, false, true, 0},  // refused: nothing changes, no mode-changed call
      {true, true, false, 1},
      {false, true, false, 1},
  };
  for (const auto& r : rows) {
    ASSERT_TRUE(Initiate(true));
    g = Calls();
    g.modeChangingAnswer = r.answer;
    kes->System_SetStateFunc(KES_MODECHANGINGFUNC, r.haveChangingFunction ? ModeChanging : nullptr);
    PushKey(SDLK_RETURN, KMOD_LALT);
    ASSERT_TRUE(Run(2));
    EXPECT_EQ(g.modeChanging, r.haveChangingFunction ? 1 : 0);
    EXPECT_EQ(kes->System_GetStateBool(KES_WINDOWED), r.windowedAfter);
    EXPECT_EQ(Fullscreen(), !r.windowedAfter);
    EXPECT_EQ(g.modeChanged, r.changedCalls);
    // The device still draws and presents after the switch.
    EXPECT_EQ(g.renders, 1);
    EXPECT_EQ(ReadPixel(63, 47), 0xFF000000u);
    kes->System_Shutdown();
  }
}

TEST_F(EngineWindow, ModeSwitchesBackAndForthAndKeepsDrawing) {
  ASSERT_TRUE(Initiate(false));
  EXPECT_TRUE(Fullscreen());
  const uint32_t colours[] = {0xFF102030, 0xFF405060, 0xFF708090, 0xFFA0B0C0};
  for (int i = 0; i < 4; ++i) {
    g.clearColor = colours[i];
    g.frames = 0;
    PushKey(SDLK_KP_ENTER, KMOD_RALT);
    ASSERT_TRUE(Run(2));
    const bool windowed = i % 2 == 0;
    EXPECT_EQ(kes->System_GetStateBool(KES_WINDOWED), windowed) << i;
    EXPECT_EQ(Fullscreen(), !windowed) << i;
    EXPECT_EQ(ReadPixel(0, 0), colours[i]) << i;
    EXPECT_EQ(ReadPixel(63, 47), colours[i]) << i;
  }
  EXPECT_EQ(g.modeChanged, 4);
}

TEST_F(EngineWindow, SkippedSwitchIsNotReportedAsDone) {
  ASSERT_TRUE(Initiate(true));
  kes->System_SetStateFunc(KES_MODECHANGINGFUNC, ModeChanging);
  ASSERT_TRUE(kes->Gfx_BeginScene());
  EXPECT_FALSE(impl->_ToggleDisplayMode());
  kes->Gfx_EndScene();
  EXPECT_TRUE(kes->System_GetStateBool(KES_WINDOWED));
  EXPECT_EQ(g.modeChanged, 0);

  // Without a known windowed format the switch is skipped too.
  impl->m_d3dppW.backBufferFormat = KESFMT_UNKNOWN;
  EXPECT_FALSE(impl->_ToggleDisplayMode());
  EXPECT_TRUE(kes->System_GetStateBool(KES_WINDOWED));
  EXPECT_EQ(g.modeChanged, 0);
}

TEST_F(EngineWindow, TaskSwitcherShortcutLeavesFullScreenUntilTheWindowIsBack) {
  ASSERT_TRUE(Initiate(false));
  float restoreAt = -1;
  float restoredAt = -1;
  g.onFrame = [&](int frame) {
    if (frame == 1) {
      PushKey(SDLK_LGUI, KMOD_LGUI);
      PushKey(SDLK_TAB, KMOD_LGUI);
      PushKey(SDLK_LGUI, KMOD_NONE, false);
    } else if (frame == 2) {
      EXPECT_TRUE(kes->System_GetStateBool(KES_WINDOWED));
      EXPECT_TRUE(impl->m_pendingRestore);
      PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
      PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    } else if (frame == 3) {
      restoreAt = impl->m_restoreTime;
    } else if (restoredAt < 0 && !kes->System_GetStateBool(KES_WINDOWED)) {
      restoredAt = kes->Timer_GetTime();
    }
  };
  ASSERT_TRUE(Run(100));
  EXPECT_EQ(g.focusLost, 1);
  EXPECT_EQ(g.focusGain, 1);
  ASSERT_GT(restoreAt, 0);
  // Full screen returns on the first pass after one second of frame time.
  ASSERT_GT(restoredAt, 0);
  EXPECT_GE(restoredAt, restoreAt);
  EXPECT_LT(restoredAt, restoreAt + 0.05f);
  EXPECT_FALSE(impl->m_pendingRestore);
  EXPECT_EQ(g.modeChanged, 2);
}

TEST_F(EngineWindow, WindowLeftAgainBeforeTheRestoreStaysWindowed) {
  ASSERT_TRUE(Initiate(false));
  g.onFrame = [&](int frame) {
    if (frame == 1) {
      PushKey(SDLK_RGUI, KMOD_RGUI);
      PushKey(SDLK_TAB, KMOD_RGUI);
    } else if (frame == 2) {
      PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
      PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    } else if (frame == 10) {
      EXPECT_GT(impl->m_restoreTime, 0);
      PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);  // minimised, no restore
    } else if (frame == 11) {
      EXPECT_EQ(impl->m_restoreTime, -1);
    }
  };
  kes->System_SetStateBool(KES_DONTSUSPEND, true);
  ASSERT_TRUE(Run(200));
  EXPECT_TRUE(kes->System_GetStateBool(KES_WINDOWED));
  EXPECT_EQ(g.modeChanged, 1);
}

TEST_F(EngineWindow, TabWithoutWindowsKeyOrWhenWindowedDoesNotSwitch) {
  ASSERT_TRUE(Initiate(true));
  PushKey(SDLK_LGUI, KMOD_LGUI);
  PushKey(SDLK_TAB, KMOD_LGUI);  // windowed: nothing to leave
  ASSERT_TRUE(Run(1));
  kes->System_Shutdown();
  ASSERT_TRUE(Initiate(false));
  g = Calls();
  PushKey(SDLK_TAB, KMOD_NONE);
  ASSERT_TRUE(Run(1));
  EXPECT_FALSE(kes->System_GetStateBool(KES_WINDOWED));
  EXPECT_EQ(g.modeChanged, 0);
  EXPECT_FALSE(impl->m_pendingRestore);
}

TEST_F(EngineWindow, WindowsKeyReleasedWhileAwayIsForgotten) {
  // The task switcher keeps the focus while the Windows key goes up, so its
  // release never reaches the window; a later Tab alone must stay a Tab.
  ASSERT_TRUE(Initiate(false));
  kes->System_SetStateFunc(KES_MODECHANGINGFUNC, ModeChanging);
  g.onFrame = [&](int frame) {
    if (frame == 1) {
      PushKey(SDLK_LGUI, KMOD_LGUI);
      PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
      PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    } else if (frame == 2) {
      PushKey(SDLK_TAB, KMOD_NONE);
    }
  };
  ASSERT_TRUE(Run(3));
  EXPECT_EQ(g.modeChanging, 0);
  EXPECT_FALSE(kes->System_GetStateBool(KES_WINDOWED));
  EXPECT_TRUE(Fullscreen());
  EXPECT_FALSE(impl->m_pendingRestore);
}

// ---- Close requests ----

enum CloseKind { kWindowClose, kQuit, kAltF4 };

TEST_F(EngineWindow, CloseRequestGoesThroughTheExitFunction) {
  const struct {
    CloseKind kind;
    bool haveExit;
    bool answer;
    bool closes;
  } rows[] = {
      {kWindowClose, true, false, false}, {kWindowClose, true, true, true}, {kWindowClose, false, true, true},
      {kQuit, true, false, false},        {kQuit, true, true, true},        {kAltF4, true, false, false},
      {kAltF4, true, true, true},         {kAltF4, false, true, true},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE("kind " + std::to_string(r.kind) + (r.haveExit ? r.answer ? " yes" : " no" : " none"));
    ASSERT_TRUE(Initiate(true));
    g = Calls();
    g.exitAnswer = r.answer;
    kes->System_SetStateFunc(KES_EXITFUNC, r.haveExit ? Exit : nullptr);
    if (r.kind == kWindowClose) PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    if (r.kind == kQuit) PushQuit();
    if (r.kind == kAltF4) PushKey(SDLK_F4, KMOD_LALT);
    ASSERT_TRUE(Run(3));
    EXPECT_EQ(g.exits, r.haveExit ? 1 : 0);
    // An accepted close ends the loop before the next frame; a refused one
    // leaves the game running.
    EXPECT_EQ(g.frames, r.closes ? 0 : 3);
    EXPECT_EQ(Hidden(), r.closes);
    if (r.closes) {
      // Every later loop ends at once too; the window lives until shut-down.
      EXPECT_TRUE(kes->System_Start());
      EXPECT_EQ(g.frames, 0);
      EXPECT_NE(kes->System_GetStateHwnd(KES_HWND), nullptr);
    }
    kes->System_Shutdown();
  }
}

bool RenderThenShutDown() {
  ++g.renders;
  KES* kes = KES_Impl::_Instance();
  if (kes->Gfx_BeginScene()) {
    kes->Gfx_Clear(g.clearColor);
    kes->Gfx_EndScene();
  }
  kes->System_Shutdown();
  return false;
}

TEST_F(EngineWindow, ShutdownFromInsideTheLoopEndsItAtTheNextPass) {
  const struct {
    const char* name;
    bool fromRender;  // else from the frame function
    int renders;
  } rows[] = {{"shut down in the frame function", false, 0}, {"shut down in the render function", true, 1}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    ASSERT_TRUE(Initiate(true));
    g = Calls();
    if (r.fromRender)
      kes->System_SetStateFunc(KES_RENDERFUNC, RenderThenShutDown);
    else
      g.onFrame = [](int frame) {
        if (frame == 1) KES_Impl::_Instance()->System_Shutdown();
      };
    EXPECT_TRUE(Run(5)) << "returns as after a close";
    EXPECT_EQ(g.frames, 1) << "no frame after the shut-down";
    EXPECT_EQ(g.renders, r.renders);
    EXPECT_EQ(kes->System_GetStateHwnd(KES_HWND), nullptr);
    EXPECT_EQ(LogLines().back(), "The End.");
    kes->System_SetStateFunc(KES_RENDERFUNC, Render);
  }
  // The engine starts again afterwards.
  ASSERT_TRUE(Initiate(true));
  g = Calls();
  EXPECT_TRUE(Run(2));
  EXPECT_EQ(g.frames, 2);
  kes->System_Shutdown();
}

TEST_F(EngineWindow, InterruptSignalIsACloseRequest) {
  ASSERT_TRUE(Initiate(true));
  kes->System_SetStateFunc(KES_EXITFUNC, Exit);
  g.exitAnswer = false;
  g.onFrame = [](int frame) {
    if (frame == 1) raise(SIGINT);
  };
  ASSERT_TRUE(Run(3));
  EXPECT_EQ(g.exits, 1);
  EXPECT_EQ(g.frames, 3);
}

int g_signal = 0;

TEST_F(EngineWindow, TerminalSignalsAreCloseRequests) {
  const struct {
    const char* name;
    int signal;
    bool accept;
  } rows[] = {{"SIGHUP, refused", SIGHUP, false},
              {"SIGHUP, accepted", SIGHUP, true},
              {"SIGTERM, accepted", SIGTERM, true}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    ASSERT_TRUE(Initiate(true));
    g = Calls();
    kes->System_SetStateFunc(KES_EXITFUNC, Exit);
    g.exitAnswer = r.accept;
    g_signal = r.signal;
    g.onFrame = [](int frame) {
      if (frame == 1) raise(g_signal);
    };
    ASSERT_TRUE(Run(3));
    EXPECT_EQ(g.exits, 1) << "the exit function is asked";
    EXPECT_EQ(g.frames, r.accept ? 1 : 3);
    kes->System_Shutdown();
  }
  // After shut-down the signal has its default action again.
  struct sigaction action;
  ASSERT_EQ(sigaction(SIGHUP, nullptr, &action), 0);
  EXPECT_EQ(action.sa_handler, SIG_DFL);
}

// ---- Focus ----

TEST_F(EngineWindow, LostFocusSuspendsTheLoopUntilTheWindowIsBack) {
  const struct {
    bool dontSuspend;
    uint32_t sleepsBeforeSecondFrame;
  } rows[] = {{false, 5}, {true, 0}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.dontSuspend ? "don't suspend" : "suspend");
    ASSERT_TRUE(Initiate(true));
    g = Calls();
    kes->System_SetStateBool(KES_DONTSUSPEND, r.dontSuspend);
    Clock().sleeps = 0;
    g.onFrame = [&](int frame) {
      if (frame == 1) PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
      if (frame == 1 && r.dontSuspend) PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    };
    Clock().onSleep = [&](uint32_t) {
      if (Clock().sleeps == 5) PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    };
    ASSERT_TRUE(Run(2));
    Clock().onSleep = nullptr;
    EXPECT_EQ(g.focusLost, 1);
    EXPECT_EQ(g.focusGain, 1);
    ASSERT_EQ(g.sleepsAtFrame.size(), 2u);
    EXPECT_EQ(g.sleepsAtFrame[1], r.sleepsBeforeSecondFrame);
    EXPECT_EQ(g.renders, 1);
    kes->System_Shutdown();
  }
}

TEST_F(EngineWindow, MinimisedWindowIsInactiveEvenWithFocus) {
  ASSERT_TRUE(Initiate(true));
  g.onFrame = [&](int frame) {
    if (frame == 1) PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
  };
  Clock().onSleep = [&](uint32_t) {
    if (Clock().sleeps == 3) PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
  };
  ASSERT_TRUE(Run(2));
  Clock().onSleep = nullptr;
  EXPECT_EQ(g.focusLost, 1);
  EXPECT_EQ(g.focusGain, 1);
  EXPECT_EQ(g.sleepsAtFrame.back(), 3u);
}

// ---- The cursor ----

TEST_F(EngineWindow, SystemCursorIsHiddenOnlyWhileTheLoopRunsWithHideMouse) {
  const struct {
    bool hideMouse;
    int inFrame;  // SDL_ShowCursor's answer seen by the frame function
  } rows[] = {{true, SDL_DISABLE}, {false, SDL_ENABLE}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.hideMouse ? "hide mouse" : "show mouse");
    ASSERT_TRUE(Initiate(true));
    g = Calls();
    kes->System_SetStateBool(KES_HIDEMOUSE, r.hideMouse);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE) << "not active before the loop";
    int seen = -1;
    g.onFrame = [&](int) { seen = SDL_ShowCursor(SDL_QUERY); };
    ASSERT_TRUE(Run(1));
    EXPECT_EQ(seen, r.inFrame);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE) << "the loop has ended: the engine is inactive";
    kes->System_Shutdown();
  }
}

// ---- Presenting ----

TEST_F(EngineWindow, ClearedBackBufferReadsBackAfterPresent) {
  for (bool windowed : {true, false}) {
    SCOPED_TRACE(windowed ? "windowed" : "full screen");
    ASSERT_TRUE(Initiate(windowed));
    g = Calls();
    g.clearColor = 0xFF3366CC;
    ASSERT_TRUE(Run(2));
    EXPECT_EQ(g.renders, 1);
    for (auto [x, y] : {std::pair{0, 0}, {63, 0}, {0, 47}, {63, 47}, {31, 23}})
      EXPECT_EQ(ReadPixel(x, y), 0xFF3366CCu) << x << "," << y;
    kes->System_Shutdown();
  }
}

// ---- Under a real X server ----

// Reads what the X server shows on its root window, through libX11 loaded
// at run time (the program itself never talks to X directly).
class ScreenReader {
 public:
  explicit ScreenReader(const std::string& display) {
    lib_ = dlopen("libX11.so.6", RTLD_NOW);
    if (!lib_) return;
    open_ = reinterpret_cast<decltype(open_)>(dlsym(lib_, "XOpenDisplay"));
    close_ = reinterpret_cast<decltype(close_)>(dlsym(lib_, "XCloseDisplay"));
    root_ = reinterpret_cast<decltype(root_)>(dlsym(lib_, "XDefaultRootWindow"));
    getImage_ = reinterpret_cast<decltype(getImage_)>(dlsym(lib_, "XGetImage"));
    getPixel_ = reinterpret_cast<decltype(getPixel_)>(dlsym(lib_, "XGetPixel"));
    destroyImage_ = reinterpret_cast<decltype(destroyImage_)>(dlsym(lib_, "XDestroyImage"));
    if (open_ && close_ && root_ && getImage_ && getPixel_ && destroyImage_) dpy_ = open_(display.c_str());
  }
  ~ScreenReader() {
    if (dpy_) close_(dpy_);
    if (lib_) dlclose(lib_);
  }
  // The pixel at (x, y) as 0xRRGGBB; 0xFFFFFFFF when it cannot be read.
  uint32_t Pixel(int x, int y) {
    if (!dpy_) return 0xFFFFFFFF;
    const unsigned long kAllPlanes = ~0ul;
    const int kZPixmap = 2;
    void* image = getImage_(dpy_, root_(dpy_), x, y, 1, 1, kAllPlanes, kZPixmap);
    if (!image) return 0xFFFFFFFF;
    uint32_t p = uint32_t(getPixel_(image, 0, 0)) & 0xFFFFFF;
    destroyImage_(image);
    return p;
  }

 private:
  // Xlib's types, opaque here: a display, window ids and images.
  void* lib_ = nullptr;
  void* dpy_ = nullptr;
  void* (*open_)(const char*) = nullptr;
  int (*close_)(void*) = nullptr;
  unsigned long (*root_)(void*) = nullptr;
  void* (*getImage_)(void*, unsigned long, int, int, unsigned, unsigned, unsigned long, int) = nullptr;
  unsigned long (*getPixel_)(void*, int, int) = nullptr;
  int (*destroyImage_)(void*) = nullptr;
};

// Points SDL at another video driver for one test.
class VideoDriver {
 public:
  VideoDriver(const char* driver, const std::string& display) {
    Save("SDL_VIDEODRIVER", &driver_);
    Save("DISPLAY", &display_);
    setenv("SDL_VIDEODRIVER", driver, 1);
    setenv("DISPLAY", display.c_str(), 1);
  }
  ~VideoDriver() {
    Restore("SDL_VIDEODRIVER", driver_);
    Restore("DISPLAY", display_);
  }

 private:
  struct Saved {
    bool set = false;
    std::string value;
  };
  static void Save(const char* name, Saved* s) {
    const char* v = getenv(name);
    s->set = v != nullptr;
    if (v) s->value = v;
  }
  static void Restore(const char* name, const Saved& s) {
    if (s.set)
      setenv(name, s.value.c_str(), 1);
    else
      unsetenv(name);
  }
  Saved driver_, display_;
};

TEST_F(EngineWindow, RunsOnARealXServerWindowedAndFullScreen) {
  testsupport::XServer x;
  if (x.Display().empty()) GTEST_SKIP() << "Xvfb is not available";
  VideoDriver driver("x11", x.Display());
  ASSERT_TRUE(Initiate(true, 64, 32)) << kes->System_GetErrorMessage();
  ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "x11");
  const uint32_t kTop = 0xFF20A040, kBottom = 0xFFC08010;
  g.clearColor = kBottom;
  g.topColor = kTop;
  ASSERT_TRUE(Run(30));
  EXPECT_EQ(ReadPixel(10, 0), kTop) << "row 0 of the back buffer is the top of the screen";
  EXPECT_EQ(ReadPixel(10, 31), kBottom);

  // Windowed: the picture shows unscaled, the right way up, at the window.
  ScreenReader screen(x.Display());
  int wx = 0, wy = 0;
  SDL_GetWindowPosition(impl->m_hwnd, &wx, &wy);
  EXPECT_EQ(screen.Pixel(wx, wy), kTop & 0xFFFFFF);
  EXPECT_EQ(screen.Pixel(wx + 63, wy + 15), kTop & 0xFFFFFF);
  EXPECT_EQ(screen.Pixel(wx + 63, wy + 16), kBottom & 0xFFFFFF);
  EXPECT_EQ(screen.Pixel(wx, wy + 31), kBottom & 0xFFFFFF);

  // Full screen: the 64x32 picture is scaled onto the 800x600 desktop as
  // 800x400, with black bars of 100 pixels above and below.
  g.frames = 0;
  PushKey(SDLK_RETURN, KMOD_LALT);
  ASSERT_TRUE(Run(30));
  EXPECT_FALSE(kes->System_GetStateBool(KES_WINDOWED));
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(impl->m_hwnd, &w, &h);
  EXPECT_EQ(w, 800);
  EXPECT_EQ(h, 600);
  const struct {
    int x, y;
    uint32_t rgb;
  } samples[] = {
      {400, 50, 0},
      {0, 99, 0},
      {0, 100, kTop & 0xFFFFFF},
      {799, 280, kTop & 0xFFFFFF},
      {0, 320, kBottom & 0xFFFFFF},
      {799, 499, kBottom & 0xFFFFFF},
      {400, 500, 0},
      {799, 599, 0},
  };
  for (const auto& p : samples) EXPECT_EQ(screen.Pixel(p.x, p.y), p.rgb) << p.x << "," << p.y;

  // Back to windowed: the window shows the picture unscaled again.
  PushKey(SDLK_RETURN, KMOD_LALT);
  g.frames = 0;
  ASSERT_TRUE(Run(30));
  EXPECT_TRUE(kes->System_GetStateBool(KES_WINDOWED));
  SDL_GL_GetDrawableSize(impl->m_hwnd, &w, &h);
  EXPECT_EQ(w, 64);
  EXPECT_EQ(h, 32);
  kes->System_Shutdown();
}

}  // namespace

namespace {

// ---- Device set-up ----

TEST(EngineDeviceSetUp, FullScreenFormatIsTheBestAtTheScreenSize) {
  using M = KES_Impl::Mode;
  const struct {
    std::vector<M> modes;
    int bpp;
    int chosen;
  } rows[] = {
      {{{640, 480, KESFMT_R5G6B5}, {640, 480, KESFMT_X1R5G5B5}}, 16, KESFMT_X1R5G5B5},
      {{{640, 480, KESFMT_X8R8G8B8}, {640, 480, KESFMT_A8R8G8B8}}, 32, KESFMT_A8R8G8B8},
      {{{640, 480, KESFMT_X8R8G8B8}, {640, 480, KESFMT_R5G6B5}}, 16, KESFMT_R5G6B5},
      {{{640, 480, KESFMT_X8R8G8B8}}, 16, KESFMT_UNKNOWN},  // no 16-bit format at all
      {{{800, 600, KESFMT_A8R8G8B8}, {640, 400, KESFMT_A8R8G8B8}}, 32, KESFMT_UNKNOWN},
      {{{640, 480, KESFMT_UNKNOWN}, {640, 480, KESFMT_A1R5G5B5}}, 32, KESFMT_A1R5G5B5},
      {{}, 32, KESFMT_UNKNOWN},
  };
  for (const auto& r : rows) EXPECT_EQ(KES_Impl::_ChooseFullScreenFormat(r.modes, 640, 480, r.bpp), r.chosen);
}

TEST_F(EngineWindow, SixteenBitsPerPixelFailsOnlyInFullScreen) {
  kes->System_SetStateInt(KES_SCREENBPP, 16);
  ASSERT_TRUE(Initiate(true)) << "windowed goes on without a full-screen mode";
  EXPECT_EQ(kes->System_GetStateInt(KES_SCREENBPP), 32) << "from the desktop's format";
  EXPECT_STREQ(kes->System_GetErrorMessage(), "Can't find appropriate full screen video mode");
  EXPECT_FALSE(impl->_ToggleDisplayMode()) << "no full-screen format: the switch is skipped";
  EXPECT_EQ(g.modeChanged, 0);
  kes->System_Shutdown();

  kes->System_SetStateInt(KES_SCREENBPP, 16);
  EXPECT_FALSE(Initiate(false));
  EXPECT_STREQ(kes->System_GetErrorMessage(), "Can't find appropriate full screen video mode");
  EXPECT_EQ(kes->System_GetStateHwnd(KES_HWND), nullptr) << "a failed set-up shuts the engine down";
  EXPECT_EQ(LogLines().back(), "The End.");
}

TEST_F(EngineWindow, FullScreenAtTheDesktopSizeDrawsIntoTheWindow) {
  if (getenv("KES_KEEP_BACKBUFFER")) GTEST_SKIP() << "the back buffer is kept offscreen";
  int desktopWidth = 0, desktopHeight = 0;
  ASSERT_TRUE(plat::GetDesktopSize(&desktopWidth, &desktopHeight));
  const struct {
    const char* name;
    bool windowed;
    int width, height;
    bool depth;
    bool intoWindow;
  } rows[] = {
      {"windowed at 1:1", true, 64, 48, false, true},
      {"full screen at the desktop's size, a format without alpha", false, desktopWidth, desktopHeight, false, true},
      {"full screen with a depth buffer, which the window has not", false, desktopWidth, desktopHeight, true, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    kes->System_SetStateBool(KES_ZBUFFER, r.depth);
    ASSERT_TRUE(Initiate(r.windowed, r.width, r.height));
    EXPECT_EQ(impl->_Device()->DrawsToWindow(), r.intoWindow);
    // Either way a frame shows what was drawn, its top row at the top.
    ASSERT_TRUE(kes->Gfx_BeginScene());
    kes->Gfx_Clear(0xFF0000FFu);
    kesQuad q{};
    const float xy[4][2] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
    for (int i = 0; i < 4; ++i) q.v[i] = kesVertex{xy[i][0], xy[i][1], 0.5f, 0xFFFF0000u, 0, 0, 0, 0};
    q.tex = 0;
    q.blend = BLEND_DEFAULT;
    kes->Gfx_RenderQuad(&q);
    kes->Gfx_EndScene();
    EXPECT_EQ(ReadPixel(1, 1), 0xFFFF0000u);
    EXPECT_EQ(ReadPixel(10, 10), 0xFF0000FFu);
    EXPECT_EQ(ReadPixel(1, r.height - 2), 0xFF0000FFu);
    kes->System_Shutdown();
  }
}

TEST_F(EngineWindow, MissingVideoDriverFailsStartUp) {
  const char* old = getenv("SDL_VIDEODRIVER");
  const std::string saved = old ? old : "";
  setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
  EXPECT_FALSE(Initiate(true));
  setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
  EXPECT_STREQ(kes->System_GetErrorMessage(), "Can't register window class");
  EXPECT_EQ(kes->System_GetStateHwnd(KES_HWND), nullptr);
  const std::vector<std::string> lines = LogLines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2], "Can't register window class");
  EXPECT_NE(lines.back().find("no-such-driver"), std::string::npos) << "SDL's reason: " << lines.back();
}

// Sets or clears environment variables for the life of the object.
class ScopedEnv {
 public:
  void Set(const char* name, const char* value) {
    const char* old = getenv(name);
    saved_.push_back({name, old ? old : "", old != nullptr});
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->had)
        setenv(it->name.c_str(), it->value.c_str(), 1);
      else
        unsetenv(it->name.c_str());
    }
  }

 private:
  struct Saved {
    std::string name, value;
    bool had;
  };
  std::vector<Saved> saved_;
};

// Connections that fill every client slot of an X server (libX11 loaded at
// run time), so that the next client is refused as a busy server refuses.
//
// The server frees the slot of a closed connection in its own time: it
// takes one ready client per step of its loop and may accept a newcomer
// before it has seen the closes that came first, so no number of probe
// connections proves that there is room. Each filling connection therefore
// owns a window, and one more connection watches the root window: the
// server destroys a client's windows in the same step that frees its slot,
// so once the watcher has been told of every window's end the slots are
// free, whatever the load.
class XClients {
 public:
  explicit XClients(const std::string& display) {
    lib_ = dlopen("libX11.so.6", RTLD_NOW);
    if (!lib_) return;
    open_ = reinterpret_cast<decltype(open_)>(dlsym(lib_, "XOpenDisplay"));
    close_ = reinterpret_cast<decltype(close_)>(dlsym(lib_, "XCloseDisplay"));
    root_ = reinterpret_cast<decltype(root_)>(dlsym(lib_, "XDefaultRootWindow"));
    createWindow_ = reinterpret_cast<decltype(createWindow_)>(dlsym(lib_, "XCreateSimpleWindow"));
    selectInput_ = reinterpret_cast<decltype(selectInput_)>(dlsym(lib_, "XSelectInput"));
    sync_ = reinterpret_cast<decltype(sync_)>(dlsym(lib_, "XSync"));
    nextEvent_ = reinterpret_cast<decltype(nextEvent_)>(dlsym(lib_, "XNextEvent"));
    if (!open_ || !close_ || !root_ || !createWindow_ || !selectInput_ || !sync_ || !nextEvent_) return;
    // A new server: the first connection is answered at once.
    watcher_ = open_(display.c_str());
    if (!watcher_) return;
    const long kSubstructureNotifyMask = 1L << 19;
    selectInput_(watcher_, root_(watcher_), kSubstructureNotifyMask);
    sync_(watcher_, 0);
    for (int i = 0; i < 600; ++i) {
      void* dpy = open_(display.c_str());
      if (!dpy) {
        full_ = true;
        break;
      }
      windows_.push_back(createWindow_(dpy, root_(dpy), 0, 0, 1, 1, 0, 0, 0));
      sync_(dpy, 0);
      held_.push_back(dpy);
    }
  }
  ~XClients() {
    CloseAll();
    if (watcher_) close_(watcher_);
    if (lib_) dlclose(lib_);
  }
  bool Full() const { return full_ && !held_.empty(); }
  // Closes them all and returns once the server has freed their slots.
  void CloseAllAndWaitForRoom() {
    std::vector<unsigned long> going = windows_;
    CloseAll();
    while (!going.empty()) {
      XDestroyWindowEvent event{};
      nextEvent_(watcher_, &event);
      const int kDestroyNotify = 17;
      if (event.type == kDestroyNotify)
        going.erase(std::remove(going.begin(), going.end(), event.window), going.end());
    }
  }

 private:
  // Xlib's event as much as a DestroyNotify fills it, padded to the size of
  // Xlib's event union (24 longs).
  struct XDestroyWindowEvent {
    int type;
    unsigned long serial;
    int sendEvent;
    void* display;
    unsigned long event;
    unsigned long window;
    long pad[18];
  };
  static_assert(sizeof(XDestroyWindowEvent) == 24 * sizeof(long), "the size of Xlib's event union");

  void CloseAll() {
    for (void* dpy : held_) close_(dpy);
    held_.clear();
    windows_.clear();
  }

  void* lib_ = nullptr;
  void* watcher_ = nullptr;
  void* (*open_)(const char*) = nullptr;
  int (*close_)(void*) = nullptr;
  unsigned long (*root_)(void*) = nullptr;
  unsigned long (*createWindow_)(void*, unsigned long, int, int, unsigned, unsigned, unsigned, unsigned long,
                                 unsigned long) = nullptr;
  int (*selectInput_)(void*, unsigned long, long) = nullptr;
  int (*sync_)(void*, int) = nullptr;
  int (*nextEvent_)(void*, XDestroyWindowEvent*) = nullptr;
  std::vector<void*> held_;
  std::vector<unsigned long> windows_;  // one of each held connection
  bool full_ = false;
};

TEST_F(EngineWindow, AnXServerThatRefusesForAMomentIsAskedAgain) {
  const struct {
    const char* name;
    int freeBeforeRound;  // 0: the server stays full
  } rows[] = {{"free again before the second round", 2}, {"free again before the last round", 5}, {"full throughout", 0}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    // A server of its own for each case: nothing of the case before (the
    // engine's own connections, which the server also frees in its own
    // time) is left to free a slot while the case runs.
    testsupport::XServer x("800x600x24", {"-maxclients", "64"});
    if (x.Display().empty()) GTEST_SKIP() << "Xvfb is not available";
    ScopedEnv env;
    env.Set("SDL_VIDEODRIVER", nullptr);
    env.Set("DISPLAY", x.Display().c_str());
    env.Set("WAYLAND_DISPLAY", nullptr);
    env.Set("XDG_RUNTIME_DIR", nullptr);
    XClients clients(x.Display());
    ASSERT_TRUE(clients.Full()) << "the server's client slots could not be filled";
    std::vector<int> rounds;
    plat::SetVideoRetryHook([&](int round) {
      rounds.push_back(round);
      if (round == r.freeBeforeRound) clients.CloseAllAndWaitForRoom();
    });
    testing::internal::CaptureStderr();
    const bool started = Initiate(true);
    const std::string err = testing::internal::GetCapturedStderr();
    plat::SetVideoRetryHook(nullptr);
    if (r.freeBeforeRound) {
      ASSERT_TRUE(started) << err;
      EXPECT_STREQ(SDL_GetCurrentVideoDriver(), "x11") << "never a driver that shows nothing";
      ASSERT_FALSE(rounds.empty());
      EXPECT_EQ(rounds.back(), r.freeBeforeRound);
      kes->System_Shutdown();
    } else {
      EXPECT_FALSE(started);
      EXPECT_EQ(rounds, (std::vector<int>{2, 3, 4, 5}));
      // The reason says what failed, and nothing in it says otherwise.
      EXPECT_NE(err.find("Window system: no display reachable; x11: no connection to the X server (DISPLAY=" +
                         x.Display() + "); wayland: WAYLAND_DISPLAY is not set; asked 5 times over 1500 ms\n"),
                std::string::npos)
          << err;
      EXPECT_EQ(err.find("available"), std::string::npos) << err;
      // Nor is a size made up for the desktop that could not be asked (the
      // invisible driver's own would force full screen on any desktop).
      int width = 0, height = 0;
      EXPECT_FALSE(plat::GetDesktopSize(&width, &height));
      clients.CloseAllAndWaitForRoom();
      ASSERT_TRUE(plat::GetDesktopSize(&width, &height));
      EXPECT_EQ(width, 800);
      EXPECT_EQ(height, 600);
    }
  }
}

TEST_F(EngineWindow, NoReachableDisplayFailsStartUpWithTheReason) {
  // No driver chosen and no display: SDL would fall back to its invisible
  // driver; start-up fails instead, and says why.
  {
    ScopedEnv env;
    env.Set("SDL_VIDEODRIVER", nullptr);
    env.Set("DISPLAY", nullptr);
    env.Set("WAYLAND_DISPLAY", nullptr);
    env.Set("XDG_RUNTIME_DIR", nullptr);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Initiate(true));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_STREQ(kes->System_GetErrorMessage(), "Can't register window class") << "the fixed start-up text";
    EXPECT_EQ(kes->System_GetStateHwnd(KES_HWND), nullptr);
    // One line on the terminal, the reason itself: nothing from the
    // window-system libraries, no message that points elsewhere.
    EXPECT_EQ(err,
              "Window system: no display reachable; x11: DISPLAY is not set; wayland: WAYLAND_DISPLAY is not set\n");
    const std::vector<std::string> lines = LogLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "Can't register window class");
    EXPECT_EQ(lines.back().rfind("Window system: no display reachable", 0), 0u) << lines.back();
  }
  // The invisible driver chosen on purpose still starts.
  ASSERT_TRUE(Initiate(true));
  kes->System_Shutdown();
}

int g_restores = 0;
bool Restore() {
  ++g_restores;
  return true;
}

TEST_F(EngineWindow, VsyncChangeResetsTheDevice) {
  ASSERT_TRUE(Initiate(true));
  g_restores = 0;
  kes->System_SetStateFunc(KES_GFXRESTOREFUNC, Restore);
  const struct {
    int fps;
    int restores;  // device resets so far
    bool vsync;
  } rows[] = {{60, 0, false}, {-1, 1, true}, {-5, 1, true}, {0, 2, false}, {-1, 3, true}};
  for (const auto& r : rows) {
    kes->System_SetStateInt(KES_FPS, r.fps);
    EXPECT_EQ(g_restores, r.restores) << r.fps;
    EXPECT_EQ(impl->_Device()->Params().vsync, r.vsync) << r.fps;
  }
  EXPECT_EQ(impl->m_d3dppW.swapEffect, KESSWAP_COPY_VSYNC);
  EXPECT_EQ(impl->m_d3dppFS.presentationInterval, KESPRESENT_ONE);
  // The device still draws after the resets.
  g.clearColor = 0xFF0000FF;
  ASSERT_TRUE(Run(2));
  EXPECT_EQ(ReadPixel(5, 5), 0xFF0000FFu);
}

TEST_F(EngineWindow, ChildWindowRunsOneFramePerStart) {
  kes->System_SetStateHwnd(KES_HWNDPARENT, reinterpret_cast<kesHWND>(0x1000));
  ASSERT_TRUE(Initiate(false));
  EXPECT_TRUE(kes->System_GetStateBool(KES_WINDOWED)) << "a child window is always windowed";
  g.stopAfter = 100;
  for (int i = 1; i <= 3; ++i) {
    Clock().now += 16;
    ASSERT_TRUE(kes->System_Start());
    EXPECT_EQ(g.frames, i);
    EXPECT_EQ(g.renders, i);
  }
  PushKey(SDLK_RETURN, KMOD_LALT);
  Clock().now += 16;
  ASSERT_TRUE(kes->System_Start());
  EXPECT_TRUE(kes->System_GetStateBool(KES_WINDOWED)) << "no switching with a parent window";
}

TEST_F(EngineWindow, ChildWindowDrawsOverItsWholeNewSizeAfterAResize) {
  kes->System_SetStateHwnd(KES_HWNDPARENT, reinterpret_cast<kesHWND>(0x1000));
  ASSERT_TRUE(Initiate(true, 64, 48));
  g.clearColor = 0xFF102030;
  g.stopAfter = 100;
  Clock().now += 16;
  ASSERT_TRUE(kes->System_Start());
  ASSERT_EQ(ReadPixel(63, 47), 0xFF102030u);

  // The parent makes its child larger and sends the size message.
  SDL_SetWindowSize(impl->m_hwnd, 80, 60);
  SDL_Event e = {};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
  e.window.windowID = SDL_GetWindowID(impl->m_hwnd);
  e.window.data1 = 80;
  e.window.data2 = 60;
  SDL_PushEvent(&e);
  g.clearColor = 0xFF405060;
  Clock().now += 16;
  ASSERT_TRUE(kes->System_Start());
  EXPECT_EQ(kes->System_GetStateInt(KES_SCREENWIDTH), 80);
  EXPECT_EQ(kes->System_GetStateInt(KES_SCREENHEIGHT), 60);
  for (auto [x, y] : {std::pair{0, 0}, {63, 47}, {79, 0}, {0, 59}, {79, 59}})
    EXPECT_EQ(ReadPixel(x, y), 0xFF405060u) << x << "," << y;
}

TEST_F(EngineWindow, PaintCallsTheRenderFunctionWhenWindowed) {
  for (bool windowed : {true, false}) {
    ASSERT_TRUE(Initiate(windowed));
    g = Calls();
    PushWindowEvent(SDL_WINDOWEVENT_EXPOSED);
    ASSERT_TRUE(Run(1));
    EXPECT_EQ(g.renders, windowed ? 1 : 0);
    kes->System_Shutdown();
  }
}

}  // namespace

namespace {

std::vector<kesInputEvent> g_events;
bool CollectEvents() {
  kesInputEvent e;
  while (KES_Impl::_Instance()->Input_GetEvent(&e)) g_events.push_back(e);
  Clock().now += 16;
  return true;
}

TEST_F(EngineWindow, WindowsKeysAndShortcutsNeverReachTheGame) {
  ASSERT_TRUE(Initiate(true));
  kes->System_SetStateFunc(KES_FRAMEFUNC, CollectEvents);
  kes->System_SetStateFunc(KES_MODECHANGINGFUNC, ModeChanging);
  g.modeChangingAnswer = false;
  g_events.clear();
  PushKey(SDLK_LGUI, KMOD_LGUI);
  PushKey(SDLK_a, KMOD_LGUI);
  PushKey(SDLK_LGUI, KMOD_NONE, false);
  PushKey(SDLK_RGUI, KMOD_RGUI);
  PushKey(SDLK_RETURN, KMOD_LALT);  // Alt+Enter: refused, but still not a key event
  Clock().now += 16;
  ASSERT_TRUE(kes->System_Start());
  ASSERT_EQ(g_events.size(), 2u);
  EXPECT_EQ(g_events[0].type, INPUT_KEYDOWN);
  EXPECT_EQ(g_events[0].key, KESK_A);
  EXPECT_EQ(g_events[1].type, INPUT_KEYUP);
  EXPECT_EQ(g_events[1].key, KESK_LWIN);
  EXPECT_EQ(g.modeChanging, 1);
}

}  // namespace
