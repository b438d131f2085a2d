// The window, its procedure, the display modes, device set-up and reset.
#include <string>
#include <vector>

#include "engine/KES_Impl.h"
#include "platform/Audio.h"
#include "platform/Display.h"
#include "platform/Files.h"
#include "platform/GLDevice.h"
#include "platform/Paths.h"
#include "platform/SystemCursor.h"
#include "platform/Text.h"

namespace {

int BitsPerPixel(int format) { return format < KESFMT_X8R8G8B8 ? 16 : 32; }

plat::DeviceParams ToDeviceParams(const kesPresentParams& pp) {
  plat::DeviceParams p;
  p.width = pp.backBufferWidth;
  p.height = pp.backBufferHeight;
  p.format = pp.backBufferFormat;
  p.depth = pp.enableAutoDepthStencil;
  p.fullscreen = !pp.windowed;
  p.vsync = pp.windowed ? pp.swapEffect == KESSWAP_COPY_VSYNC : pp.presentationInterval == KESPRESENT_ONE;
  return p;
}

}  // namespace

// ---- Window ----

bool KES_Impl::_CreateWindow() {
  m_device = std::make_unique<plat::GLDevice>();
  std::string error;
  if (!m_device->InitVideo(&error)) {
    UseNullDevice();
    _PostStartupError("Can't register window class", error);
    return false;
  }

  plat::DisplayMode desktop;
  if (!m_device->GetDesktopMode(&desktop)) desktop = {m_screenWidth, m_screenHeight, KESFMT_UNKNOWN};

  // The window manager draws the frame around our client area, so the
  // windowed rectangle is the client area centred on the desktop.
  const int width = m_screenWidth, height = m_screenHeight;
  m_rectW.left = (desktop.width - width) / 2;
  m_rectW.top = (desktop.height - height) / 2;
  m_rectW.right = m_rectW.left + width;
  m_rectW.bottom = m_rectW.top + height;
  m_styleW = KESSTYLE_WINDOWED;
  m_rectFS = {0, 0, m_screenWidth, m_screenHeight};
  m_styleFS = KESSTYLE_FULLSCREEN;

  if (m_hwndParent) {
    m_rectW = {0, 0, m_screenWidth, m_screenHeight};
    m_styleW = KESSTYLE_CHILD;
    m_windowed = true;
  }

  const std::string title = plat::Cp1252ToUtf8(m_title);
  bool created;
  if (m_windowed)
    created = m_device->CreateWindow(title, m_rectW.left, m_rectW.top, m_rectW.right - m_rectW.left,
                                     m_rectW.bottom - m_rectW.top, m_styleW == KESSTYLE_WINDOWED, &error);
  else
    created = m_device->CreateWindow(title, 0, 0, m_screenWidth, m_screenHeight, false, &error);
  if (!created) {
    UseNullDevice();
    _PostStartupError("Can't create window", error);
    return false;
  }
  m_hwnd = m_device->Window();
  m_windowClosed = false;
  m_hasFocus = true;
  m_minimized = false;
  m_winKeys = 0;
  m_pendingRestore = false;
  m_restoreTime = -1;
  _ApplyIcon();
  return true;
}

void KES_Impl::UseNullDevice() {
  // A fresh device is given no window: it is the null device. The one it
  // replaces closes its window and the video system it started.
  m_device = std::make_unique<plat::GLDevice>();
}

void KES_Impl::_DestroyWindow() {
  m_device->DestroyWindow();
  UseNullDevice();
  m_hwnd = nullptr;
  m_active = false;
}

// The icon names a BMP file (relative names under the program's folder).
// Without one, or when it cannot be read, the window keeps the default icon.
void KES_Impl::_ApplyIcon() {
  if (!m_hwnd || !m_icon || !*m_icon) return;
  std::string path = m_icon;
  if (path[0] != '/' && path[0] != '\\') path = plat::JoinPath(m_appPath, path);
  m_device->SetIconFromBmp(plat::ResolvePath(path));
}

void KES_Impl::_PaintBlack() {
  m_device->PaintWindowBlack();
}

// Style and placement of the current mode.
void KES_Impl::_AdjustWindow() {
  if (m_windowed) {
    m_device->PlaceWindow(m_rectW.left, m_rectW.top, m_rectW.right - m_rectW.left,
                          m_rectW.bottom - m_rectW.top, m_styleW == KESSTYLE_WINDOWED, false);
  } else {
    m_device->PlaceWindow(m_rectFS.left, m_rectFS.top, m_rectFS.right - m_rectFS.left,
                          m_rectFS.bottom - m_rectFS.top, false, true);
  }
}

void KES_Impl::_UpdateCursor() {
  if (!m_hwnd) return;
  // While active the game may draw its own cursor; otherwise the system
  // shows the chosen one (the arrow by default).
  if (m_active && m_hideMouse)
    plat::HideSystemCursor();
  else
    plat::ShowSystemCursor(m_cursor);
}

void KES_Impl::System_SetCursor(plat::CursorHandle cursor) {
  m_cursor = cursor;
  _UpdateCursor();
}

void kesSetCursor(KES* kes, plat::CursorHandle cursor) {
  // KES_Impl is the only implementation of the interface.
  if (kes) static_cast<KES_Impl*>(kes)->System_SetCursor(cursor);
}

// ---- Device ----

bool KES_Impl::_GfxInit() {
  std::string error;
  if (!m_device->CreateContext(&error)) {
    _PostStartupError("Can't create D3D interface", error);
    return false;
  }

  plat::AdapterInfo adapter = m_device->GetAdapterInfo();
  System_Log("OpenGL Renderer: %s", adapter.driver.c_str());
  System_Log("Description: %s", adapter.description.c_str());
  System_Log("Version: %d.%d.%d.%d", adapter.version[0], adapter.version[1], adapter.version[2],
             adapter.version[3]);
  System_Log("MaxSimultaneousTextures: %d", adapter.maxSimultaneousTextures);
  if (adapter.maxSimultaneousTextures <= 1) {
    _PostStartupError("Single pass multitexturing not supported", "");
    return false;
  }

  plat::DisplayMode desktop;
  if (!m_device->GetDesktopMode(&desktop) || desktop.format == KESFMT_UNKNOWN) {
    if (m_windowed) {
      _PostStartupError("Can't determine desktop video mode", plat::VideoError());
      return false;
    }
    _PostError("Can't determine desktop video mode");
    desktop.format = KESFMT_UNKNOWN;
  }

  // Windowed presentation.
  m_d3dppW = kesPresentParams();
  m_d3dppW.backBufferWidth = m_screenWidth;
  m_d3dppW.backBufferHeight = m_screenHeight;
  m_d3dppW.backBufferFormat = desktop.format;
  m_d3dppW.backBufferCount = 1;
  m_d3dppW.deviceWindow = m_hwnd;
  m_d3dppW.windowed = true;
  m_d3dppW.flags = KESPRESENTFLAG_LOCKABLE_BACKBUFFER;
  m_d3dppW.swapEffect = m_fpsSetting == KESFPS_VSYNC ? KESSWAP_COPY_VSYNC : KESSWAP_COPY;
  if (m_zBuffer) {
    m_d3dppW.enableAutoDepthStencil = true;
    m_d3dppW.autoDepthStencilFormat = 16;
  }

  // Full-screen format: the best one offered at the screen size (in 16
  // bits per pixel only the 16-bit formats qualify).
  std::vector<Mode> modes;
  for (const plat::DisplayMode& m : m_device->GetDisplayModes(m_screenWidth, m_screenHeight))
    modes.push_back({m.width, m.height, m.format});
  const int format = _ChooseFullScreenFormat(modes, m_screenWidth, m_screenHeight, m_screenBPP);
  if (format == KESFMT_UNKNOWN) {
    if (!m_windowed) {
      _PostStartupError("Can't find appropriate full screen video mode", "");
      return false;
    }
    _PostError("Can't find appropriate full screen video mode");
  }

  m_d3dppFS = kesPresentParams();
  m_d3dppFS.backBufferWidth = m_screenWidth;
  m_d3dppFS.backBufferHeight = m_screenHeight;
  m_d3dppFS.backBufferFormat = format;
  m_d3dppFS.backBufferCount = 1;
  m_d3dppFS.deviceWindow = m_hwnd;
  m_d3dppFS.windowed = false;
  m_d3dppFS.flags = KESPRESENTFLAG_LOCKABLE_BACKBUFFER;
  m_d3dppFS.swapEffect = KESSWAP_FLIP;
  m_d3dppFS.fullScreenRefreshRate = 0;
  m_d3dppFS.presentationInterval = m_fpsSetting == KESFPS_VSYNC ? KESPRESENT_ONE : KESPRESENT_IMMEDIATE;
  if (m_zBuffer) {
    m_d3dppFS.enableAutoDepthStencil = true;
    m_d3dppFS.autoDepthStencilFormat = 16;
  }

  m_d3dpp = m_windowed ? &m_d3dppW : &m_d3dppFS;
  m_screenBPP = BitsPerPixel(m_d3dpp->backBufferFormat);

  if (!m_device->Create(ToDeviceParams(*m_d3dpp), &error)) {
    _PostStartupError("Can't create D3D device", error);
    return false;
  }

  _AdjustWindow();
  System_Log("Mode: %d x %d x %s\n", m_screenWidth, m_screenHeight, plat::FormatName(format));

  // No scene, no textures; buffers, targets and default states.
  m_gfx.vertArray = nullptr;
  m_gfx.loadedTextures.clear();
  _SetProjectionMatrix(m_screenWidth, m_screenHeight);
  for (int i = 0; i < 16; ++i) m_gfx.view[i] = (i % 5 == 0) ? 1.0f : 0.0f;
  if (!_GfxCreateBuffers()) return false;
  Gfx_Clear(0);
  return true;
}

int KES_Impl::_ChooseFullScreenFormat(const std::vector<Mode>& modes, int width, int height, int bpp) {
  int format = KESFMT_UNKNOWN;
  for (const Mode& mode : modes) {
    if (mode.width != width || mode.height != height) continue;
    if (bpp == 16 && mode.format > KESFMT_A1R5G5B5) continue;
    if (mode.format > format) format = mode.format;
  }
  return format;
}

void KES_Impl::_GfxDone() {
  // Without a window no device was set up, and nothing is held.
  if (!m_hwnd) return;
  _FreeAllTextures();
  _FreeAllTargets();
  _GfxReleaseBuffers();
  m_gfx.vertArray = nullptr;
  m_device->Release();
  m_d3dpp = nullptr;
}

bool KES_Impl::_GfxRestore() {
  if (!m_device->IsCreated() || !m_d3dpp) return false;
  _GfxReleaseBuffers();
  std::string error;
  if (!m_device->Reset(ToDeviceParams(*m_d3dpp), &error)) {
    _PostError("Can't reset D3D device");
    return false;
  }
  if (!_GfxCreateBuffers()) return false;
  if (m_procGfxRestoreFunc) return m_procGfxRestoreFunc();
  return true;
}

// Live switch between windowed and full screen; false when skipped.
bool KES_Impl::_SetWindowed(bool windowed) {
  if (!m_device->IsCreated() || windowed == m_windowed) return false;
  if (m_d3dppW.backBufferFormat == KESFMT_UNKNOWN || m_d3dppFS.backBufferFormat == KESFMT_UNKNOWN)
    return false;
  if (!windowed) {
    // Leaving windowed mode: remember where the window is.
    int x = 0, y = 0, w = 0, h = 0;
    m_device->GetWindowPosition(&x, &y);
    m_device->GetWindowSize(&w, &h);
    m_rectW = {x, y, x + w, y + h};
  }
  m_windowed = windowed;
  m_d3dpp = windowed ? &m_d3dppW : &m_d3dppFS;
  m_screenBPP = BitsPerPixel(m_d3dpp->backBufferFormat);
  _GfxRestore();
  _AdjustWindow();
  return true;
}

bool KES_Impl::_ToggleDisplayMode() {
  m_restoreTime = -1;
  m_pendingRestore = false;
  if (m_procModeChangingFunc && !m_procModeChangingFunc()) return false;
  // Through the state's own rules: ignored in a scene or with a parent window.
  if (_SceneOpen() || m_hwndParent || !_SetWindowed(!m_windowed)) return false;
  if (m_procModeChangedFunc) m_procModeChangedFunc();
  return true;
}

void KES_Impl::_Resize(int width, int height) {
  if (!m_device->IsCreated() || width <= 0 || height <= 0) return;
  m_d3dppW.backBufferWidth = width;
  m_d3dppW.backBufferHeight = height;
  m_screenWidth = width;
  m_screenHeight = height;
  _SetProjectionMatrix(width, height);
  _GfxRestore();
}

// ---- The window procedure ----

void KES_Impl::_OnActivate(bool active) {
  if (m_hwnd && active != m_active) {
    m_active = active;
    if (active) {
      if (m_procFocusGainFunc) m_procFocusGainFunc();
    } else {
      if (m_procFocusLostFunc) m_procFocusLostFunc();
    }
  }
  // Coming back to a window that dropped out of full screen for the task
  // switcher restores full screen a second later; leaving it again before
  // then minimises it.
  if (!m_pendingRestore) {
    m_restoreTime = -1;
  } else if (active && m_windowed) {
    m_restoreTime = Timer_GetTime() + 1.0f;
  } else if (!active && m_windowed && m_restoreTime > 0) {
    m_device->MinimizeWindow();
    m_restoreTime = -1;
  } else {
    m_restoreTime = -1;
  }
  _UpdateCursor();
}

bool KES_Impl::_OnCloseRequest() {
  if (m_procExitFunc && !m_procExitFunc()) return false;
  // The window goes (hidden; it and the device live until shut-down) and
  // every running frame loop ends.
  m_active = false;
  m_windowClosed = true;
  _UpdateCursor();
  m_device->HideWindow();
  return true;
}

void KES_Impl::_WindowProc(const plat::Event& e) {
  switch (e.kind) {
    case plat::EventKind::kQuit:
      _OnCloseRequest();
      return;
    case plat::EventKind::kWindow:
      _OnWindowEvent(e);
      return;
    case plat::EventKind::kKey:
      _OnKeyEvent(e);
      return;
    case plat::EventKind::kText:
    case plat::EventKind::kMouseMotion:
    case plat::EventKind::kMouseButton:
    case plat::EventKind::kMouseWheel:
      _InputOnEvent(e);
      return;
    default:
      return;
  }
}

void KES_Impl::_OnWindowEvent(const plat::Event& e) {
  switch (e.window.kind) {
    case plat::WindowEventKind::kClose:
      _OnCloseRequest();
      return;
    case plat::WindowEventKind::kFocusGained:
      m_hasFocus = true;
      // Devices that follow the window's focus play again.
      plat::SetAudioWindowFocus(true);
      _OnActivate(m_hasFocus && !m_minimized);
      break;
    case plat::WindowEventKind::kFocusLost:
      m_hasFocus = false;
      plat::SetAudioWindowFocus(false);
      // A Windows key released while another window has the focus
      // never reports its release to us.
      m_winKeys = 0;
      _OnActivate(false);
      break;
    case plat::WindowEventKind::kMinimized:
      m_minimized = true;
      _OnActivate(false);
      break;
    case plat::WindowEventKind::kRestored:
    case plat::WindowEventKind::kMaximized:
      if (m_minimized) {
        m_minimized = false;
        if (m_hasFocus) _OnActivate(true);
      }
      if (e.window.kind == plat::WindowEventKind::kRestored && m_hwndParent) {
        int w = 0, h = 0;
        m_device->GetWindowSize(&w, &h);
        _Resize(w, h);
      }
      break;
    case plat::WindowEventKind::kSizeChanged:
      if (m_hwndParent && !m_minimized) _Resize(e.window.width, e.window.height);
      break;
    case plat::WindowEventKind::kExposed:
      if (m_device->IsCreated()) {
        if (m_procRenderFunc && m_windowed) m_procRenderFunc();
      } else {
        _PaintBlack();
      }
      break;
    case plat::WindowEventKind::kEnter:
      _UpdateCursor();
      break;
    default:
      break;
  }
  // Enter, leave and focus also feed the input state.
  _InputOnEvent(e);
}

void KES_Impl::_OnKeyEvent(const plat::Event& e) {
  const plat::KeyEvent& key = e.key;
  if (!key.down) {
    if (key.vk == KESK_LWIN) m_winKeys &= ~1;
    if (key.vk == KESK_RWIN) m_winKeys &= ~2;
    _InputOnEvent(e);
    return;
  }
  if (key.vk == KESK_LWIN || key.vk == KESK_RWIN) {
    // The Windows keys never reach the game; we only remember them for
    // the task-switcher shortcut.
    m_winKeys |= key.vk == KESK_LWIN ? 1 : 2;
    return;
  }
  if (key.vk == KESK_TAB && m_winKeys && m_active && !m_windowed) {
    // Win+Tab from full screen: drop to windowed mode so the desktop's
    // task switcher can be used; full screen comes back after the player
    // returns to the window.
    if (_ToggleDisplayMode()) m_pendingRestore = true;
    return;
  }
  if (key.flags & KESINP_ALT) {
    if (key.vk == KESK_F4) {
      _OnCloseRequest();
      return;
    }
    // Enter, of the main keyboard or the keypad.
    if (key.vk == KESK_ENTER) {
      if (!key.repeat) _ToggleDisplayMode();
      return;
    }
  }
  _InputOnEvent(e);
}
