// The graphics device: one SDL window with an OpenGL 3.3 core context, an
// offscreen back buffer of the screen size, render targets, two texture
// stages with a texture transform on stage 1, blending, alpha test, and
// drawing of lines, triangles and indexed quads from client vertex arrays.
//
// The back buffer: windowed at 1:1 without a depth buffer it is the
// window's own framebuffer, so presenting is only a swap and never waits
// for the drawing to finish. Otherwise (scaled full screen, a depth buffer,
// or the keep-the-back-buffer switch) it is an offscreen framebuffer that
// presenting copies into the window. Reads of the back buffer work on both:
// where a swap leaves the window's contents undefined, the window is copied
// before the swap whenever something reads around a present (a pixel read,
// a snapshot, a frame that draws over the last one without clearing).
//
// Conventions: the back buffer, render targets and textures are addressed
// with row 0 at the top (screen y = 0, texture v = 0). The window's rows run
// bottom-up; the transform, viewport, scissor and read-backs follow the
// framebuffer being drawn. Matrices are row-vector matrices (a point is
// multiplied from the left, translation in the fourth row) whose clip space
// has y up and depth 0..1, as the engine builds them. Colours are 32-bit
// ARGB.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct SDL_Window;

namespace plat {

// Back-buffer formats, numbered by their order (higher is better); 0 unknown.
enum PixelFormat {
  kFmtUnknown = 0,
  kFmtR5G6B5 = 1,
  kFmtX1R5G5B5 = 2,
  kFmtA1R5G5B5 = 3,
  kFmtX8R8G8B8 = 4,
  kFmtA8R8G8B8 = 5,
};

// The format of an SDL pixel format value (SDL_PIXELFORMAT_*).
PixelFormat FormatFromSdl(uint32_t sdlFormat);
// Log name of a format: "UNKNOWN", "R5G6B5", ... "A8R8G8B8".
const char* FormatName(int format);

struct DisplayMode {
  int width = 0, height = 0;
  int format = kFmtUnknown;
};

struct AdapterInfo {
  std::string driver;       // GL renderer
  std::string description;  // GL vendor and version
  int version[4] = {0, 0, 0, 0};
  int maxSimultaneousTextures = 0;
};

// The vertex layout that the device draws: 32 bytes.
struct DeviceVertex {
  float x, y, z;
  uint32_t color;
  float tx, ty;
  float tx2, ty2;
};

// Blend factors (as the engine's blend word names them).
enum BlendFactor {
  kBlendZero,
  kBlendOne,
  kBlendSrcColor,
  kBlendInvSrcColor,
  kBlendSrcAlpha,
  kBlendInvSrcAlpha,
  kBlendDestAlpha,
  kBlendInvDestAlpha,
  kBlendDestColor,
  kBlendInvDestColor,
};

// How a texture stage combines its texel with the incoming colour.
enum StageOp { kStageModulate, kStageAdd };

// Parameters of the back buffer and of presentation.
struct DeviceParams {
  int width = 0, height = 0;  // back-buffer size
  int format = kFmtA8R8G8B8;
  bool depth = false;           // a 16-bit depth buffer with the back buffer
  bool vsync = false;           // present synchronised with the display
  bool fullscreen = false;      // the window covers the desktop (scaled, letterboxed)
  bool keepBackBuffer = false;  // always an offscreen back buffer, never the window
};

// A device that has no window (made and not yet given one, or after
// DestroyWindow) is a null device: every call does nothing and every query
// answers "absent" (not created, no pixels, no textures, no targets, no
// vertices to write). Its owner can hold one wherever the display is
// missing instead of testing for a device before each call.
class GLDevice {
 public:
  GLDevice();
  ~GLDevice();
  GLDevice(const GLDevice&) = delete;
  GLDevice& operator=(const GLDevice&) = delete;

  // ---- Video system and window ----
  // Starts SDL's video subsystem (once per device); false with the error.
  bool InitVideo(std::string* error);
  // The desktop mode of display 0; false when it cannot be read.
  bool GetDesktopMode(DisplayMode* mode);
  // The display modes: the real ones from SDL, plus always one of the
  // desktop size and one of the given back-buffer size, both in the
  // desktop format (full screen scales the back buffer onto the desktop,
  // so any size works on any monitor).
  std::vector<DisplayMode> GetDisplayModes(int backBufferWidth, int backBufferHeight);
  // Creates the window (hidden until ShowWindow) with an OpenGL surface.
  // Title in UTF-8.
  bool CreateWindow(const std::string& title, int x, int y, int width, int height, bool bordered,
                    std::string* error);
  void DestroyWindow();
  SDL_Window* Window() const { return m_window; }
  void ShowWindow();
  void SetTitle(const std::string& utf8Title);
  // Windowed placement (decorated or not), or desktop full screen.
  void PlaceWindow(int x, int y, int width, int height, bool bordered, bool fullscreen);
  void MinimizeWindow();
  // Hides the window; it and the device stay.
  void HideWindow();
  // The window's size and place on the desktop (left untouched without a
  // window).
  void GetWindowSize(int* width, int* height) const;
  void GetWindowPosition(int* x, int* y) const;
  // Puts the mouse cursor at a place in window coordinates.
  void WarpMouse(int x, int y);
  // Sets the window icon from 32-bit ARGB pixels (row 0 at the top).
  void SetIcon(const uint32_t* argb, int width, int height);
  // Sets the window icon from a BMP file; false (the icon unchanged) when
  // the file cannot be read as one.
  bool SetIconFromBmp(const std::string& path);

  // Maps a position in window coordinates onto the back buffer (undoes the
  // scaling and letterboxing of Present).
  void WindowToBackBuffer(float* x, float* y) const;

  // ---- Device ----
  // Creates the OpenGL 3.3 core context for the window.
  bool CreateContext(std::string* error);
  bool HasContext() const { return m_context != nullptr; }
  // Creates the back buffer, the buffers and the shader (the context must
  // exist), and applies the default states.
  bool Create(const DeviceParams& params, std::string* error);
  // Recreates the back buffer and every render target (contents are lost)
  // with new parameters and reapplies the default states.
  bool Reset(const DeviceParams& params, std::string* error);
  // Releases the device objects and the context (the window stays).
  void Release();
  bool IsCreated() const { return m_created; }
  const DeviceParams& Params() const { return m_params; }
  AdapterInfo GetAdapterInfo();

  // ---- Frame ----
  // Shows the frame: swaps, after blitting an offscreen back buffer to the
  // window (scaled and letterboxed when the window size differs). At most
  // two frames are in flight: a present waits until the frame before the
  // last one has been drawn.
  void Present();
  // The back buffer is the window's framebuffer (see the top of the file).
  bool DrawsToWindow() const;
  // True when ReadPixels of the back buffer gives the last picture now;
  // false when a swap left the window undefined and no copy was kept. Then
  // RequestCapture makes the next present keep one.
  bool BackBufferReadable() const;
  void RequestCapture();
  // Waits until all queued drawing is done (benchmarks).
  void Finish();
  // Presentation was asked to wait for the display and the driver took
  // the request (whether the display really makes it wait is seen only in
  // the frame rate: virtual displays take it and do not).
  bool SwapsWithDisplay() const { return m_swapsWithDisplay; }
  // The refresh rate of the window's display in Hz; 0 when unknown.
  int DisplayRefreshRate() const;
  // Tests: the window's contents are treated as undefined after each swap
  // and really are overwritten, as on double-buffered hardware.
  void SimulateUndefinedSwaps(bool on);
  // Tests that read no pixels: a device made or reset while this is on
  // discards all its drawing (draws and clears reach no pixel), which
  // spares a software rasteriser nearly all of its work. Every read of
  // pixels from a device that discards is counted, so that such a test can
  // tell that nothing it ran relied on a picture.
  static void DiscardDrawing(bool on);
  static uint64_t ReadsWhileDiscarding();
  // Queued drawing is flushed early in the frame (see Present).
  bool FlushesEarly() const;
  // Fills the window with black and swaps (painting without a device picture).
  void PaintWindowBlack();
  // Clears the current viewport of the current target; depth to 1.0 when
  // clearDepth and the target has a depth buffer.
  void Clear(uint32_t argb, bool clearDepth);
  // Reads pixels of the back buffer (or of a render target, when target is
  // not 0) as ARGB, row 0 at the top; empty when out of range.
  std::vector<uint32_t> ReadPixels(int x, int y, int width, int height, uint32_t target = 0);

  // ---- Render targets (FBO with a colour texture and an optional depth buffer) ----
  uint32_t CreateTarget(int width, int height, bool depth);  // 0 on failure
  void FreeTarget(uint32_t target);
  uint32_t TargetTexture(uint32_t target) const;  // its GL texture name
  bool TargetHasDepth(uint32_t target) const;
  // Makes the target (0 = the back buffer) current; the viewport becomes
  // the whole target.
  bool SetRenderTarget(uint32_t target);
  uint32_t RenderTarget() const { return m_currentTarget; }

  // ---- Textures (8 bits a channel, CPU copy kept by the caller) ----
  // 0 on failure. The texture is width x height texels; the given texels
  // (ARGB, row 0 at the top) become its content in the same upload, and
  // without them it starts transparent black.
  // With a stored size smaller than the texture (a picture padded up to
  // power-of-two sides), only that top-left part is kept on the device and
  // argb holds just its storedWidth x storedHeight texels: the rest reads as
  // transparent black under every addressing mode, exactly as stored
  // padding would (the device rescales the texture coordinates), without
  // taking its memory. 0 for a stored size means the whole texture.
  uint32_t CreateTexture(int width, int height, const uint32_t* argb = nullptr, int storedWidth = 0,
                         int storedHeight = 0);
  // Whether the device takes a texture (or render target) of width x
  // height texels: sides from 1 to its largest (GL_MAX_TEXTURE_SIZE).
  bool TakesTexture(int width, int height) const;
  // Lowers the largest side the device takes, as a device with smaller
  // textures has (for tests); the next Create reads the device's own again.
  void LimitTextureSide(int side);
  // Tests: every new lock of the vertex buffer fails while this is on, as
  // a driver out of memory lets it (a lock already held stays).
  void SimulateFailedVertexLocks(bool on);
  // Uploads ARGB texels (row 0 at the top, width * height of them) to a
  // rectangle of the texture. On a texture kept in part, texels outside the
  // kept part that are all transparent black change nothing; any other
  // makes the device keep the whole texture from then on.
  void UploadTexture(uint32_t texture, int x, int y, int width, int height, const uint32_t* argb);
  void FreeTexture(uint32_t texture);

  // ---- States ----
  void SetTexture(int stage, uint32_t texture);  // 0 = none (the stage passes its input on)
  void SetStage0Op(StageOp op);
  void SetStage0Filter(bool linear);
  void SetStage0Clamp(bool clamp);
  // Stage 1 texture coordinates: (u, v, 1) times the 3x3 row-vector matrix.
  void SetStage1Transform(const float m3x3[9]);
  void SetBlend(BlendFactor src, BlendFactor dst);
  void SetDepthWrite(bool on);
  void SetDepthTest(bool on);
  void SetViewport(int x, int y, int width, int height);  // pixels, y from the top
  void SetView(const float m4x4[16]);
  void SetProjection(const float m4x4[16]);

  // ---- Drawing ----
  // The vertices of the engine's batch are written straight into a
  // streaming vertex buffer: LockVertices maps room for kMaxVertices
  // vertices (write-only memory, never read it back), UnlockVertices unmaps
  // it, and a Draw*Locked call draws the first primitives written there.
  // Each lock takes fresh room further along the buffer, right behind the
  // vertices the last draw used (only those are used up), so the device
  // never writes over vertices of draws still queued.
  // Null without a device, and when the driver cannot map the room (out
  // of memory, say; a ring that grows asks it for new storage).
  DeviceVertex* LockVertices();
  void UnlockVertices();
  void DrawLockedQuads(int quadCount);  // 4 vertices per quad, fixed indices
  void DrawLockedTriangles(int triangleCount);
  void DrawLockedLines(int lineCount);
  // The same from client arrays (not while vertices are locked).
  void DrawQuads(const DeviceVertex* vertices, int quadCount);
  void DrawTriangles(const DeviceVertex* vertices, int triangleCount);
  void DrawLines(const DeviceVertex* vertices, int lineCount);
  // Draw calls made so far.
  uint64_t DrawCallCount() const { return m_drawCalls; }
  // Fences set so far at presents (one ends a frame or a group of frames).
  uint64_t FenceCount() const { return m_fencesSet; }

  // Largest number of vertices one draw call accepts.
  static constexpr int kMaxVertices = 4000;

 private:
  struct Impl;
  // Counts a draw from the streaming buffer (drawn: the draw call was made)
  // and flushes now and then.
  void StreamDrawn(int vertices, bool drawn);
  // Sets the GL viewport and scissor from the stored one, for the rows of
  // the bound framebuffer.
  void ApplyViewport();
  // Before drawing or clearing into the window: a frame that builds on the
  // last picture gets it back where the swap left it undefined.
  void BeforeWindowWrite(bool fullClear);
  // Makes the back buffer the window (true) or an offscreen framebuffer.
  bool UseWindowAsBackBuffer(bool window);
  // Whether the parameters and the window allow drawing into the window.
  bool WantsWindowBackBuffer() const;
  // The window's contents survive a swap.
  bool WindowKeepsContents() const;
  // Sets a fence after the frame and waits for the one before the last.
  void EndFrameFences();
  Impl* m_impl;
  SDL_Window* m_window = nullptr;
  void* m_context = nullptr;
  bool m_videoStarted = false;
  bool m_created = false;
  int m_maxTextureSide = 0;
  DeviceParams m_params;
  uint32_t m_currentTarget = 0;
  uint64_t m_drawCalls = 0;
  uint64_t m_fencesSet = 0;
  bool m_swapsWithDisplay = false;
};

}  // namespace plat
