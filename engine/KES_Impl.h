// The engine object: the only implementation of KES. It exists at most once
// in the process; kesCreate/Release count references to it.
//
// The operations are split into files by group: KES_System.cpp (object,
// states, start-up, frame loop, log, snapshot, timer), KES_Window.cpp
// (window procedure, display modes, device set-up and reset), KES_Input.cpp,
// KES_Resource.cpp (files, packs, ini, random numbers), KES_Sound.cpp,
// KES_Gfx.cpp (scenes, batch, targets) and KES_Texture.cpp. The state of the
// input, file, sound and graphics groups lives in its own header under impl/.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/impl/FileState.h"
#include "engine/impl/GfxState.h"
#include "engine/impl/InputState.h"
#include "engine/impl/SoundState.h"
#include "engine/PicturePrefetch.h"
#include "engine/kes.h"
#include "platform/Events.h"
#include "platform/Handles.h"

namespace plat {
class GLDevice;
}

// Back-buffer formats by their order number (higher is better); 0 unknown.
enum kesFormat {
  KESFMT_UNKNOWN = 0,
  KESFMT_R5G6B5 = 1,
  KESFMT_X1R5G5B5 = 2,
  KESFMT_A1R5G5B5 = 3,
  KESFMT_X8R8G8B8 = 4,
  KESFMT_A8R8G8B8 = 5,
};

// Swap effects and presentation intervals of the present parameters.
enum { KESSWAP_FLIP = 2, KESSWAP_COPY = 3, KESSWAP_COPY_VSYNC = 4 };
enum : uint32_t { KESPRESENT_DEFAULT = 0, KESPRESENT_ONE = 1, KESPRESENT_IMMEDIATE = 0x80000000u };
// Present flag: the back buffer can be read back.
enum { KESPRESENTFLAG_LOCKABLE_BACKBUFFER = 1 };

// How the device presents one display mode (windowed or full screen).
struct kesPresentParams {
  int backBufferWidth = 0;
  int backBufferHeight = 0;
  int backBufferFormat = KESFMT_UNKNOWN;
  int backBufferCount = 0;
  int multiSampleType = 0;
  int swapEffect = 0;
  kesHWND deviceWindow = nullptr;
  bool windowed = false;
  bool enableAutoDepthStencil = false;
  int autoDepthStencilFormat = 0;  // 16 when a depth buffer is used
  uint32_t flags = 0;
  int fullScreenRefreshRate = 0;
  uint32_t presentationInterval = 0;
};

struct kesWindowRect {
  int left = 0, top = 0, right = 0, bottom = 0;
};

// Window styles of the two modes (decorated pop-up window / bare pop-up /
// child of a parent window).
enum : uint32_t {
  KESSTYLE_WINDOWED = 0x90CA0000u,
  KESSTYLE_FULLSCREEN = 0x90000000u,
  KESSTYLE_CHILD = 0x50000000u,
};

class CAdaptiveSmoother;

class KES_Impl final : public KES {
 public:
  void Release() override;

  bool System_Initiate() override;
  void System_Shutdown() override;
  bool System_Start() override;
  const char* System_GetErrorMessage() override;
  void System_Log(const char* format, ...) override __attribute__((format(printf, 2, 3)));
  bool System_Launch(const char* url) override;
  void System_Snapshot(const char* filename = nullptr) override;

  void System_SetStateBool(kesBoolState state, bool value) override;
  void System_SetStateFunc(kesFuncState state, kesCallback value) override;
  void System_SetStateHwnd(kesHwndState state, kesHWND value) override;
  void System_SetStateInt(kesIntState state, int value) override;
  void System_SetStateString(kesStringState state, const char* value) override;
  bool System_GetStateBool(kesBoolState state) override;
  kesCallback System_GetStateFunc(kesFuncState state) override;
  kesHWND System_GetStateHwnd(kesHwndState state) override;
  int System_GetStateInt(kesIntState state) override;
  const char* System_GetStateString(kesStringState state) override;

  void* Resource_Load(const char* filename, uint32_t* size = nullptr) override;
  void Resource_Free(void* res) override;
  bool Resource_AttachPack(const char* filename, const char* password = nullptr) override;
  void Resource_RemovePack(const char* filename) override;
  void Resource_RemoveAllPacks() override;
  char* Resource_MakePath(const char* filename = nullptr) override;
  char* Resource_EnumFiles(const char* wildcard = nullptr) override;
  char* Resource_EnumFolders(const char* wildcard = nullptr) override;

  void Ini_SetInt(const char* section, const char* name, int value) override;
  int Ini_GetInt(const char* section, const char* name, int def_val) override;
  void Ini_SetFloat(const char* section, const char* name, float value) override;
  float Ini_GetFloat(const char* section, const char* name, float def_val) override;
  void Ini_SetString(const char* section, const char* name, const char* value) override;
  char* Ini_GetString(const char* section, const char* name, const char* def_val) override;

  void Random_Seed(int seed = 0) override;
  int Random_Int(int min, int max) override;
  float Random_Float(float min, float max) override;

  float Timer_GetTime() override;
  float Timer_GetDelta() override;
  int Timer_GetFPS() override;

  HEFFECT Effect_Load(const char* filename, uint32_t size = 0) override;
  void Effect_Free(HEFFECT eff) override;
  HCHANNEL Effect_Play(HEFFECT eff) override;
  HCHANNEL Effect_PlayEx(HEFFECT eff, int volume = 100, int pan = 0, float pitch = 1.0f,
                         bool loop = false) override;

  HMUSIC Music_Load(const char* filename, uint32_t size = 0) override;
  void Music_Free(HMUSIC mus) override;
  HCHANNEL Music_Play(HMUSIC mus, bool loop, int volume = 100, int order = -1, int row = -1) override;
  void Music_SetAmplification(HMUSIC music, int ampl) override;
  int Music_GetAmplification(HMUSIC music) override;
  int Music_GetLength(HMUSIC music) override;
  void Music_SetPos(HMUSIC music, int order, int row) override;
  bool Music_GetPos(HMUSIC music, int* order, int* row) override;
  void Music_SetInstrVolume(HMUSIC music, int instr, int volume) override;
  int Music_GetInstrVolume(HMUSIC music, int instr) override;
  void Music_SetChannelVolume(HMUSIC music, int channel, int volume) override;
  int Music_GetChannelVolume(HMUSIC music, int channel) override;

  HSTREAM Stream_Load(const char* filename, uint32_t size = 0) override;
  void Stream_Free(HSTREAM stream) override;
  HCHANNEL Stream_Play(HSTREAM stream, bool loop, int volume = 100) override;

  void Channel_SetPanning(HCHANNEL chn, int pan) override;
  void Channel_SetVolume(HCHANNEL chn, int volume) override;
  void Channel_SetPitch(HCHANNEL chn, float pitch) override;
  void Channel_Pause(HCHANNEL chn) override;
  void Channel_Resume(HCHANNEL chn) override;
  void Channel_Stop(HCHANNEL chn) override;
  void Channel_PauseAll() override;
  void Channel_ResumeAll() override;
  void Channel_StopAll() override;
  bool Channel_IsPlaying(HCHANNEL chn) override;
  float Channel_GetLength(HCHANNEL chn) override;
  float Channel_GetPos(HCHANNEL chn) override;
  void Channel_SetPos(HCHANNEL chn, float seconds) override;
  void Channel_SlideTo(HCHANNEL channel, float time, int volume, int pan = -101, float pitch = -1) override;
  bool Channel_IsSliding(HCHANNEL channel) override;

  void Input_GetMousePos(float* x, float* y) override;
  void Input_SetMousePos(float x, float y) override;
  int Input_GetMouseWheel() override;
  bool Input_IsMouseOver() override;
  bool Input_KeyDown(int key) override;
  bool Input_KeyUp(int key) override;
  bool Input_GetKeyState(int key) override;
  const char* Input_GetKeyName(int key) override;
  int Input_GetKey() override;
  int Input_GetChar() override;
  bool Input_GetEvent(kesInputEvent* event) override;

  bool Gfx_BeginScene(HTARGET target = 0) override;
  void Gfx_EndScene() override;
  void Gfx_Clear(uint32_t color) override;
  void Gfx_RenderLine(float x1, float y1, float x2, float y2, uint32_t color = 0xFFFFFFFF,
                      float z = 0.5f) override;
  void Gfx_RenderTriple(const kesTriple* triple) override;
  void Gfx_RenderQuad(const kesQuad* quad) override;
  kesVertex* Gfx_StartBatch(int prim_type, HTEXTURE tex, HTEXTURE tex2, int blend, int* max_prim) override;
  void Gfx_FinishBatch(int nprim) override;
  void Gfx_SetClipping(int x = 0, int y = 0, int w = 0, int h = 0) override;
  void Gfx_SetTransform(float x = 0, float y = 0, float dx = 0, float dy = 0, float rot = 0, float hscale = 0,
                        float vscale = 0) override;

  HTARGET Target_Create(int width, int height, bool zbuffer) override;
  void Target_Free(HTARGET target) override;
  HTEXTURE Target_GetTexture(HTARGET target) override;

  HTEXTURE Texture_Create(int width, int height) override;
  HTEXTURE Texture_Load(const char* filename, uint32_t size = 0, bool bMipmap = false) override;
  // Reads the picture file now and has it decoded on a worker thread, so
  // that a later Texture_Load of the same name takes the decoded picture
  // instead of decoding it in its own frame (see engine/TexturePrefetch.h).
  bool Texture_Prefetch(const char* filename);
  void Texture_DropPrefetched();
  void Texture_WaitPrefetched();
  void Texture_Free(HTEXTURE tex) override;
  int Texture_GetWidth(HTEXTURE tex, bool bOriginal = false) override;
  int Texture_GetHeight(HTEXTURE tex, bool bOriginal = false) override;
  uint32_t* Texture_Lock(HTEXTURE tex, bool bReadOnly = true, int left = 0, int top = 0, int width = 0,
                         int height = 0) override;
  void Texture_Unlock(HTEXTURE tex) override;

  // Only on the engine object: the cursor the window shows (a system
  // cursor; null = the system arrow).
  virtual void System_SetCursor(plat::CursorHandle cursor);

  // Create-or-get without the version check (takes a reference).
  static KES_Impl* _Interface_Get();
  // The instance, or null (takes no reference).
  static KES_Impl* _Instance();

  // Reports a failure: logs it and makes it the error text.
  void _PostError(const std::string& error);
  // A start-up failure: its fixed message as _PostError reports it, then
  // the window system's own reason on the next log line; both also go to
  // standard error, as nobody may see the log of a program that never
  // showed a window.
  // Writes the back buffer to a snapshot file; a failure is reported.
  void _WriteSnapshot(const std::string& path);
  // A snapshot asked for while the back buffer could not be read (the
  // window after a swap): written right after the next present.
  std::string m_pendingSnapshot;
  void _PostStartupError(const std::string& message, const std::string& reason);
  // The graphics device, never null: without a window it is the null
  // device (see UseNullDevice).
  plat::GLDevice* _Device() { return m_device.get(); }

  // ---- Window and device (KES_Window.cpp) ----
  // The window procedure: one event of the window system.
  void _WindowProc(const plat::Event& e);
  // Its window events (close, focus, minimise, size, paint, enter) and its
  // keys (the Windows keys, Win+Tab, Alt+F4, Alt+Enter); everything else
  // goes on to the input handler.
  void _OnWindowEvent(const plat::Event& e);
  void _OnKeyEvent(const plat::Event& e);
  bool _CreateWindow();
  void _DestroyWindow();
  // Gives the engine the null device: a device without a window, on which
  // every call does nothing and every query answers "absent" (not created,
  // no pixels, no textures, no targets). The engine holds it before its
  // window exists and after the window goes, so the code that draws, loads
  // or frees needs no test for a missing device; what depends on a working
  // device asks IsCreated().
  void UseNullDevice();
  bool _GfxInit();       // device set-up
  void _GfxDone();       // device release (textures, targets, buffers, device)
  bool _GfxRestore();    // device reset with the current parameters
  void _CheckDisplaySync();  // paces the frame loop where the display does not synchronise
  void _AdjustWindow();  // style and placement of the current mode
  bool _ToggleDisplayMode();
  // KES_WINDOWED with a device: switches the mode live; false when skipped.
  bool _SetWindowed(bool windowed);
  void _ApplyIcon();
  void _Resize(int width, int height);
  void _PaintBlack();
  void _OnActivate(bool active);
  // The close request of the window (close box, quit, signals, Alt+F4):
  // true when the window was closed.
  bool _OnCloseRequest();
  void _UpdateCursor();

  // The full-screen format among display modes (width, height, format
  // order number): the best one at the screen size; in 16 bits per pixel
  // only the 16-bit formats qualify. KESFMT_UNKNOWN when none does.
  struct Mode {
    int width, height, format;
  };
  static int _ChooseFullScreenFormat(const std::vector<Mode>& modes, int width, int height, int bpp);

  // ---- Graphics helpers (KES_Gfx.cpp) ----
  // Buffers, targets and default states after device set-up and reset.
  bool _GfxCreateBuffers();
  void _GfxReleaseBuffers();
  void _RenderBatch(bool endScene = false);
  void _SetProjectionMatrix(int width, int height);
  void _SetBlendMode(int blend);
  // Binds a texture (0 = none) on stage 0 or 1 and notes its size.
  void _SetTexture(int stage, HTEXTURE tex);
  // The slow part of Gfx_RenderQuad: draws the batch and applies the quad's states.
  void _BeginQuadRun(const kesQuad* quad);
  void _SetStage1Transform(const kesQuad* quad);
  // Enters a texture with the given texels into the handle table.
  // Makes a device texture of width x height and its record, which keeps
  // `pixels` as its CPU copy. The device's content comes from `stored`
  // (storedWidth x storedHeight texels, the top-left part of the texture;
  // the rest reads as transparent black) when given, else from `pixels`.
  HTEXTURE _AddTexture(int width, int height, std::vector<uint32_t>&& pixels, const uint32_t* stored = nullptr,
                       int storedWidth = 0, int storedHeight = 0);
  // Makes the device texture of a record whose picture is still waiting
  // (kesTextureRecord::waiting); false when the device refuses it.
  bool _UploadWaiting(HTEXTURE tex, kesTextureRecord& rec);
  // At the end of a frame, at the pace of m_gfx.uploadPace (by default
  // within kTexelsAheadPerFrame texels and kMicrosecondsAheadPerFrame of the
  // platform's counter, at least one picture): uploads waiting pictures,
  // oldest first, then makes device textures of pictures decoded ahead,
  // earliest asked first.
  void _UploadSomeWaiting();
  // Frees the textures made ahead and gives back their share of the
  // prefetch's budget.
  void _DropMadeAhead();
  void _FreeAllTextures();
  void _FreeAllTargets();

  // ---- Input helpers (KES_Input.cpp) ----
  void _InputInit();
  // The input handler: hands each kind of event to its own function.
  void _InputOnEvent(const plat::Event& e);
  void _InputOnKey(const plat::KeyEvent& key);
  // textTarget: the serial of the key-down event the text may amend (0 none).
  void _InputOnText(const plat::TextEvent& text, uint32_t textTarget);
  void _InputOnMouseMotion(const plat::MouseMotionEvent& motion);
  void _InputOnMouseButton(const plat::MouseButtonEvent& button);
  void _InputOnMouseWheel(const plat::MouseWheelEvent& wheel);
  void _InputOnWindow(const plat::WindowEvent& window);
  // The position of a mouse event: window coordinates onto the picture,
  // clamped to the screen.
  void _InputPlaceMouse(float x, float y, kesInputEvent* ev);
  // The flags of a mouse event: held modifiers and the last lock states.
  int _InputMouseFlags() const;
  void _ClearQueue();
  void _UpdateMouseOver();

  // ---- Sound helpers (KES_Sound.cpp) ----
  bool _SoundInit();
  void _SoundDone();
  void _SetFXVolume(int vol);
  void _SetMusVolume(int vol);
  void _SetStreamVolume(int vol);

  // ---- Timing helpers (KES_System.cpp) ----
  static int _ReadPowerStatus();
  bool _SceneOpen() const { return m_gfx.vertArray != nullptr; }

  // ---- Window ----
  kesHWND m_hwnd = nullptr;
  bool m_active = false;
  bool m_windowClosed = false;  // the close request was accepted: the loops end
  bool m_hasFocus = true;       // from the window's focus events
  bool m_minimized = false;     // from the window's minimise/restore events
  int m_winKeys = 0;            // Windows keys held: bit 1 left, bit 2 right
  std::string m_error;
  std::string m_appPath;  // the program's folder, ending in '/'

  // ---- Callbacks ----
  kesCallback m_procFrameFunc = nullptr;
  kesCallback m_procRenderFunc = nullptr;
  kesCallback m_procFocusLostFunc = nullptr;
  kesCallback m_procFocusGainFunc = nullptr;
  kesCallback m_procGfxRestoreFunc = nullptr;
  kesCallback m_procExitFunc = nullptr;
  kesCallback m_procModeChangedFunc = nullptr;
  kesCallback m_procModeChangingFunc = nullptr;
  const char* m_icon = nullptr;  // KES_ICON: the pointer is kept, not copied
  std::string m_title = "KES";

  // ---- Display settings ----
  int m_screenWidth = 800;
  int m_screenHeight = 600;
  int m_screenBPP = 32;
  bool m_windowed = false;
  bool m_zBuffer = false;
  bool m_textureFilter = true;
  std::string m_iniFile;  // empty = unset
  std::string m_logFile;  // empty = unset

  // ---- Sound settings and the rest of the states ----
  bool m_useSound = true;
  int m_sampleRate = 44100;
  int m_fxVolume = 100;
  int m_musVolume = 100;
  int m_streamVolume = 100;
  int m_fpsSetting = 0;  // KES_FPS
  bool m_hideMouse = true;
  bool m_dontSuspend = false;
  kesHWND m_hwndParent = nullptr;
  plat::CursorHandle m_cursor = nullptr;  // null = the system arrow
  bool m_textureClamp = false;
  int m_powerStatus = KESPWR_UNSUPPORTED;

  // ---- Device ----
  kesPresentParams* m_d3dpp = nullptr;  // points at one of the two below
  kesPresentParams m_d3dppW;
  kesWindowRect m_rectW;
  uint32_t m_styleW = 0;
  kesPresentParams m_d3dppFS;
  kesWindowRect m_rectFS;
  uint32_t m_styleFS = 0;
  std::unique_ptr<plat::GLDevice> m_device;
  // Pictures decoded ahead for Texture_Load; made on the first prefetch.
  std::unique_ptr<kes::PicturePrefetch> m_prefetch;

  // ---- Groups ----
  kesGfxState m_gfx;
  kesSoundState m_sound;
  kesInputState m_input;
  kesFileState m_files;

  // ---- Timing ----
  float m_time = 0;           // sum of the frame deltas, seconds
  float m_deltaTime = 0;      // delta of the current frame, seconds
  uint32_t m_fixedDelta = 0;  // milliseconds, 0 = no cap
  // With presentation synchronised with the display (KESFPS_VSYNC): the
  // time between frames the loop keeps by sleeping, once the display
  // turned out not to synchronise (0 while it may).
  uint32_t m_pacedDelta = 0;
  int m_fps = 0;
  uint32_t m_t0 = 0;             // start of the current frame, ms
  uint32_t m_t0fps = 0;          // start of the current counting window, ms
  uint32_t m_dt = 0;             // elapsed time of the current iteration, ms
  int m_cfps = 0;                // frames counted in the current window
  bool m_adaptive = false;       // KES_ADAPTIVEFPS
  uint32_t m_adaptiveDelay = 0;  // ms
  int m_nesting = 0;             // depth of System_Start
  bool m_pendingRestore = false;
  float m_restoreTime = -1;
  std::unique_ptr<CAdaptiveSmoother> m_smoother;

 private:
  KES_Impl();
  ~KES_Impl();
  KES_Impl(const KES_Impl&) = delete;
  KES_Impl& operator=(const KES_Impl&) = delete;
};

// The adaptive frame-rate smoother: keeps one smoothed frame cost and turns
// it into an extra delay per frame.
class CAdaptiveSmoother {
 public:
  // Given the cost of the last frame and the fixed delta (both ms), the
  // extra delay to wait before the next frame (ms).
  uint32_t Update(uint32_t frameCost, uint32_t fixedDelta);
  float Cost() const { return m_cost; }

 private:
  float m_cost = 0;
};
