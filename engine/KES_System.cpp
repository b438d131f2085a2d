// The engine object: creation and reference counting, the state table,
// start-up and shut-down, the frame loop with its timing, the engine log,
// screenshots, the error text and the timer.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/KES_Impl.h"
#include "base/Profiler.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/GLDevice.h"
#include "platform/CloseSignals.h"
#include "platform/DisplayLoss.h"
#include "platform/Events.h"
#include "platform/LibraryDiagnostics.h"
#include "platform/Launch.h"
#include "platform/Paths.h"
#include "platform/SystemInfo.h"
#include "platform/Text.h"

namespace {

KES_Impl* g_kes = nullptr;  // the one engine object
int g_kesRefs = 0;          // references taken by kesCreate

// printf-style formatting into a string of the needed size.
std::string FormatV(const char* format, va_list args) {
  if (!format) return std::string();
  va_list copy;
  va_copy(copy, args);
  int n = vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (n <= 0) return std::string();
  std::string out(size_t(n) + 1, '\0');
  vsnprintf(&out[0], out.size(), format, args);
  out.resize(size_t(n));
  return out;
}

// "shot???.bmp": exactly three characters between "shot" and ".bmp",
// compared without regard to letter case, since content names files in any case.
bool IsShotName(const std::string& name) {
  if (name.size() != 11) return false;
  std::string lower = name;
  for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
  return lower.compare(0, 4, "shot") == 0 && lower.compare(7, 4, ".bmp") == 0;
}

// Writes 32-bit ARGB pixels (row 0 at the top) as a 24-bit BMP file; never
// replaces an existing file.
bool WriteBmpFile(const std::string& path, const std::vector<uint32_t>& pixels, int width, int height) {
  const uint32_t rowBytes = (uint32_t(width) * 3 + 3) & ~3u;
  const uint32_t imageBytes = rowBytes * uint32_t(height);
  std::vector<uint8_t> data(54 + imageBytes, 0);
  auto put16 = [&](size_t at, uint32_t v) {
    data[at] = uint8_t(v);
    data[at + 1] = uint8_t(v >> 8);
  };
  auto put32 = [&](size_t at, uint32_t v) {
    put16(at, v & 0xFFFF);
    put16(at + 2, v >> 16);
  };
  data[0] = 'B';
  data[1] = 'M';
  put32(2, uint32_t(data.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, uint32_t(width));
  put32(22, uint32_t(height));  // positive: rows stored bottom-up
  put16(26, 1);
  put16(28, 24);
  put32(34, imageBytes);
  put32(38, 2835);  // 72 dpi
  put32(42, 2835);
  for (int y = 0; y < height; ++y) {
    uint8_t* row = &data[54 + size_t(height - 1 - y) * rowBytes];
    for (int x = 0; x < width; ++x) {
      uint32_t p = pixels[size_t(y) * size_t(width) + size_t(x)];
      row[x * 3 + 0] = uint8_t(p);
      row[x * 3 + 1] = uint8_t(p >> 8);
      row[x * 3 + 2] = uint8_t(p >> 16);
    }
  }
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  size_t done = 0;
  bool ok = true;
  while (done < data.size()) {
    ssize_t w = write(fd, data.data() + done, data.size() - done);
    if (w <= 0) {
      ok = false;
      break;
    }
    done += size_t(w);
  }
  if (close(fd) != 0) ok = false;
  if (!ok) unlink(path.c_str());
  return ok;
}

}  // namespace

KES* kesCreate(int version) {
  if (version != KES_VERSION) return nullptr;
  return KES_Impl::_Interface_Get();
}

KES_Impl* KES_Impl::_Interface_Get() {
  if (!g_kes) g_kes = new KES_Impl();
  ++g_kesRefs;
  return g_kes;
}

KES_Impl* KES_Impl::_Instance() { return g_kes; }

KES_Impl::KES_Impl() : m_appPath(plat::ProgramFolder()), m_textureClamp(true) { UseNullDevice(); }

KES_Impl::~KES_Impl() {
  // System_Shutdown released the device; this catches an object that is
  // destroyed while its window still exists.
  m_device->Release();
}

void KES_Impl::Release() {
  if (g_kes != this || g_kesRefs <= 0) return;
  if (--g_kesRefs == 0) {
    if (m_hwnd) System_Shutdown();
    Resource_RemoveAllPacks();
    g_kes = nullptr;
    delete this;
  }
}

// ---- Errors and the log ----

void KES_Impl::_PostError(const std::string& error) {
  System_Log("%s", error.c_str());
  m_error = error;
}

void KES_Impl::_PostStartupError(const std::string& message, const std::string& reason) {
  _PostError(message);
  if (reason.empty()) {
    std::fprintf(stderr, "%s\n", message.c_str());
    return;
  }
  // The log keeps the fixed message; the terminal gets the one line
  // that says what is wrong.
  System_Log("Window system: %s", reason.c_str());
  std::fprintf(stderr, "Window system: %s\n", reason.c_str());
}

const char* KES_Impl::System_GetErrorMessage() { return m_error.c_str(); }

void KES_Impl::System_Log(const char* format, ...) {
  if (m_logFile.empty()) return;
  va_list args;
  va_start(args, format);
  std::string text = FormatV(format, args);
  va_end(args);
  FILE* f = fopen(m_logFile.c_str(), "a");
  if (!f) return;
  text += '\n';
  fwrite(text.data(), 1, text.size(), f);
  fclose(f);
}

bool KES_Impl::System_Launch(const char* url) { return url && plat::OpenExternal(url); }

void KES_Impl::System_Snapshot(const char* filename) {
  if (!m_device->IsCreated()) return;
  std::string path;
  if (filename) {
    path = filename;
  } else {
    // Number after the count of existing shots; a gap in the numbering
    // must not make us overwrite a later shot, so take the next free one.
    int count = 0;
    for (const std::string& name : plat::ListFolder(Resource_MakePath()))
      if (IsShotName(name)) ++count;
    for (int n = count;; ++n) {
      char name[32];
      snprintf(name, sizeof name, "shot%03d.bmp", n);
      path = Resource_MakePath(name);
      if (!plat::FileExists(path) && !plat::FolderExists(path)) break;
    }
  }
  if (!m_device->BackBufferReadable()) {
    // The window's picture went with the last swap: the device keeps a
    // copy at the next present, and the snapshot is written from it.
    m_pendingSnapshot = path;
    m_device->RequestCapture();
    return;
  }
  _WriteSnapshot(path);
}

void KES_Impl::_WriteSnapshot(const std::string& path) {
  if (!m_device->IsCreated()) return;
  const plat::DeviceParams& p = m_device->Params();
  std::vector<uint32_t> pixels = m_device->ReadPixels(0, 0, p.width, p.height);
  if (pixels.empty() || !WriteBmpFile(path, pixels, p.width, p.height))
    _PostError("System_Snapshot: Can't write file " + path);
  plat::ClearPathCache();
}

// ---- States ----

void KES_Impl::System_SetStateBool(kesBoolState state, bool value) {
  switch (int(state)) {
    case KES_WINDOWED:
      if (_SceneOpen() || m_hwndParent) break;
      if (!m_device->IsCreated())
        m_windowed = value;
      else
        _SetWindowed(value);
      break;
    case KES_ZBUFFER:
      if (!m_device->IsCreated()) m_zBuffer = value;
      break;
    case KES_TEXTUREFILTER:
      m_textureFilter = value;
      if (m_device->IsCreated()) {
        _RenderBatch();
        m_device->SetStage0Filter(value);
      }
      break;
    case KES_USESOUND:
      if (m_useSound != value) {
        m_useSound = value;
        if (m_hwnd) {
          if (value)
            _SoundInit();
          else
            _SoundDone();
        }
      }
      break;
    case KES_DONTSUSPEND:
      m_dontSuspend = value;
      break;
    case KES_HIDEMOUSE:
      m_hideMouse = value;
      _UpdateCursor();
      break;
    case KES_TEXTURECLAMP:
      if (m_textureClamp != value) {
        m_textureClamp = value;
        if (m_device->IsCreated()) {
          _RenderBatch();
          m_device->SetStage0Clamp(value);
        }
      }
      break;
    case KES_ADAPTIVEFPS:
      m_adaptive = value;
      if (!value) m_adaptiveDelay = 0;
      break;
    default:
      break;  // 7 and numbers of other kinds: ignored
  }
}

void KES_Impl::System_SetStateFunc(kesFuncState state, kesCallback value) {
  switch (int(state)) {
    case KES_FRAMEFUNC:
      m_procFrameFunc = value;
      break;
    case KES_RENDERFUNC:
      m_procRenderFunc = value;
      break;
    case KES_FOCUSLOSTFUNC:
      m_procFocusLostFunc = value;
      break;
    case KES_FOCUSGAINFUNC:
      m_procFocusGainFunc = value;
      break;
    case KES_GFXRESTOREFUNC:
      m_procGfxRestoreFunc = value;
      break;
    case KES_EXITFUNC:
      m_procExitFunc = value;
      break;
    case KES_MODECHANGEDFUNC:
      m_procModeChangedFunc = value;
      break;
    case KES_MODECHANGINGFUNC:
      m_procModeChangingFunc = value;
      break;
    default:
      break;
  }
}

void KES_Impl::System_SetStateHwnd(kesHwndState state, kesHWND value) {
  if (int(state) == KES_HWNDPARENT && !m_hwnd) m_hwndParent = value;
}

void KES_Impl::System_SetStateInt(kesIntState state, int value) {
  const bool device = m_device->IsCreated();
  switch (int(state)) {
    case KES_SCREENWIDTH:
      if (!device) m_screenWidth = value;
      break;
    case KES_SCREENHEIGHT:
      if (!device) m_screenHeight = value;
      break;
    case KES_SCREENBPP:
      if (!device) m_screenBPP = value;
      break;
    case KES_SAMPLERATE:
      if (!m_sound.loaded) m_sampleRate = value;
      break;
    case KES_FXVOLUME:
      m_fxVolume = value;
      _SetFXVolume(value);
      break;
    case KES_MUSVOLUME:
      m_musVolume = value;
      _SetMusVolume(value);
      break;
    case KES_STREAMVOLUME:
      m_streamVolume = value;
      _SetStreamVolume(value);
      break;
    case KES_FPS:
      if (_SceneOpen()) break;
      if (device && ((value < 0) != (m_fpsSetting < 0))) {
        const bool vsync = value == KESFPS_VSYNC;
        m_d3dppW.swapEffect = vsync ? KESSWAP_COPY_VSYNC : KESSWAP_COPY;
        m_d3dppFS.presentationInterval = vsync ? KESPRESENT_ONE : KESPRESENT_IMMEDIATE;
        m_fpsSetting = value;
        _GfxRestore();
      }
      m_fpsSetting = value;
      m_fixedDelta = value >= 1 ? uint32_t(1000 / value) : 0;
      m_pacedDelta = 0;
      _CheckDisplaySync();
      break;
    default:
      break;  // KES_POWERSTATUS is not settable
  }
}

void KES_Impl::System_SetStateString(kesStringState state, const char* value) {
  switch (int(state)) {
    case KES_ICON:
      m_icon = value;
      if (m_hwnd) _ApplyIcon();
      break;
    case KES_TITLE:
      m_title = value ? value : "";
      if (m_hwnd) m_device->SetTitle(plat::Cp1252ToUtf8(m_title));
      break;
    case KES_INIFILE:
      if (value)
        m_iniFile = Resource_MakePath(value);
      else
        m_iniFile.clear();
      break;
    case KES_LOGFILE:
      if (value) {
        m_logFile = Resource_MakePath(value);
        FILE* f = fopen(m_logFile.c_str(), "w");
        if (f)
          fclose(f);
        else
          m_logFile.clear();
      } else {
        m_logFile.clear();
      }
      break;
    default:
      break;
  }
}

bool KES_Impl::System_GetStateBool(kesBoolState state) {
  switch (int(state)) {
    case KES_WINDOWED:
      return m_windowed;
    case KES_ZBUFFER:
      return m_zBuffer;
    case KES_TEXTUREFILTER:
      return m_textureFilter;
    case KES_USESOUND:
      return m_useSound;
    case KES_DONTSUSPEND:
      return m_dontSuspend;
    case KES_HIDEMOUSE:
      return m_hideMouse;
    case KES_TEXTURECLAMP:
      return m_textureClamp;
    default:
      return false;  // KES_ADAPTIVEFPS and 7 read as false
  }
}

kesCallback KES_Impl::System_GetStateFunc(kesFuncState state) {
  switch (int(state)) {
    case KES_FRAMEFUNC:
      return m_procFrameFunc;
    case KES_RENDERFUNC:
      return m_procRenderFunc;
    case KES_FOCUSLOSTFUNC:
      return m_procFocusLostFunc;
    case KES_FOCUSGAINFUNC:
      return m_procFocusGainFunc;
    case KES_EXITFUNC:
      return m_procExitFunc;
    default:
      return nullptr;  // restore, mode changed and mode changing read as null
  }
}

kesHWND KES_Impl::System_GetStateHwnd(kesHwndState state) {
  switch (int(state)) {
    case KES_HWND:
      return m_hwnd;
    case KES_HWNDPARENT:
      return m_hwndParent;
    default:
      return nullptr;
  }
}

int KES_Impl::System_GetStateInt(kesIntState state) {
  switch (int(state)) {
    case KES_SCREENWIDTH:
      return m_screenWidth;
    case KES_SCREENHEIGHT:
      return m_screenHeight;
    case KES_SCREENBPP:
      return m_screenBPP;
    case KES_SAMPLERATE:
      return m_sampleRate;
    case KES_FXVOLUME:
      return m_fxVolume;
    case KES_MUSVOLUME:
      return m_musVolume;
    case KES_STREAMVOLUME:
      return m_streamVolume;
    case KES_FPS:
      return m_fpsSetting;
    case KES_POWERSTATUS:
      return m_powerStatus;
    default:
      return 0;
  }
}

const char* KES_Impl::System_GetStateString(kesStringState state) {
  switch (int(state)) {
    case KES_ICON:
      return m_icon;
    case KES_TITLE:
      return m_title.c_str();
    case KES_INIFILE:
      return m_iniFile.empty() ? nullptr : m_iniFile.c_str();
    case KES_LOGFILE:
      return m_logFile.empty() ? nullptr : m_logFile.c_str();
    default:
      return nullptr;
  }
}

// ---- Start-up and shut-down ----

int KES_Impl::_ReadPowerStatus() {
  const plat::PowerStatus power = plat::GetPowerStatus();
  switch (power.source) {
    case plat::PowerStatus::kMains:
      return KESPWR_AC;
    case plat::PowerStatus::kBattery:
      return power.percent >= 0 ? power.percent : KESPWR_UNSUPPORTED;
    default:
      return KESPWR_UNSUPPORTED;
  }
}

bool KES_Impl::System_Initiate() {
  plat::LocalTime t = plat::GetLocalTime();
  plat::OSVersion os = plat::GetOSVersion();
  plat::MemoryStatus mem = plat::GetMemoryStatus();
  System_Log("KES Started..\n");
  System_Log("KES version: %X.%X", KES_VERSION >> 8, KES_VERSION & 0xFF);
  System_Log("Date: %02d.%02d.%d, %02d:%02d:%02d\n", t.day, t.month, t.year, t.hour, t.minute, t.second);
  System_Log("Application: %s", m_title.c_str());
  System_Log("OS: Linux %ld.%ld.%ld", os.major, os.minor, os.build);
  System_Log("Memory: %ldK total, %ldK free\n", long(mem.totalPhys / 1024), long(mem.availPhys / 1024));
  // What libraries printed by themselves while the sound was looked for
  // (before this log existed) is one line here instead of on the terminal.
  const std::string kept = plat::TakeKeptDiagnostics();
  if (!kept.empty()) System_Log("%s", kept.c_str());

  if (!_CreateWindow()) return false;
  plat::InstallHangupHandler();
  _PaintBlack();
  m_device->ShowWindow();

  Random_Seed(0);
  m_powerStatus = _ReadPowerStatus();
  _InputInit();

  if (!_GfxInit()) {
    System_Shutdown();
    return false;
  }
  // A display that goes away is a close request that cannot wait for a
  // frame: the application saves what it can, then the process ends.
  plat::WatchDisplayLoss([this] {
    System_Log("The display is gone: closing.");
    if (m_procExitFunc) m_procExitFunc();
  });
  if (m_useSound && !_SoundInit()) {
    System_Shutdown();
    return false;
  }

  _PaintBlack();
  System_Log("Init done.\n");

  m_time = 0.0f;
  m_t0 = m_t0fps = plat::TickMs();
  m_dt = 0;
  m_cfps = 0;
  m_fps = 0;
  m_nesting = 0;
  return true;
}

void KES_Impl::System_Shutdown() {
  System_Log("\nFinishing..");
  plat::StopWatchingDisplayLoss();
  m_files.searching = false;
  m_files.searchEntries.clear();
  _ClearQueue();
  m_prefetch.reset();
  _SoundDone();
  _GfxDone();
  if (m_hwnd) plat::RemoveHangupHandler();
  _DestroyWindow();
  System_Log("The End.");
}

// ---- The frame loop ----

namespace {
// Time between frames while the frame loop paces a display that does not
// synchronise: about 60 frames a second.
constexpr uint32_t kPacedDeltaMs = 16;
}  // namespace

// With presentation synchronised with the display, a display that does not
// make presenting wait would let a quiet screen draw as fast as it can and
// take a whole core: the loop then sleeps to about 60 frames a second. It
// does so when the driver refused the request, or when a whole second ran
// more frames than half as many again as the display's refresh rate (60
// when unknown): virtual displays take the request and never wait.
void KES_Impl::_CheckDisplaySync() {
  if (m_fpsSetting != KESFPS_VSYNC || m_pacedDelta || !m_device->IsCreated()) return;
  const int refresh = m_device->DisplayRefreshRate();
  const int ceiling = (refresh > 0 ? refresh : 60) * 3 / 2;
  if (!m_device->SwapsWithDisplay() || m_fps > ceiling) m_pacedDelta = kPacedDeltaMs;
}

uint32_t CAdaptiveSmoother::Update(uint32_t frameCost, uint32_t fixedDelta) {
  const float d = float(frameCost);
  float rate;
  if (m_cost * 1.1f < d && m_cost > 15)
    rate = 0.4f;
  else if (d < m_cost && d > m_cost * 0.75f)
    rate = 0.001f;
  else
    rate = 0.05f;
  m_cost = m_cost + rate * (d - m_cost);
  uint32_t period = 0;
  if (m_cost != 0) {
    period = uint32_t(m_cost);
    if (period != 0) period = uint32_t(float(period) / (1.0f - float(1000 % period) / 1000.0f));
  }
  return period > fixedDelta ? period - fixedDelta : 0;
}

bool KES_Impl::System_Start() {
  KES_PROFILE_ZONE("KES_Impl::System_Start");
  if (!m_hwnd) {
    _PostError("System_Start: System_Initiate wasn't called");
    return false;
  }
  if (!m_procFrameFunc) {
    _PostError("System_Start: No frame function defined");
    return false;
  }

  ++m_nesting;
  m_active = true;
  _CheckDisplaySync();
  // The system cursor follows the active flag (hidden with KES_HIDEMOUSE).
  _UpdateCursor();

  for (;;) {
    // Messages first: every pending event is handled before a frame runs.
    // A window that was closed, or shut down from inside a frame or render
    // function, ends the loop.
    if (m_windowClosed || !m_hwnd) break;
    if (plat::TakeCloseSignal()) {
      // SIGTERM, SIGINT or SIGHUP: a close request like the window
      // system's quit event.
      plat::PostQuitEvent();
    }
    plat::Event e;
    if (plat::PollEvent(&e)) {
      _WindowProc(e);
      continue;
    }

    _UpdateMouseOver();

    if (!m_active && !m_dontSuspend) {
      plat::SleepMs(1);
      continue;
    }

    do {
      m_dt = plat::TickMs() - m_t0;
    } while (m_dt < 1);

    const uint32_t period = std::max(m_fixedDelta, m_pacedDelta);
    if (m_dt >= period + m_adaptiveDelay) {
      m_deltaTime = float(m_dt) / 1000.0f;
      if (m_deltaTime > 0.2f) m_deltaTime = m_fixedDelta ? float(m_fixedDelta) / 1000.0f : 0.01f;
      m_time += m_deltaTime;

      m_t0 = plat::TickMs();
      if (m_t0 - m_t0fps > 1000) {
        m_fps = m_cfps;
        m_cfps = 0;
        m_t0fps = m_t0;
        m_powerStatus = _ReadPowerStatus();
        _CheckDisplaySync();
      } else {
        ++m_cfps;
      }

      bool quit;
      {
        KES_PROFILE_ZONE("KES_procFrameFunc");
        quit = m_procFrameFunc();
      }
      if (quit || !m_hwnd) break;
      if (m_procRenderFunc) {
        KES_PROFILE_ZONE("KES_procRenderFunc");
        m_procRenderFunc();
      }
      if (!m_hwnd) break;

      if (m_adaptive) {
        if (!m_smoother) m_smoother = std::make_unique<CAdaptiveSmoother>();
        m_adaptiveDelay = m_smoother->Update(plat::TickMs() - m_t0, m_fixedDelta);
      }

      if (m_hwndParent) break;

      _ClearQueue();
      g_Profiler.Update(0.9f);
    } else if (m_pacedDelta && m_dt < m_pacedDelta) {
      // The rest of the frame's time in one sleep: nothing to do until then
      // (events that come meanwhile wait at most that long).
      plat::SleepMs(m_pacedDelta - m_dt);
    } else if (m_fixedDelta && m_dt + 3 < m_fixedDelta) {
      plat::SleepMs(1);
    }

    if (m_restoreTime > 0 && Timer_GetTime() >= m_restoreTime) {
      _ToggleDisplayMode();
      m_restoreTime = -1;
    }
  }

  _ClearQueue();
  if (--m_nesting == 0) {
    m_active = false;
    _UpdateCursor();
  }
  return true;
}

// ---- Timer ----

float KES_Impl::Timer_GetTime() { return m_time; }
float KES_Impl::Timer_GetDelta() { return m_deltaTime; }
int KES_Impl::Timer_GetFPS() { return m_fps; }
