#include "platform/GLDevice.h"

#include <SDL.h>
#include <dlfcn.h>
#include <epoxy/egl.h>
#include <epoxy/gl.h>
#include <link.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <set>

#include "platform/Display.h"
#include "platform/GLInfo.h"

namespace plat {

namespace {

// Tests that read no pixels discard the drawing of the devices they make.
std::atomic<bool> g_discardDrawing{false};
std::atomic<uint64_t> g_readsWhileDiscarding{0};

// Size of the streaming vertex ring, in units of kMaxVertices vertices
// (128 KB). Each batch takes only the vertices it draws, so the ring holds
// many batches per unit. It starts with kFirstStreamSegments (1 MB: several
// frames of an ordinary scene) and grows whenever a lock would otherwise
// have to wait for vertices not yet known to be drawn: to twice its size,
// or at once to room for the frames that may be in flight and the one
// being built (kFramesInFlight + 1 of the largest frame so far), up to
// kStreamSegments (32 MB). A ring that holds fewer frames than that waits
// in the middle of a frame for one that presenting would not yet wait for,
// and such a wait also hands the half-built frame to the driver early (the
// fence is flushed), which costs a software rasteriser a scene of its own.
// The driver fills the whole storage when it is made, so every unit it
// does not need is memory the program holds for nothing: ordinary scenes
// stay at the first size.
constexpr int kFirstStreamSegments = 8;
constexpr int kStreamSegments = 256;

// A software rasteriser (Mesa's llvmpipe) starts on queued drawing only when
// it is flushed, and each flush starts a new scene of its own, which costs
// time. When presenting blocks (it copies an offscreen back buffer, which
// waits for all queued drawing, or the driver throttles), the rasteriser
// threads idle while the CPU batches the next frame: then the first batch
// after a present is flushed at once, and then every so many vertices, so
// the threads draw the start of a frame while the CPU batches the rest.
// When presenting does not block, there is nothing to gain and no early
// flush is made. The time blocked is a damped average over the frames.
constexpr int kFlushVertices = 16000;
constexpr double kFlushOnMs = 1.0;   // early flushes above this average block
constexpr double kFlushOffMs = 0.5;  // and none again below this one
// Presents that keep a copy of the window after a read of a picture that a
// swap had taken (reads around presents tend to come in runs).
constexpr int kCaptureAfterRead = 60;
// Fenced frames that may be queued but not yet drawn.
constexpr size_t kFramesInFlight = 2;
// A software rasteriser draws what a flush hands it as one scene, and its
// threads meet at the end of every scene; on a busy machine each meeting
// waits for the thread that was put off its core last. A present whose
// swap shows nothing (the offscreen driver's surface) flushes nothing, so
// there the fence that ends a frame is what ends the scene: such frames
// are fenced in groups of up to kFramesPerFence instead, and the threads
// draw a group as one scene. The ring must hold kFramesInFlight + 1 groups,
// so a group stays within kGroupVertices (frames as large as the
// benchmark's 50,000 sprites are fenced one by one). A scene also holds
// what the driver keeps for each of its draw calls until it is drawn: in
// the game's levels (80 to 100 draw calls a frame) each frame more in a
// group kept about 10 MB more resident. Frames join a group only while it
// stays within kGroupDraws draw calls: the gain is for frames of many
// sprites in few draw calls (the sprite benchmark takes two a frame), and
// frames of many draw calls are fenced one by one. A window that is shown is fenced at every frame: its swap
// flushes anyway, and the fences bound how far the CPU runs ahead of what
// the player sees.
constexpr int kFramesPerFence = 3;
constexpr uint64_t kGroupVertices = uint64_t(kStreamSegments) * GLDevice::kMaxVertices / (kFramesInFlight + 1);
constexpr uint64_t kGroupDraws = 32;

// Whether the window belongs to SDL's offscreen driver, which draws into a
// surface of its own that no display shows.
bool OffscreenDriver(SDL_Window* window) {
  const char* driver = SDL_GetCurrentVideoDriver();
  return window && driver && SDL_strcasecmp(driver, "offscreen") == 0;
}
}  // namespace

PixelFormat FormatFromSdl(uint32_t sdlFormat) {
  switch (sdlFormat) {
    case SDL_PIXELFORMAT_RGB565:
      return kFmtR5G6B5;
    case SDL_PIXELFORMAT_RGB555:
      return kFmtX1R5G5B5;
    case SDL_PIXELFORMAT_ARGB1555:
      return kFmtA1R5G5B5;
    case SDL_PIXELFORMAT_RGB888:  // SDL's name for X8R8G8B8
    case SDL_PIXELFORMAT_RGBX8888:
    case SDL_PIXELFORMAT_BGR888:
      return kFmtX8R8G8B8;
    case SDL_PIXELFORMAT_ARGB8888:
    case SDL_PIXELFORMAT_RGBA8888:
    case SDL_PIXELFORMAT_ABGR8888:
    case SDL_PIXELFORMAT_BGRA8888:
      return kFmtA8R8G8B8;
    default:
      return kFmtUnknown;
  }
}

const char* FormatName(int format) {
  static const char* const names[] = {"UNKNOWN", "R5G6B5", "X1R5G5B5", "A1R5G5B5", "X8R8G8B8", "A8R8G8B8"};
  return format >= 0 && format <= 5 ? names[format] : names[0];
}

namespace {

// The shaders come in variants, one per combination of the states that
// change what a fragment does (texture on stage 0 and how it combines,
// texture on stage 1, alpha test): each variant does only its own work,
// without branches on uniforms and without a discard it does not need.
// That matters most on a software rasteriser, which runs the fragment
// shader on the CPU for every pixel.
//
// INTERP qualifies the interpolated values: empty (perspective-correct),
// or noperspective where the transform is affine. Then every vertex has
// w = 1 exactly, so perspective correction divides by 1 and gives the same
// values, but a software rasteriser still pays for it at every pixel.
const char* const kVertexShader = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;  // the ARGB word, read as BGRA bytes
layout(location = 2) in vec2 aTex0;
layout(location = 3) in vec2 aTex1;
// View, projection and the mapping onto the framebuffer in one matrix.
uniform mat4 uTransform;
INTERP out vec4 vColor;
#if TEX0
INTERP out vec2 vTex0;
#endif
#if PAD0 == 1
// A texture kept in part, filtered: xy scale coordinates of its full size
// onto the kept part.
uniform vec4 uTex0Scale;
#endif
#if TEX1
uniform mat3 uTex1Matrix;
INTERP out vec2 vTex1;
#endif
void main() {
  gl_Position = uTransform * vec4(aPos, 1.0);
  vColor = aColor;
#if PAD0 == 1
  vTex0 = aTex0 * uTex0Scale.xy;
#elif TEX0
  vTex0 = aTex0;
#endif
#if TEX1
  vTex1 = (uTex1Matrix * vec3(aTex1, 1.0)).xy;
#endif
}
)";

const char* const kFragmentShader = R"(
INTERP in vec4 vColor;
#if TEX0
INTERP in vec2 vTex0;
uniform sampler2D uTex0;
#endif
#if PAD0
// A texture kept in part (its sampler gives transparent black beyond the
// kept part, where the padding was). xy: the scale from its full size onto
// the kept part; zw: half a texel of the full size. Repeating, the repeat
// happens at its full size before the coordinates go onto the kept part.
// Clamped, coordinates before its start take its first texels, as
// clamping to its edge did (those beyond its end, the padding, stay
// transparent). Point sampled (PAD0 3 clamped, 4 repeating), the texel is
// picked at the full size, as the sampler picks it from a padded texture
// (the coordinate times the size, rounded down), and read at its centre
// in the kept part: a coordinate scaled onto the kept part could round
// across a texel border that falls on a pixel's centre, and show the
// neighbouring texel.
uniform vec4 uTex0Scale;
#endif
#if PAD1
// Stage 1 always clamps and samples points: picked as for PAD0 == 3.
uniform vec4 uTex1Scale;
#endif
#if TEX1
INTERP in vec2 vTex1;
uniform sampler2D uTex1;
#endif
out vec4 fragColor;
// The centre of the texel that point sampling picks at coordinate uv of a
// texture of the full size 0.5 / scale.zw, as a coordinate of its kept
// part: clamped to the edge, or repeated.
vec2 KeptTexelCentre(vec2 uv, vec4 scale, bool repeated) {
  vec2 full = 0.5 / scale.zw;
  vec2 texel = repeated ? floor(fract(uv) * full) : clamp(floor(uv * full), vec2(0.0), full - 1.0);
  return (texel + 0.5) / full * scale.xy;
}
void main() {
#if PAD0 == 4
  vec2 uv0 = KeptTexelCentre(vTex0, uTex0Scale, true);
#elif PAD0 == 3
  vec2 uv0 = KeptTexelCentre(vTex0, uTex0Scale, false);
#elif PAD0 == 2
  // The last half texel before each repeat goes before its start instead:
  // there a texel of the full size blends its last texel (padding,
  // transparent) with its first, as the sampler does at the kept part's
  // start with its transparent border.
  vec2 uv0 = (fract(vTex0 + uTex0Scale.zw) - uTex0Scale.zw) * uTex0Scale.xy;
#elif PAD0
  vec2 uv0 = max(vTex0, uTex0Scale.zw * uTex0Scale.xy);
#elif TEX0
  vec2 uv0 = vTex0;
#endif
#if TEX0 == 2
  vec4 t = texture(uTex0, uv0);
  vec4 c = vec4(min(t.rgb + vColor.rgb, vec3(1.0)), t.a * vColor.a);
#elif TEX0
  vec4 c = texture(uTex0, uv0) * vColor;
#else
  vec4 c = vColor;
#endif
#if PAD1
  c *= texture(uTex1, KeptTexelCentre(vTex1, uTex1Scale, false));
#elif TEX1
  c *= texture(uTex1, vTex1);
#endif
#if ALPHA_TEST
  // Reference 1, greater or equal.
  if (c.a * 255.0 < 0.5) discard;
#endif
  fragColor = c;
}
)";

// Colour storage of textures, render targets and the back buffer: the
// unsized RGBA format lets the driver store 8-bit channels in the order of
// our ARGB texels (B, G, R, A bytes) where it can (Mesa does), so that
// uploads and read-backs are plain copies; Mesa's llvmpipe also keeps its
// 2D fast paths for that order only.
constexpr GLint kColorFormat = GL_RGBA;
// Storage without alpha (X8R8G8B8): reads of it give alpha 1.
constexpr GLint kOpaqueFormat = GL_RGB8;

// Formats that store alpha.
bool HasAlpha(int format) { return format == kFmtA8R8G8B8 || format == kFmtA1R5G5B5; }

// Shader variants: stage 0 (0 none, 1 modulate, 2 add) + 3 * stage 1 (0, 1)
// + 6 * alpha test (0, 1) + 12 * stage 0's texture kept in part (0 no,
// 1 clamped, 2 repeating, 3 clamped and point sampled, 4 repeating and
// point sampled) + 60 * stage 1's texture kept in part (0, 1) + 120 * the
// transform is affine (0, 1).
constexpr int kProgramCount = 240;

// Whether a transform (row-vector 4x4) gives every point w = 1: its fourth
// column is (0, 0, 0, 1).
bool IsAffine(const float* m) { return m[3] == 0 && m[7] == 0 && m[11] == 0 && m[15] == 1; }

// Row-vector 4x4 product: a applied first, then b.
void Multiply4(const float* a, const float* b, float* out) {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      out[i * 4 + j] =
          a[i * 4] * b[j] + a[i * 4 + 1] * b[4 + j] + a[i * 4 + 2] * b[8 + j] + a[i * 4 + 3] * b[12 + j];
}

GLenum GlFactor(BlendFactor f) {
  switch (f) {
    case kBlendZero:
      return GL_ZERO;
    case kBlendOne:
      return GL_ONE;
    case kBlendSrcColor:
      return GL_SRC_COLOR;
    case kBlendInvSrcColor:
      return GL_ONE_MINUS_SRC_COLOR;
    case kBlendSrcAlpha:
      return GL_SRC_ALPHA;
    case kBlendInvSrcAlpha:
      return GL_ONE_MINUS_SRC_ALPHA;
    case kBlendDestAlpha:
      return GL_DST_ALPHA;
    case kBlendInvDestAlpha:
      return GL_ONE_MINUS_DST_ALPHA;
    case kBlendDestColor:
      return GL_DST_COLOR;
    case kBlendInvDestColor:
      return GL_ONE_MINUS_DST_COLOR;
  }
  return GL_ONE;
}

// Compiles a shader from a header (version and defines) and a body.
GLuint CompileShader(GLenum type, const std::string& header, const char* body, std::string* log) {
  GLuint shader = glCreateShader(type);
  const char* sources[2] = {header.c_str(), body};
  glShaderSource(shader, 2, sources, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char text[1024] = {};
    glGetShaderInfoLog(shader, sizeof text - 1, nullptr, text);
    if (log) *log = text;
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

struct GLDevice::Impl {
  struct Target {
    GLuint fbo = 0, texture = 0, depth = 0;
    int width = 0, height = 0;
    // Stores alpha. Render targets and the windowed back buffer are
    // X8R8G8B8: without alpha, so destination alpha reads as 1 and a target
    // drawn as a texture is opaque.
    bool alpha = false;
  };

  // The back buffer: an offscreen framebuffer, or the window's own
  // (direct; then back has no storage and only its size).
  Target back;
  bool direct = false;
  // The bound framebuffer is the window, whose rows run bottom-up.
  bool bottomUp = false;
  // The window keeps its contents over a swap (a single-buffered surface,
  // such as the offscreen driver's); else they are undefined afterwards.
  bool preserved = false;
  bool simulateUndefined = false;
  bool failVertexLocks = false;  // SimulateFailedVertexLocks
  bool windowAlpha = false;  // the window's framebuffer stores alpha
  // Copy of the window taken before a swap, for reads around a present,
  // in the window's own row order.
  Target capture;
  bool captureValid = false;  // holds the last picture presented
  // Presents still to keep a copy at: something reads around presents.
  // It runs out when the reads stop, so the normal path pays nothing.
  int capturePresents = 0;
  bool writtenSinceSwap = false;  // drawn or cleared into the window since
  // The flush policy: damped average of the time a present blocks.
  double presentBlockMs = 0;
  bool earlyFlush = false;
  std::map<uint32_t, Target> targets;
  uint32_t nextTarget = 1;

  GLuint vao = 0, vbo = 0, ibo = 0;
  GLuint sampler0 = 0, sampler1 = 0;
  GLuint textures[2] = {0, 0};
  // Textures kept on the device only in part (a picture without the
  // padding up to its power-of-two size), by name.
  struct Partial {
    int width, height;              // the texture's size
    int storedWidth, storedHeight;  // the part kept, at the top left
  };
  std::map<GLuint, Partial> partial;
  // Textures whose every texel is white, kept as their alpha alone (one
  // byte a texel; sampling gives white with that alpha): the fonts' glyphs.
  std::set<GLuint> alphaOnly;
  // Of the texture bound to each stage: the scale from its full size's
  // coordinates onto its kept part (xy; above 1 on an axis kept only in
  // part) and half a texel of its full size (zw).
  float texScale[2][4] = {{1, 1, 0, 0}, {1, 1, 0, 0}};
  uint64_t texScaleVersion[2] = {1, 1};
  bool stage0Clamp = false;
  bool stage0Linear = true;  // stage 0 filters (else samples points)
  // Each sampler's wrap modes as last set (S, T; 0 = not set yet).
  GLint samplerWrap[2][2] = {{0, 0}, {0, 0}};
  int viewport[4] = {0, 0, 0, 0};

  // Shader variants, made when first needed. Each remembers which values
  // of the shared uniforms it holds (by version number).
  struct Program {
    GLuint id = 0;
    bool failed = false;
    GLint uTransform = -1, uTex1Matrix = -1, uTexScale[2] = {-1, -1};
    uint64_t transformVersion = 0, tex1Version = 0, texScaleVersion[2] = {0, 0};
  };
  Program programs[kProgramCount];
  int currentProgram = -1;
  bool programDirty = true;  // a state that picks the variant has changed
  // States that pick the variant.
  bool stage0Add = false;
  BlendFactor blendSrc = kBlendSrcAlpha, blendDst = kBlendInvSrcAlpha;
  bool depthTest = false, depthWrite = false;
  // Uniform values, and their versions (bumped on every change).
  float view[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  float proj[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  float transform[16] = {};
  float tex1Matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  uint64_t transformVersion = 1, tex1Version = 1;
  bool transformDirty = true;  // view or projection changed since transform was made
  bool affine = true;          // transform is affine (see IsAffine)

  // Vertices drawn since the last flush, and whether anything was drawn
  // since the last present (see kFlushVertices).
  int verticesSinceFlush = 0;
  bool drawnSincePresent = false;
  // Drawing is discarded (DiscardDrawing was on at the last reset).
  bool discarding = false;

  // The streaming vertex buffer, a ring of vertices. A lock hands out room
  // for kMaxVertices vertices at the ring's head; a draw takes only the
  // vertices it draws from there and moves the head past them, so the next
  // lock starts right behind them. Room that would run past the end of the
  // storage starts at its beginning instead (the tail is skipped).
  // Positions count vertices over the device's life ("ever"), so that a
  // fence can say how far the drawing it covers went. With persistent
  // mapping the whole ring stays mapped (streamBase) and room is handed out
  // again only once a fence set after the draws that used it has passed;
  // fences are set when a frame is presented. Without it, each lock maps
  // its room and the buffer is orphaned when the ring wraps.
  DeviceVertex* streamLocked = nullptr;  // the room handed out, while locked
  bool streamFilled = false;             // unlocked since the lock: ready to draw
  DeviceVertex* streamBase = nullptr;    // persistent mapping of the ring
  uint64_t streamHead = 0;               // position of the next room, ever
  int streamOffset = 0;                  // the head's vertex in the storage
  int ringVertices = 0;                  // vertices of the ring's storage now
  uint64_t ringStart = 0;                // streamHead when that storage was made
  struct Fence {
    GLsync sync;
    uint64_t position;  // streamHead when it was set: drawing before it is covered
    bool passed;
  };
  std::deque<Fence> fences;     // oldest first; one per frame presented
  uint64_t passedPosition = 0;  // vertices before this position are drawn
  uint64_t frameStart = 0;      // streamHead at the last present
  uint64_t largestFrame = 0;    // most vertices one frame has taken so far
  // Frames fenced together (see kFramesPerFence): where the group being
  // built started, its frames presented so far, and the most vertices one
  // group has taken; the draw call count where the group and the frame
  // being built started.
  uint64_t groupStart = 0;
  int groupFrames = 0;
  uint64_t largestGroup = 0;
  uint64_t groupDrawStart = 0;
  uint64_t frameDrawStart = 0;
  bool shown = true;  // the window is shown on a display

  // The alpha test drops fragments of alpha 0. It changes nothing, and is
  // left out, when such a fragment writes no depth and its blend keeps the
  // destination (source factor 0 and destination factor 1 at alpha 0).
  bool NeedsAlphaTest() const {
    const bool keepsDestination = (blendSrc == kBlendSrcAlpha || blendSrc == kBlendZero) &&
                                  (blendDst == kBlendInvSrcAlpha || blendDst == kBlendOne);
    return !keepsDestination || (depthTest && depthWrite);
  }

  bool AxisKeptInPart(int stage, int axis) const { return texScale[stage][axis] != 1.0f; }
  bool KeptInPart(int stage) const { return AxisKeptInPart(stage, 0) || AxisKeptInPart(stage, 1); }

  int ProgramKey() const {
    const int stage0 = textures[0] ? (stage0Add ? 2 : 1) : 0;
    const int part0 = KeptInPart(0) ? (stage0Clamp ? 1 : 2) + (stage0Linear ? 0 : 2) : 0;
    return stage0 + 3 * (textures[1] ? 1 : 0) + 6 * (NeedsAlphaTest() ? 1 : 0) + 12 * part0 +
           60 * (KeptInPart(1) ? 1 : 0) + 120 * (affine ? 1 : 0);
  }

  // Sets the wrap modes of a stage's sampler for the bound texture: an
  // axis kept in part gives transparent black beyond the kept part (what
  // the padding held); the others wrap as the stage asks (stage 1 always
  // clamps).
  void ApplyWrap(int stage) {
    const GLuint sampler = stage == 0 ? sampler0 : sampler1;
    const GLint plain = stage == 0 && !stage0Clamp ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    for (int axis = 0; axis < 2; ++axis) {
      const GLint mode = AxisKeptInPart(stage, axis) ? GL_CLAMP_TO_BORDER : plain;
      if (samplerWrap[stage][axis] == mode) continue;
      glSamplerParameteri(sampler, axis == 0 ? GL_TEXTURE_WRAP_S : GL_TEXTURE_WRAP_T, mode);
      samplerWrap[stage][axis] = mode;
    }
  }

  // Takes in what a stage's newly bound texture keeps in part.
  void NoteBoundTexture(int stage) {
    const bool wasPart = KeptInPart(stage);
    float scale[4] = {1, 1, 0, 0};
    auto it = textures[stage] ? partial.find(textures[stage]) : partial.end();
    if (it != partial.end()) {
      const Partial& kept = it->second;
      scale[0] = float(kept.width) / float(kept.storedWidth);
      scale[1] = float(kept.height) / float(kept.storedHeight);
      scale[2] = 0.5f / float(kept.width);
      scale[3] = 0.5f / float(kept.height);
    }
    if (std::memcmp(scale, texScale[stage], sizeof scale) != 0) {
      std::memcpy(texScale[stage], scale, sizeof scale);
      ++texScaleVersion[stage];
    }
    if (KeptInPart(stage) != wasPart) programDirty = true;
    ApplyWrap(stage);
  }

  // Compiles and links the variant; false (with the compiler's log) when
  // that fails, which is remembered.
  bool MakeProgram(int key, std::string* log) {
    Program& p = programs[key];
    if (p.id) return true;
    if (p.failed) return false;
    const std::string header = "#version 330 core\n#define TEX0 " + std::to_string(key % 3) +
                               "\n#define TEX1 " + std::to_string(key / 3 % 2) + "\n#define ALPHA_TEST " +
                               std::to_string(key / 6 % 2) + "\n#define PAD0 " + std::to_string(key / 12 % 5) +
                               "\n#define PAD1 " + std::to_string(key / 60 % 2) + "\n#define INTERP " +
                               (key / 120 ? "noperspective" : "") + "\n";
    GLuint vs = CompileShader(GL_VERTEX_SHADER, header, kVertexShader, log);
    GLuint fs = vs ? CompileShader(GL_FRAGMENT_SHADER, header, kFragmentShader, log) : 0;
    if (!vs || !fs) {
      if (vs) glDeleteShader(vs);
      p.failed = true;
      return false;
    }
    p.id = glCreateProgram();
    glAttachShader(p.id, vs);
    glAttachShader(p.id, fs);
    glLinkProgram(p.id);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint linked = 0;
    glGetProgramiv(p.id, GL_LINK_STATUS, &linked);
    if (!linked) {
      if (log) *log = "shader program does not link";
      glDeleteProgram(p.id);
      p.id = 0;
      p.failed = true;
      return false;
    }
    p.uTransform = glGetUniformLocation(p.id, "uTransform");
    p.uTex1Matrix = glGetUniformLocation(p.id, "uTex1Matrix");
    p.uTexScale[0] = glGetUniformLocation(p.id, "uTex0Scale");
    p.uTexScale[1] = glGetUniformLocation(p.id, "uTex1Scale");
    p.transformVersion = p.tex1Version = 0;
    p.texScaleVersion[0] = p.texScaleVersion[1] = 0;
    glUseProgram(p.id);
    glUniform1i(glGetUniformLocation(p.id, "uTex0"), 0);
    glUniform1i(glGetUniformLocation(p.id, "uTex1"), 1);
    if (currentProgram >= 0) glUseProgram(programs[currentProgram].id);
    return true;
  }

  void DeletePrograms() {
    for (Program& p : programs) {
      if (p.id) glDeleteProgram(p.id);
      p = Program();
    }
    currentProgram = -1;
    programDirty = true;
  }

  // Makes the variant for the current states current and brings its
  // uniforms up to date; false when there is no variant to draw with.
  bool PrepareDraw() {
    if (transformDirty) {
      // Clip space arrives with y up and depth 0..w; framebuffers keep row 0
      // (the top of the screen) at GL's y = 0, and GL's depth runs -w..w.
      // The window's rows run bottom-up, as GL's clip space does.
      static const float kToFramebuffer[16] = {1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 2, 0, 0, 0, -1, 1};
      static const float kToWindow[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2, 0, 0, 0, -1, 1};
      float viewProj[16];
      Multiply4(view, proj, viewProj);
      Multiply4(viewProj, bottomUp ? kToWindow : kToFramebuffer, transform);
      transformDirty = false;
      if (IsAffine(transform) != affine) {
        affine = !affine;
        programDirty = true;
      }
    }
    if (programDirty) {
      const int key = ProgramKey();
      if (!MakeProgram(key, nullptr)) return false;
      if (key != currentProgram) {
        glUseProgram(programs[key].id);
        currentProgram = key;
      }
      programDirty = false;
    }
    Program& p = programs[currentProgram];
    if (p.transformVersion != transformVersion) {
      glUniformMatrix4fv(p.uTransform, 1, GL_FALSE, transform);
      p.transformVersion = transformVersion;
    }
    if (p.uTex1Matrix >= 0 && p.tex1Version != tex1Version) {
      glUniformMatrix3fv(p.uTex1Matrix, 1, GL_FALSE, tex1Matrix);
      p.tex1Version = tex1Version;
    }
    for (int stage = 0; stage < 2; ++stage)
      if (p.uTexScale[stage] >= 0 && p.texScaleVersion[stage] != texScaleVersion[stage]) {
        glUniform4fv(p.uTexScale[stage], 1, texScale[stage]);
        p.texScaleVersion[stage] = texScaleVersion[stage];
      }
    return true;
  }

  // Makes the ring's storage with `segments` units of kMaxVertices (a
  // previous storage goes; draws still in flight keep it until they are
  // done), with the head at its start, and points the vertex attributes at
  // it. Persistently mapped where the driver offers immutable storage; else
  // mapped per lock.
  void MakeStreamBuffer(int segments) {
    if (vbo) {
      if (streamBase) {
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glUnmapBuffer(GL_ARRAY_BUFFER);
      }
      glDeleteBuffers(1, &vbo);
    }
    streamBase = nullptr;
    ringVertices = segments * kMaxVertices;
    ringStart = streamHead;
    streamOffset = 0;
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    const GLsizeiptr bytes = GLsizeiptr(segments) * kMaxVertices * GLsizeiptr(sizeof(DeviceVertex));
    if (epoxy_gl_version() >= 44 || epoxy_has_gl_extension("GL_ARB_buffer_storage")) {
      const GLbitfield flags = GL_MAP_WRITE_BIT | GL_MAP_PERSISTENT_BIT | GL_MAP_COHERENT_BIT;
      glBufferStorage(GL_ARRAY_BUFFER, bytes, nullptr, flags);
      streamBase = static_cast<DeviceVertex*>(glMapBufferRange(GL_ARRAY_BUFFER, 0, bytes, flags));
    }
    if (!streamBase) {
      // Mutable storage for the mapping-per-lock way (a failed immutable
      // allocation left the buffer without storage, so start afresh).
      glDeleteBuffers(1, &vbo);
      glGenBuffers(1, &vbo);
      glBindBuffer(GL_ARRAY_BUFFER, vbo);
      glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_STREAM_DRAW);
    }
    const GLsizei stride = sizeof(DeviceVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(DeviceVertex, x)));
    glEnableVertexAttribArray(1);
    // The ARGB word is the bytes B, G, R, A in memory: GL_BGRA takes them as
    // red, green, blue and alpha.
    glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(DeviceVertex, color)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(DeviceVertex, tx)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(DeviceVertex, tx2)));
  }

  void ClearFences() {
    for (auto& f : fences) glDeleteSync(f.sync);
    fences.clear();
  }

  // Waits until the oldest fence has passed and drops it.
  void WaitOldestFence() {
    Fence& fence = fences.front();
    while (!fence.passed &&
           glClientWaitSync(fence.sync, GL_SYNC_FLUSH_COMMANDS_BIT, 1000000000) == GL_TIMEOUT_EXPIRED) {
    }
    passedPosition = std::max(passedPosition, fence.position);
    glDeleteSync(fence.sync);
    fences.pop_front();
  }

  // Drops the fences, oldest first, that have already passed, without
  // waiting for any.
  void PollFences() {
    while (!fences.empty()) {
      Fence& fence = fences.front();
      if (!fence.passed) {
        const GLenum state = glClientWaitSync(fence.sync, 0, 0);
        if (state != GL_ALREADY_SIGNALED && state != GL_CONDITION_SATISFIED) return;
      }
      passedPosition = std::max(passedPosition, fence.position);
      glDeleteSync(fence.sync);
      fences.pop_front();
    }
  }

  // The ring's next size, in units: twice the present one, or room for
  // the fenced frames (or groups of frames) that may be in flight and the
  // one being built (each as large as the largest so far, the one being
  // built at least as large as it is already) and the tail a wrap may skip,
  // whichever is more, at most kStreamSegments.
  int GrownSegments() const {
    const uint64_t frame =
        std::max({largestFrame, largestGroup, streamHead - frameStart, streamHead - groupStart});
    const uint64_t units = (frame * (kFramesInFlight + 1) + kMaxVertices - 1) / kMaxVertices + 1;
    const uint64_t grown = std::max<uint64_t>(uint64_t(ringVertices / kMaxVertices) * 2, units);
    return int(std::min<uint64_t>(grown, kStreamSegments));
  }

  // The position up to which drawing must be done before room of
  // kMaxVertices at the head may be written: the end of that same storage
  // the round before. 0 when the room has not been used in this storage.
  uint64_t NeededForLock() const {
    const uint64_t needed = streamHead + uint64_t(kMaxVertices) - uint64_t(ringVertices);
    return streamHead + uint64_t(kMaxVertices) > ringStart + uint64_t(ringVertices) ? needed : 0;
  }

  // Makes the storage of a target (colour texture and optional depth);
  // contents start transparent black.
  static bool MakeStorage(Target& t, bool depth) {
    if (!t.texture) glGenTextures(1, &t.texture);
    glBindTexture(GL_TEXTURE_2D, t.texture);
    glTexImage2D(GL_TEXTURE_2D, 0, t.alpha ? kColorFormat : kOpaqueFormat, t.width, t.height, 0, GL_BGRA,
                 GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
    if (depth) {
      if (!t.depth) glGenRenderbuffers(1, &t.depth);
      glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
      glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, t.width, t.height);
      glBindRenderbuffer(GL_RENDERBUFFER, 0);
    } else if (t.depth) {
      glDeleteRenderbuffers(1, &t.depth);
      t.depth = 0;
    }
    if (!t.fbo) glGenFramebuffers(1, &t.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.texture, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (ok) {
      glDisable(GL_SCISSOR_TEST);
      glClearColor(0, 0, 0, t.alpha ? 0 : 1);
      glClearDepth(1.0);
      glDepthMask(GL_TRUE);
      glClear(GL_COLOR_BUFFER_BIT | (t.depth ? GL_DEPTH_BUFFER_BIT : 0));
    }
    return ok;
  }

  static void FreeStorage(Target& t) {
    if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
    if (t.texture) glDeleteTextures(1, &t.texture);
    if (t.depth) glDeleteRenderbuffers(1, &t.depth);
    t.fbo = t.texture = t.depth = 0;
  }
};

GLDevice::GLDevice() : m_impl(new Impl) {}

GLDevice::~GLDevice() {
  Release();
  DestroyWindow();
  if (m_videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  delete m_impl;
}

// ---- Video system and window ----

bool GLDevice::InitVideo(std::string* error) {
  if (m_videoStarted) return true;
  // Closing the window is a request that the engine answers itself, and a
  // full-screen window must not minimise itself when it loses the focus.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  // No invisible driver unless one was chosen on purpose (tests,
  // benchmarks): a player would get a program nobody can see.
  if (!StartVideo(error)) return false;
  m_videoStarted = true;
  return true;
}

bool GLDevice::GetDesktopMode(DisplayMode* mode) {
  SDL_DisplayMode dm;
  if (!m_videoStarted || SDL_GetDesktopDisplayMode(0, &dm) != 0 || dm.w <= 0 || dm.h <= 0) return false;
  mode->width = dm.w;
  mode->height = dm.h;
  mode->format = FormatFromSdl(dm.format);
  return true;
}

std::vector<DisplayMode> GLDevice::GetDisplayModes(int backBufferWidth, int backBufferHeight) {
  std::vector<DisplayMode> modes;
  if (!m_videoStarted) return modes;
  int n = SDL_GetNumDisplayModes(0);
  for (int i = 0; i < n; ++i) {
    SDL_DisplayMode dm;
    if (SDL_GetDisplayMode(0, i, &dm) == 0 && dm.w > 0 && dm.h > 0)
      modes.push_back({dm.w, dm.h, FormatFromSdl(dm.format)});
  }
  DisplayMode desktop;
  if (GetDesktopMode(&desktop)) {
    modes.push_back(desktop);
    if (backBufferWidth > 0 && backBufferHeight > 0)
      modes.push_back({backBufferWidth, backBufferHeight, desktop.format});
  }
  return modes;
}

bool GLDevice::CreateWindow(const std::string& title, int x, int y, int width, int height, bool bordered,
                            std::string* error) {
  if (!m_videoStarted && !InitVideo(error)) return false;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);  // the window is X8R8G8B8
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | (bordered ? 0 : SDL_WINDOW_BORDERLESS);
  m_window = SDL_CreateWindow(title.c_str(), x, y, std::max(width, 1), std::max(height, 1), flags);
  if (!m_window) {
    if (error) *error = SDL_GetError();
    return false;
  }
  return true;
}

void GLDevice::DestroyWindow() {
  if (!m_window) return;
  Release();
  SDL_DestroyWindow(m_window);
  m_window = nullptr;
}

void GLDevice::ShowWindow() {
  if (m_window) SDL_ShowWindow(m_window);
}

void GLDevice::SetTitle(const std::string& utf8Title) {
  if (m_window) SDL_SetWindowTitle(m_window, utf8Title.c_str());
}

void GLDevice::PlaceWindow(int x, int y, int width, int height, bool bordered, bool fullscreen) {
  if (!m_window) return;
  if (fullscreen) {
    // Cover the desktop ourselves first: without a window manager nobody
    // acts on the full-screen request.
    SDL_SetWindowBordered(m_window, SDL_FALSE);
    SDL_Rect desktop;
    if (SDL_GetDisplayBounds(0, &desktop) == 0) {
      SDL_SetWindowPosition(m_window, desktop.x, desktop.y);
      SDL_SetWindowSize(m_window, desktop.w, desktop.h);
    }
    SDL_SetWindowFullscreen(m_window, SDL_WINDOW_FULLSCREEN_DESKTOP);
  } else {
    SDL_SetWindowFullscreen(m_window, 0);
    SDL_SetWindowBordered(m_window, bordered ? SDL_TRUE : SDL_FALSE);
    SDL_SetWindowSize(m_window, std::max(width, 1), std::max(height, 1));
    SDL_SetWindowPosition(m_window, x, y);
  }
}

void GLDevice::MinimizeWindow() {
  if (m_window) SDL_MinimizeWindow(m_window);
}

void GLDevice::HideWindow() {
  if (m_window) SDL_HideWindow(m_window);
}

void GLDevice::GetWindowSize(int* width, int* height) const {
  if (m_window) SDL_GetWindowSize(m_window, width, height);
}

void GLDevice::GetWindowPosition(int* x, int* y) const {
  if (m_window) SDL_GetWindowPosition(m_window, x, y);
}

void GLDevice::WarpMouse(int x, int y) {
  if (m_window) SDL_WarpMouseInWindow(m_window, x, y);
}

bool GLDevice::SetIconFromBmp(const std::string& path) {
  if (!m_window) return false;
  SDL_Surface* bmp = SDL_LoadBMP(path.c_str());
  if (!bmp) return false;
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(bmp, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(bmp);
  if (!argb) return false;
  bool set = false;
  if (SDL_LockSurface(argb) == 0) {
    std::vector<uint32_t> pixels(size_t(argb->w) * size_t(argb->h));
    for (int y = 0; y < argb->h; ++y)
      std::memcpy(&pixels[size_t(y) * size_t(argb->w)], static_cast<uint8_t*>(argb->pixels) + y * argb->pitch,
                  size_t(argb->w) * 4);
    SDL_UnlockSurface(argb);
    SetIcon(pixels.data(), argb->w, argb->h);
    set = true;
  }
  SDL_FreeSurface(argb);
  return set;
}

void GLDevice::SetIcon(const uint32_t* argb, int width, int height) {
  if (!m_window || !argb || width <= 0 || height <= 0) return;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(argb), width, height, 32,
                                                      width * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return;
  SDL_SetWindowIcon(m_window, s);
  SDL_FreeSurface(s);
}

namespace {
// The rectangle of the window's drawable that shows the back buffer:
// scaled to fit and centred.
void LetterboxRect(int bw, int bh, int dw, int dh, int* x, int* y, int* w, int* h) {
  if (bw <= 0 || bh <= 0 || dw <= 0 || dh <= 0) {
    *x = *y = 0;
    *w = dw;
    *h = dh;
    return;
  }
  if (int64_t(dw) * bh <= int64_t(dh) * bw) {  // width limits
    *w = dw;
    *h = int(int64_t(bh) * dw / bw);
  } else {
    *h = dh;
    *w = int(int64_t(bw) * dh / bh);
  }
  *x = (dw - *w) / 2;
  *y = (dh - *h) / 2;
}
}  // namespace

void GLDevice::WindowToBackBuffer(float* x, float* y) const {
  if (!m_window || m_params.width <= 0 || m_params.height <= 0) return;
  int ww = 0, wh = 0;
  SDL_GetWindowSize(m_window, &ww, &wh);
  int rx, ry, rw, rh;
  LetterboxRect(m_params.width, m_params.height, ww, wh, &rx, &ry, &rw, &rh);
  if (rw <= 0 || rh <= 0) return;
  *x = (*x - float(rx)) * float(m_params.width) / float(rw);
  *y = (*y - float(ry)) * float(m_params.height) / float(rh);
}

// ---- Device ----

bool GLDevice::CreateContext(std::string* error) {
  if (m_context) return true;
  if (!m_window) {
    if (error) *error = "no window";
    return false;
  }
  m_context = SDL_GL_CreateContext(m_window);
  if (!m_context) {
    if (error) *error = SDL_GetError();
    return false;
  }
  PinLoadedLibraries();
  if (epoxy_gl_version() < 33) {
    const int version = epoxy_gl_version();
    if (error)
      *error = "OpenGL 3.3 is not available (the context offers " + std::to_string(version / 10) + "." +
               std::to_string(version % 10) + ")";
    SDL_GL_DeleteContext(m_context);
    m_context = nullptr;
    return false;
  }
  return true;
}

bool GLDevice::Create(const DeviceParams& params, std::string* error) {
  if (!m_context && !CreateContext(error)) return false;
  SDL_GL_MakeCurrent(m_window, m_context);
  Impl& d = *m_impl;

  // The variant with every feature proves that the shaders compile here;
  // the others are made when first drawn with.
  std::string log;
  d.DeletePrograms();
  if (!d.MakeProgram(kProgramCount - 1, &log)) {
    if (error) *error = "shader: " + log;
    d.DeletePrograms();
    return false;
  }

  // Vertex array: one buffer for client vertices, the fixed quad indices.
  glGenVertexArrays(1, &d.vao);
  glBindVertexArray(d.vao);
  d.streamLocked = nullptr;
  d.streamFilled = false;
  d.streamHead = 0;
  d.frameStart = d.largestFrame = 0;
  d.groupStart = d.largestGroup = 0;
  d.groupFrames = 0;
  d.groupDrawStart = d.frameDrawStart = m_drawCalls;
  d.MakeStreamBuffer(kFirstStreamSegments);
  std::vector<uint16_t> indices(size_t(kMaxVertices / 4) * 6);
  for (int n = 0; n < kMaxVertices / 4; ++n) {
    uint16_t* q = &indices[size_t(n) * 6];
    uint16_t b = uint16_t(n * 4);
    q[0] = b;
    q[1] = uint16_t(b + 1);
    q[2] = uint16_t(b + 2);
    q[3] = uint16_t(b + 2);
    q[4] = uint16_t(b + 3);
    q[5] = b;
  }
  glGenBuffers(1, &d.ibo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, d.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint16_t)), indices.data(),
               GL_STATIC_DRAW);

  glGenSamplers(1, &d.sampler0);
  glGenSamplers(1, &d.sampler1);
  glBindSampler(0, d.sampler0);
  glBindSampler(1, d.sampler1);
  glSamplerParameteri(d.sampler1, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glSamplerParameteri(d.sampler1, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  // Beyond the kept part of a texture kept in part: transparent black.
  static const float kNoColour[4] = {0, 0, 0, 0};
  for (GLuint sampler : {d.sampler0, d.sampler1}) glSamplerParameterfv(sampler, GL_TEXTURE_BORDER_COLOR, kNoColour);
  d.samplerWrap[0][0] = d.samplerWrap[0][1] = d.samplerWrap[1][0] = d.samplerWrap[1][1] = 0;
  d.ApplyWrap(1);

  GLint largest = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
  m_maxTextureSide = int(largest);
  m_created = true;
  if (!Reset(params, error)) {
    Release();
    return false;
  }
  return true;
}

bool GLDevice::Reset(const DeviceParams& params, std::string* error) {
  if (!m_created) {
    if (error) *error = "no device";
    return false;
  }
  SDL_GL_MakeCurrent(m_window, m_context);
  Impl& d = *m_impl;
  m_params = params;
  // The keep-the-back-buffer switch can also come from the environment,
  // for drivers whose window framebuffer misbehaves.
  const char* keep = SDL_getenv("KES_KEEP_BACKBUFFER");
  if (keep && *keep && SDL_strcmp(keep, "0") != 0) m_params.keepBackBuffer = true;
  d.back.width = std::max(params.width, 1);
  d.back.height = std::max(params.height, 1);
  // Only a full-screen format with alpha keeps it; windowed, the back
  // buffer has the window's X8R8G8B8.
  d.back.alpha = params.fullscreen && HasAlpha(params.format);
  GLint windowAlphaBits = 0;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE,
                                        &windowAlphaBits);
  d.windowAlpha = glGetError() == GL_NO_ERROR && windowAlphaBits > 0;
  d.direct = WantsWindowBackBuffer();
  d.bottomUp = false;
  d.captureValid = d.writtenSinceSwap = false;
  d.capturePresents = 0;
  d.preserved = !d.simulateUndefined && WindowKeepsContents();
  d.shown = !OffscreenDriver(m_window);
  Impl::FreeStorage(d.capture);
  bool ok = true;
  if (d.direct)
    Impl::FreeStorage(d.back);
  else
    ok = Impl::MakeStorage(d.back, params.depth);
  // Render targets keep their ids and sizes; their contents are lost.
  for (auto& entry : d.targets) ok = Impl::MakeStorage(entry.second, entry.second.depth != 0) && ok;
  if (!ok) {
    if (error) *error = "framebuffer incomplete";
    return false;
  }
  m_swapsWithDisplay = SDL_GL_SetSwapInterval(params.vsync ? 1 : 0) == 0 && params.vsync;

  // Default states.
  glBindVertexArray(d.vao);
  static const float identity4[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  static const float identity3[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  std::memcpy(d.view, identity4, sizeof identity4);
  std::memcpy(d.proj, identity4, sizeof identity4);
  std::memcpy(d.tex1Matrix, identity3, sizeof identity3);
  d.transformDirty = true;
  ++d.transformVersion;
  ++d.tex1Version;
  d.stage0Add = false;
  d.blendSrc = kBlendSrcAlpha;
  d.blendDst = kBlendInvSrcAlpha;
  d.depthTest = d.depthWrite = false;
  d.programDirty = true;
  d.verticesSinceFlush = 0;
  d.presentBlockMs = 0;
  d.earlyFlush = false;
  d.textures[0] = d.textures[1] = 0;
  for (int stage = 0; stage < 2; ++stage) {
    glActiveTexture(GLenum(GL_TEXTURE0 + stage));
    glBindTexture(GL_TEXTURE_2D, 0);
    d.NoteBoundTexture(stage);
  }
  glActiveTexture(GL_TEXTURE0);
  SetStage0Filter(true);
  SetStage0Clamp(false);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glEnable(GL_SCISSOR_TEST);
  m_currentTarget = 0;
  glBindFramebuffer(GL_FRAMEBUFFER, d.back.fbo);
  d.bottomUp = d.direct;
  SetViewport(0, 0, d.back.width, d.back.height);
  d.discarding = g_discardDrawing.load();
  if (d.discarding)
    glEnable(GL_RASTERIZER_DISCARD);
  else
    glDisable(GL_RASTERIZER_DISCARD);
  return true;
}

void GLDevice::DiscardDrawing(bool on) { g_discardDrawing = on; }

uint64_t GLDevice::ReadsWhileDiscarding() { return g_readsWhileDiscarding.load(); }

void GLDevice::Release() {
  if (!m_context) return;
  SDL_GL_MakeCurrent(m_window, m_context);
  Impl& d = *m_impl;
  for (auto& entry : d.targets) Impl::FreeStorage(entry.second);
  d.targets.clear();
  Impl::FreeStorage(d.back);
  Impl::FreeStorage(d.capture);
  d.captureValid = false;
  d.capturePresents = 0;
  d.direct = d.bottomUp = false;
  d.ClearFences();
  d.passedPosition = 0;
  if (d.streamBase && d.vbo) {
    glBindBuffer(GL_ARRAY_BUFFER, d.vbo);
    glUnmapBuffer(GL_ARRAY_BUFFER);
  }
  d.streamBase = nullptr;
  d.streamLocked = nullptr;
  d.streamFilled = false;
  d.DeletePrograms();
  if (d.vbo) glDeleteBuffers(1, &d.vbo);
  if (d.ibo) glDeleteBuffers(1, &d.ibo);
  if (d.vao) glDeleteVertexArrays(1, &d.vao);
  if (d.sampler0) glDeleteSamplers(1, &d.sampler0);
  if (d.sampler1) glDeleteSamplers(1, &d.sampler1);
  d.vbo = d.ibo = d.vao = d.sampler0 = d.sampler1 = 0;
  d.partial.clear();
  d.alphaOnly.clear();
  SDL_GL_DeleteContext(m_context);
  m_context = nullptr;
  m_created = false;
  m_currentTarget = 0;
}

AdapterInfo GLDevice::GetAdapterInfo() {
  AdapterInfo info;
  if (!m_context) return info;
  SDL_GL_MakeCurrent(m_window, m_context);
  auto text = [](GLenum name) {
    const GLubyte* s = glGetString(name);
    return s ? std::string(reinterpret_cast<const char*>(s)) : std::string();
  };
  return AdapterInfoFromGL(text(GL_VENDOR), text(GL_RENDERER), text(GL_VERSION));
}

// ---- Frame ----

void GLDevice::Present() {
  if (!m_created) return;
  Impl& d = *m_impl;
  const uint64_t start = SDL_GetPerformanceCounter();
  glDisable(GL_SCISSOR_TEST);
  if (d.direct) {
    // Something reads around presents, and the swap leaves the window
    // undefined: keep a copy of the picture. (An older copy is stale.)
    d.captureValid = false;
    if (d.capturePresents > 0 && !d.preserved) {
      --d.capturePresents;
      if (!d.capture.fbo || d.capture.width != d.back.width || d.capture.height != d.back.height) {
        Impl::FreeStorage(d.capture);
        d.capture.width = d.back.width;
        d.capture.height = d.back.height;
        if (!Impl::MakeStorage(d.capture, false)) Impl::FreeStorage(d.capture);
        glDepthMask(d.depthWrite ? GL_TRUE : GL_FALSE);
      }
      if (d.capture.fbo) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, d.capture.fbo);
        glBlitFramebuffer(0, 0, d.back.width, d.back.height, 0, 0, d.back.width, d.back.height,
                          GL_COLOR_BUFFER_BIT, GL_NEAREST);
        d.captureValid = true;
      }
    }
  } else {
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(m_window, &dw, &dh);
    int rx, ry, rw, rh;
    LetterboxRect(d.back.width, d.back.height, dw, dh, &rx, &ry, &rw, &rh);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, d.back.fbo);
    if (rw != dw || rh != dh) {
      glClearColor(0, 0, 0, 1);
      glClear(GL_COLOR_BUFFER_BIT);
    }
    const bool sameSize = rw == d.back.width && rh == d.back.height;
    // The back buffer keeps the top row at y = 0; the window shows it at the top.
    glBlitFramebuffer(0, 0, d.back.width, d.back.height, rx, dh - ry, rx + rw, dh - ry - rh,
                      GL_COLOR_BUFFER_BIT, sameSize ? GL_NEAREST : GL_LINEAR);
  }
  SDL_GL_SwapWindow(m_window);
  if (d.simulateUndefined) {
    // What double-buffered hardware may leave: anything.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glClearColor(1, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  d.writtenSinceSwap = false;
  d.verticesSinceFlush = 0;
  d.drawnSincePresent = false;
  // The flush policy follows the time the present itself blocked (the copy
  // and the swap; not the wait for the frame before the last, which only
  // bounds how far the CPU runs ahead).
  const double ms =
      double(SDL_GetPerformanceCounter() - start) * 1000.0 / double(SDL_GetPerformanceFrequency());
  EndFrameFences();
  d.presentBlockMs += 0.1 * (ms - d.presentBlockMs);
  if (d.presentBlockMs > kFlushOnMs) d.earlyFlush = true;
  if (d.presentBlockMs < kFlushOffMs) d.earlyFlush = false;

  // A window that was resized or left full screen may now (or no longer)
  // take the drawing directly.
  const bool window = WantsWindowBackBuffer();
  if (window != d.direct) UseWindowAsBackBuffer(window);
  SetRenderTarget(m_currentTarget);
  ApplyViewport();
  glEnable(GL_SCISSOR_TEST);
}

void GLDevice::EndFrameFences() {
  Impl& d = *m_impl;
  d.largestFrame = std::max(d.largestFrame, d.streamHead - d.frameStart);
  d.frameStart = d.streamHead;
  const uint64_t frameDraws = m_drawCalls - d.frameDrawStart;
  d.frameDrawStart = m_drawCalls;
  // Where nothing is shown and nothing else flushes each frame, the next
  // frame joins this one's group while the group, with one more frame as
  // large as the largest in vertices and as this one in draw calls, stays
  // within its bounds.
  ++d.groupFrames;
  const uint64_t grouped = d.streamHead - d.groupStart;
  const uint64_t groupedDraws = m_drawCalls - d.groupDrawStart;
  if (!d.shown && !d.earlyFlush && d.groupFrames < kFramesPerFence && grouped + d.largestFrame <= kGroupVertices &&
      groupedDraws + frameDraws <= kGroupDraws)
    return;
  // Everything drawn so far is behind this fence: the vertex ring reuses
  // segments once it has passed, and the CPU never runs more than
  // kFramesInFlight fenced frames ahead of the drawing, which keeps input
  // lag bounded on drivers with deep queues.
  d.fences.push_back({glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0), d.streamHead, false});
  ++m_fencesSet;
  while (d.fences.size() > kFramesInFlight) d.WaitOldestFence();
  d.largestGroup = std::max(d.largestGroup, grouped);
  d.groupStart = d.streamHead;
  d.groupFrames = 0;
  d.groupDrawStart = m_drawCalls;
}

bool GLDevice::DrawsToWindow() const { return m_created && m_impl->direct; }

bool GLDevice::BackBufferReadable() const {
  const Impl& d = *m_impl;
  return m_created && (!d.direct || d.preserved || d.writtenSinceSwap || d.captureValid);
}

void GLDevice::RequestCapture() { m_impl->capturePresents = std::max(m_impl->capturePresents, 1); }

void GLDevice::Finish() {
  if (m_created) glFinish();
}

int GLDevice::DisplayRefreshRate() const {
  SDL_DisplayMode mode;
  if (!m_window) return 0;
  const int display = SDL_GetWindowDisplayIndex(m_window);
  if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
  return std::max(mode.refresh_rate, 0);
}

void GLDevice::SimulateFailedVertexLocks(bool on) { m_impl->failVertexLocks = on; }

void GLDevice::SimulateUndefinedSwaps(bool on) {
  m_impl->simulateUndefined = on;
  m_impl->preserved = !on && WindowKeepsContents();
}

bool GLDevice::WindowKeepsContents() const {
  // The offscreen driver draws into a single-buffered surface, which a swap
  // leaves as it is; real window systems promise nothing.
  return OffscreenDriver(m_window);
}

bool GLDevice::FlushesEarly() const { return m_impl->earlyFlush; }

namespace {

// The size of the surface behind the window's framebuffer. SDL answers the
// window's size; under EGL the surface itself is asked, because a surface
// of fixed size (the offscreen driver's pbuffer) keeps its size when the
// window is resized, and drawing into it directly would lose the rest.
void WindowSurfaceSize(SDL_Window* window, int* width, int* height) {
  SDL_GL_GetDrawableSize(window, width, height);
  if (!epoxy_has_egl() || eglGetCurrentContext() == EGL_NO_CONTEXT) return;
  EGLint w = 0, h = 0;
  const EGLDisplay display = eglGetCurrentDisplay();
  const EGLSurface surface = eglGetCurrentSurface(EGL_DRAW);
  if (surface != EGL_NO_SURFACE && eglQuerySurface(display, surface, EGL_WIDTH, &w) &&
      eglQuerySurface(display, surface, EGL_HEIGHT, &h)) {
    *width = std::min(*width, int(w));
    *height = std::min(*height, int(h));
  }
}

}  // namespace

bool GLDevice::WantsWindowBackBuffer() const {
  // A window that stores alpha anyway would give destination alpha other
  // than 1, and a full-screen format with alpha keeps an alpha that the
  // window cannot: the back buffer is then offscreen. Full screen without
  // alpha on a desktop of the back buffer's size draws into the window as
  // windowed does (an offscreen back buffer would cost a copy every frame,
  // and the first copy compiles a program of its own in a software driver).
  if (!m_window || (m_params.fullscreen && HasAlpha(m_params.format)) || m_params.depth || m_params.keepBackBuffer ||
      m_impl->windowAlpha)
    return false;
  int dw = 0, dh = 0;
  WindowSurfaceSize(m_window, &dw, &dh);
  return dw == m_impl->back.width && dh == m_impl->back.height;
}

bool GLDevice::UseWindowAsBackBuffer(bool window) {
  Impl& d = *m_impl;
  d.direct = window;
  d.captureValid = false;
  d.writtenSinceSwap = false;
  if (window) {
    Impl::FreeStorage(d.back);
    d.back.alpha = false;
    return true;
  }
  Impl::FreeStorage(d.capture);
  d.capturePresents = 0;
  const bool ok = Impl::MakeStorage(d.back, m_params.depth);
  glEnable(GL_SCISSOR_TEST);
  glDepthMask(d.depthWrite ? GL_TRUE : GL_FALSE);
  return ok;
}

void GLDevice::BeforeWindowWrite(bool fullClear) {
  Impl& d = *m_impl;
  if (d.writtenSinceSwap) return;
  d.writtenSinceSwap = true;
  if (fullClear || d.preserved) return;
  // The frame builds on the last picture, which the swap left undefined:
  // put the copy back, and keep one at the next present too.
  if (d.captureValid) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, d.capture.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glBlitFramebuffer(0, 0, d.back.width, d.back.height, 0, 0, d.back.width, d.back.height,
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glEnable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  d.capturePresents = std::max(d.capturePresents, 1);
}

void GLDevice::PaintWindowBlack() {
  if (!m_context) return;
  SDL_GL_MakeCurrent(m_window, m_context);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  SDL_GL_SwapWindow(m_window);
  if (m_created) {
    Impl& d = *m_impl;
    d.writtenSinceSwap = false;
    d.captureValid = false;
    uint32_t target = m_currentTarget;
    int vp[4] = {d.viewport[0], d.viewport[1], d.viewport[2], d.viewport[3]};
    SetRenderTarget(target);
    SetViewport(vp[0], vp[1], vp[2], vp[3]);
  }
}

void GLDevice::Clear(uint32_t argb, bool clearDepth) {
  if (!m_created) return;
  if (m_impl->bottomUp) {
    const int* vp = m_impl->viewport;
    BeforeWindowWrite(vp[0] <= 0 && vp[1] <= 0 && vp[0] + vp[2] >= m_impl->back.width &&
                      vp[1] + vp[3] >= m_impl->back.height);
  }
  glClearColor(float((argb >> 16) & 0xFF) / 255.0f, float((argb >> 8) & 0xFF) / 255.0f,
               float(argb & 0xFF) / 255.0f, float(argb >> 24) / 255.0f);
  GLbitfield mask = GL_COLOR_BUFFER_BIT;
  if (clearDepth) {
    const Impl::Target* t = &m_impl->back;
    auto it = m_impl->targets.find(m_currentTarget);
    if (m_currentTarget && it != m_impl->targets.end()) t = &it->second;
    if (t->depth) {
      glClearDepth(1.0);
      GLboolean depthMask;
      glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
      glDepthMask(GL_TRUE);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      glDepthMask(depthMask);
      return;
    }
  }
  glClear(mask);
}

std::vector<uint32_t> GLDevice::ReadPixels(int x, int y, int width, int height, uint32_t target) {
  std::vector<uint32_t> out;
  if (!m_created) return out;
  const Impl::Target* t = &m_impl->back;
  if (target) {
    auto it = m_impl->targets.find(target);
    if (it == m_impl->targets.end()) return out;
    t = &it->second;
  }
  if (x < 0 || y < 0 || width <= 0 || height <= 0 || x + width > t->width || y + height > t->height)
    return out;
  out.resize(size_t(width) * size_t(height));
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  Impl& d = *m_impl;
  if (d.discarding) ++g_readsWhileDiscarding;
  if (!target && d.direct) {
    // The window, or the copy of it kept at the last present. Its rows run
    // bottom-up: read the band and turn it over.
    GLuint from = 0;
    if (!d.writtenSinceSwap && d.captureValid)
      from = d.capture.fbo;
    else if (!d.writtenSinceSwap && !d.preserved)
      d.capturePresents = kCaptureAfterRead;  // undefined now; later reads will work
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
    glReadPixels(x, t->height - y - height, width, height, GL_BGRA, GL_UNSIGNED_BYTE, out.data());
    for (int row = 0; row < height / 2; ++row)
      std::swap_ranges(out.begin() + ptrdiff_t(row) * width, out.begin() + ptrdiff_t(row + 1) * width,
                       out.begin() + ptrdiff_t(height - 1 - row) * width);
  } else {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, t->fbo);
    // Rows come out from GL's y = 0 upwards, which is the top row first here.
    glReadPixels(x, y, width, height, GL_BGRA, GL_UNSIGNED_BYTE, out.data());
  }
  SetRenderTarget(m_currentTarget);
  return out;
}

// ---- Render targets ----

uint32_t GLDevice::CreateTarget(int width, int height, bool depth) {
  if (!m_created || !TakesTexture(width, height)) return 0;
  Impl::Target t;
  t.width = width;
  t.height = height;
  const bool made = Impl::MakeStorage(t, depth);
  // Making the storage changed bindings and states that drawing relies on
  // (a scene may be half drawn): put them back.
  Impl& d = *m_impl;
  glBindTexture(GL_TEXTURE_2D, d.textures[0]);
  glDepthMask(d.depthWrite ? GL_TRUE : GL_FALSE);
  glEnable(GL_SCISSOR_TEST);
  if (!made) {
    Impl::FreeStorage(t);
    SetRenderTarget(m_currentTarget);
    return 0;
  }
  uint32_t id = d.nextTarget++;
  d.targets[id] = t;
  SetRenderTarget(m_currentTarget);
  return id;
}

void GLDevice::FreeTarget(uint32_t target) {
  auto it = m_impl->targets.find(target);
  if (it == m_impl->targets.end()) return;
  if (m_currentTarget == target) SetRenderTarget(0);
  for (GLuint& bound : m_impl->textures)
    if (bound == it->second.texture) bound = 0;
  Impl::FreeStorage(it->second);
  m_impl->targets.erase(it);
}

uint32_t GLDevice::TargetTexture(uint32_t target) const {
  auto it = m_impl->targets.find(target);
  return it == m_impl->targets.end() ? 0 : it->second.texture;
}

bool GLDevice::TargetHasDepth(uint32_t target) const {
  if (!target) return m_impl->back.depth != 0;
  auto it = m_impl->targets.find(target);
  return it != m_impl->targets.end() && it->second.depth != 0;
}

bool GLDevice::SetRenderTarget(uint32_t target) {
  if (!m_created) return false;
  const Impl::Target* t = &m_impl->back;
  if (target) {
    auto it = m_impl->targets.find(target);
    if (it == m_impl->targets.end()) return false;
    t = &it->second;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, t->fbo);
  Impl& d = *m_impl;
  const bool bottomUp = d.direct && !target;
  if (bottomUp != d.bottomUp) {
    d.bottomUp = bottomUp;
    d.transformDirty = true;
    ++d.transformVersion;
  }
  if (target != m_currentTarget) {
    m_currentTarget = target;
    SetViewport(0, 0, t->width, t->height);
  } else if (bottomUp) {
    ApplyViewport();
  }
  return true;
}

// ---- Textures ----

namespace {

bool AllWhite(const uint32_t* argb, size_t count) {
  for (size_t i = 0; i < count; ++i)
    if ((argb[i] & 0x00FFFFFFu) != 0x00FFFFFFu) return false;
  return true;
}

// The alpha bytes of ARGB texels.
std::vector<uint8_t> AlphaOf(const uint32_t* argb, size_t count) {
  std::vector<uint8_t> alpha(count);
  for (size_t i = 0; i < count; ++i) alpha[i] = uint8_t(argb[i] >> 24);
  return alpha;
}

// Sampling the bound single-channel texture gives (1, 1, 1, its value);
// identity swizzle for any other.
void SetAlphaOnlySwizzle(bool alphaOnly) {
  const GLint white[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
  const GLint identity[4] = {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA};
  glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, alphaOnly ? white : identity);
}

// Stores the bound single-channel texture again in colour: white texels
// with its values as alpha.
void StoreBoundAlphaInColour() {
  GLint w = 0, h = 0;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
  std::vector<uint8_t> alpha(size_t(w) * size_t(h));
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RED, GL_UNSIGNED_BYTE, alpha.data());
  std::vector<uint32_t> texels(alpha.size());
  for (size_t i = 0; i < alpha.size(); ++i) texels[i] = uint32_t(alpha[i]) << 24 | 0x00FFFFFFu;
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexImage2D(GL_TEXTURE_2D, 0, kColorFormat, w, h, 0, GL_BGRA, GL_UNSIGNED_BYTE, texels.data());
  SetAlphaOnlySwizzle(false);
}

// Stores the bound texture, which keeps only its top-left stored part, at
// its whole size: the part read back, the rest transparent black.
void StoreBoundWhole(int width, int height, int storedWidth, int storedHeight) {
  std::vector<uint32_t> stored(size_t(storedWidth) * size_t(storedHeight));
  std::vector<uint32_t> whole(size_t(width) * size_t(height), 0u);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, stored.data());
  for (int row = 0; row < storedHeight; ++row)
    std::memcpy(&whole[size_t(row) * size_t(width)], &stored[size_t(row) * size_t(storedWidth)],
                size_t(storedWidth) * sizeof(uint32_t));
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexImage2D(GL_TEXTURE_2D, 0, kColorFormat, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, whole.data());
}

}  // namespace

void GLDevice::LimitTextureSide(int side) {
  if (side > 0 && side < m_maxTextureSide) m_maxTextureSide = side;
}

bool GLDevice::TakesTexture(int width, int height) const {
  return m_created && width > 0 && height > 0 && width <= m_maxTextureSide && height <= m_maxTextureSide;
}

uint32_t GLDevice::CreateTexture(int width, int height, const uint32_t* argb, int storedWidth, int storedHeight) {
  if (!TakesTexture(width, height) || storedWidth < 0 || storedHeight < 0 || storedWidth > width ||
      storedHeight > height)
    return 0;
  if (storedWidth == 0) storedWidth = width;
  if (storedHeight == 0) storedHeight = height;
  GLuint tex = 0;
  glGenTextures(1, &tex);
  glBindTexture(GL_TEXTURE_2D, tex);
  // GL leaves a texture made without data undefined; the zero texels are
  // only made when the caller brings none.
  std::vector<uint32_t> zero;
  if (!argb) {
    zero.assign(size_t(storedWidth) * size_t(storedHeight), 0u);
    argb = zero.data();
  }
  // A white picture kept whole is kept as its alpha. (One kept in part
  // stays in colour: beyond its kept part it must read as transparent
  // black, and a single channel can only give transparent white there.)
  const bool whole = storedWidth == width && storedHeight == height;
  const size_t count = size_t(storedWidth) * size_t(storedHeight);
  const bool alphaOnly = whole && zero.empty() && AllWhite(argb, count);
  if (alphaOnly) {
    const std::vector<uint8_t> alpha = AlphaOf(argb, count);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, alpha.data());
    SetAlphaOnlySwizzle(true);
  } else {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, kColorFormat, storedWidth, storedHeight, 0, GL_BGRA, GL_UNSIGNED_BYTE, argb);
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  glBindTexture(GL_TEXTURE_2D, m_impl->textures[0]);
  if (glGetError() != GL_NO_ERROR) {
    glDeleteTextures(1, &tex);
    return 0;
  }
  if (!whole) m_impl->partial[tex] = {width, height, storedWidth, storedHeight};
  if (alphaOnly) m_impl->alphaOnly.insert(tex);
  return tex;
}

void GLDevice::UploadTexture(uint32_t texture, int x, int y, int width, int height, const uint32_t* argb) {
  if (!m_created || !texture || !argb || width <= 0 || height <= 0) return;
  Impl& d = *m_impl;
  if (d.alphaOnly.count(texture)) {
    glBindTexture(GL_TEXTURE_2D, texture);
    if (AllWhite(argb, size_t(width) * size_t(height))) {
      const std::vector<uint8_t> alpha = AlphaOf(argb, size_t(width) * size_t(height));
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_RED, GL_UNSIGNED_BYTE, alpha.data());
      glBindTexture(GL_TEXTURE_2D, d.textures[0]);
      return;
    }
    // Colour arrives: from now on the texture is kept in colour.
    StoreBoundAlphaInColour();
    d.alphaOnly.erase(texture);
  }
  int rowLength = 0, skipX = 0, skipY = 0;
  auto part = d.partial.find(texture);
  if (part != d.partial.end()) {
    const Impl::Partial kept = part->second;
    // Texels of the rectangle beyond the kept part: nothing to do while
    // they stay transparent black, as the part not kept reads.
    bool outsideWritten = false;
    for (int row = 0; row < height && !outsideWritten; ++row) {
      const uint32_t* line = argb + size_t(row) * size_t(width);
      const int from = y + row >= kept.storedHeight ? 0 : std::max(0, kept.storedWidth - x);
      for (int column = from; column < width; ++column)
        if (line[column] != 0) {
          outsideWritten = true;
          break;
        }
    }
    if (outsideWritten) {
      // From now on the texture is kept whole.
      glBindTexture(GL_TEXTURE_2D, texture);
      StoreBoundWhole(kept.width, kept.height, kept.storedWidth, kept.storedHeight);
      d.partial.erase(part);
      for (int stage = 0; stage < 2; ++stage)
        if (d.textures[stage] == texture) d.NoteBoundTexture(stage);
    } else {
      // Only the rectangle's share of the kept part goes up.
      skipX = x < 0 ? -x : 0;
      skipY = y < 0 ? -y : 0;
      const int right = std::min(x + width, kept.storedWidth), bottom = std::min(y + height, kept.storedHeight);
      rowLength = width;
      x += skipX;
      y += skipY;
      width = right - x;
      height = bottom - y;
      if (width <= 0 || height <= 0) return;
    }
  }
  glBindTexture(GL_TEXTURE_2D, texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, rowLength);
  glPixelStorei(GL_UNPACK_SKIP_PIXELS, skipX);
  glPixelStorei(GL_UNPACK_SKIP_ROWS, skipY);
  glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_BGRA, GL_UNSIGNED_BYTE, argb);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
  glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
  glBindTexture(GL_TEXTURE_2D, d.textures[0]);
}

void GLDevice::FreeTexture(uint32_t texture) {
  if (!m_created || !texture) return;
  for (int stage = 0; stage < 2; ++stage)
    if (m_impl->textures[stage] == texture) SetTexture(stage, 0);
  m_impl->partial.erase(texture);
  m_impl->alphaOnly.erase(texture);
  GLuint tex = texture;
  glDeleteTextures(1, &tex);
}

// ---- States ----

void GLDevice::SetTexture(int stage, uint32_t texture) {
  if (!m_created || stage < 0 || stage > 1) return;
  Impl& d = *m_impl;
  if ((d.textures[stage] != 0) != (texture != 0)) d.programDirty = true;
  d.textures[stage] = texture;
  glActiveTexture(GLenum(GL_TEXTURE0 + stage));
  glBindTexture(GL_TEXTURE_2D, texture);
  glActiveTexture(GL_TEXTURE0);
  d.NoteBoundTexture(stage);
}

void GLDevice::SetStage0Op(StageOp op) {
  if (!m_created || m_impl->stage0Add == (op == kStageAdd)) return;
  m_impl->stage0Add = op == kStageAdd;
  m_impl->programDirty = true;
}

void GLDevice::SetStage0Filter(bool linear) {
  if (!m_created) return;
  // A texture kept in part samples points in its own shader variant.
  if (m_impl->stage0Linear != linear && m_impl->KeptInPart(0)) m_impl->programDirty = true;
  m_impl->stage0Linear = linear;
  const GLint f = linear ? GL_LINEAR : GL_NEAREST;
  glSamplerParameteri(m_impl->sampler0, GL_TEXTURE_MIN_FILTER, f);
  glSamplerParameteri(m_impl->sampler0, GL_TEXTURE_MAG_FILTER, f);
}

void GLDevice::SetStage0Clamp(bool clamp) {
  if (!m_created) return;
  Impl& d = *m_impl;
  // A texture kept in part repeats in its own shader variant.
  if (d.stage0Clamp != clamp && d.KeptInPart(0)) d.programDirty = true;
  d.stage0Clamp = clamp;
  d.ApplyWrap(0);
}

void GLDevice::SetStage1Transform(const float m3x3[9]) {
  if (!m_created) return;
  std::memcpy(m_impl->tex1Matrix, m3x3, sizeof m_impl->tex1Matrix);
  ++m_impl->tex1Version;
}

void GLDevice::SetBlend(BlendFactor src, BlendFactor dst) {
  if (!m_created) return;
  Impl& d = *m_impl;
  if (src != d.blendSrc || dst != d.blendDst) d.programDirty = true;
  d.blendSrc = src;
  d.blendDst = dst;
  glBlendFunc(GlFactor(src), GlFactor(dst));
}

void GLDevice::SetDepthWrite(bool on) {
  if (!m_created) return;
  if (m_impl->depthWrite != on) m_impl->programDirty = true;
  m_impl->depthWrite = on;
  glDepthMask(on ? GL_TRUE : GL_FALSE);
}

void GLDevice::SetDepthTest(bool on) {
  if (!m_created) return;
  if (m_impl->depthTest != on) m_impl->programDirty = true;
  m_impl->depthTest = on;
  if (on)
    glEnable(GL_DEPTH_TEST);
  else
    glDisable(GL_DEPTH_TEST);
}

void GLDevice::SetViewport(int x, int y, int width, int height) {
  if (!m_created) return;
  int* vp = m_impl->viewport;
  vp[0] = x;
  vp[1] = y;
  vp[2] = std::max(width, 0);
  vp[3] = std::max(height, 0);
  ApplyViewport();
}

void GLDevice::ApplyViewport() {
  const Impl& d = *m_impl;
  const int* vp = d.viewport;
  // Offscreen framebuffers keep our top row at GL's y = 0; the window's
  // rows run bottom-up.
  int y = vp[1];
  if (d.bottomUp) {
    const int64_t up = int64_t(d.back.height) - vp[1] - vp[3];
    y = int(std::max<int64_t>(std::min<int64_t>(up, INT32_MAX), INT32_MIN));
  }
  glViewport(vp[0], y, vp[2], vp[3]);
  glScissor(vp[0], y, vp[2], vp[3]);
}

void GLDevice::SetView(const float m4x4[16]) {
  if (!m_created) return;
  std::memcpy(m_impl->view, m4x4, sizeof m_impl->view);
  m_impl->transformDirty = true;
  ++m_impl->transformVersion;
}

void GLDevice::SetProjection(const float m4x4[16]) {
  if (!m_created) return;
  std::memcpy(m_impl->proj, m4x4, sizeof m_impl->proj);
  m_impl->transformDirty = true;
  ++m_impl->transformVersion;
}

// ---- Drawing ----

DeviceVertex* GLDevice::LockVertices() {
  if (!m_created) return nullptr;
  Impl& d = *m_impl;
  if (d.streamLocked) return d.streamLocked;
  if (d.failVertexLocks) return nullptr;
  bool orphan = false;
  if (d.streamOffset + kMaxVertices > d.ringVertices) {
    // Too little room before the end of the storage: the ring wraps.
    d.streamHead += uint64_t(d.ringVertices - d.streamOffset);
    d.streamOffset = 0;
    orphan = true;
  }
  if (d.streamBase && d.passedPosition < d.NeededForLock()) {
    // The room was drawn from in an earlier round: fences that have passed
    // by now may show that it is free; else a ring twice the size instead
    // of a wait, while it may still grow.
    d.PollFences();
    if (d.passedPosition < d.NeededForLock() && d.ringVertices < kStreamSegments * kMaxVertices)
      d.MakeStreamBuffer(d.GrownSegments());
  }
  if (d.streamBase) {
    const uint64_t needed = d.NeededForLock();
    if (d.passedPosition < needed) {
      // The room's earlier draws must be done: the first fence set after
      // them must have passed (fences older than that cover nothing still
      // needed). Without such a fence, one is set now.
      while (!d.fences.empty() && d.fences.front().position < needed) {
        glDeleteSync(d.fences.front().sync);
        d.fences.pop_front();
      }
      if (d.fences.empty())
        d.fences.push_back({glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0), d.streamHead, false});
  ++m_fencesSet;
      Impl::Fence& fence = d.fences.front();
      while (!fence.passed &&
             glClientWaitSync(fence.sync, GL_SYNC_FLUSH_COMMANDS_BIT, 1000000000) == GL_TIMEOUT_EXPIRED) {
      }
      fence.passed = true;
      d.passedPosition = std::max(d.passedPosition, fence.position);
    }
    d.streamLocked = d.streamBase + d.streamOffset;
    return d.streamLocked;
  }
  glBindBuffer(GL_ARRAY_BUFFER, d.vbo);
  GLbitfield access = GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_UNSYNCHRONIZED_BIT;
  if (orphan) {
    // A new round of the ring: new storage; draws in flight keep the old one.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(d.ringVertices) * GLsizeiptr(sizeof(DeviceVertex)), nullptr,
                 GL_STREAM_DRAW);
  }
  void* p = glMapBufferRange(GL_ARRAY_BUFFER, GLintptr(d.streamOffset) * GLintptr(sizeof(DeviceVertex)),
                             GLsizeiptr(kMaxVertices) * GLsizeiptr(sizeof(DeviceVertex)), access);
  d.streamLocked = static_cast<DeviceVertex*>(p);
  return d.streamLocked;
}

void GLDevice::UnlockVertices() {
  Impl& d = *m_impl;
  if (!m_created || !d.streamLocked) return;
  if (!d.streamBase) {
    glBindBuffer(GL_ARRAY_BUFFER, d.vbo);
    glUnmapBuffer(GL_ARRAY_BUFFER);
  }
  d.streamLocked = nullptr;
  d.streamFilled = true;
}

// The vertices drawn are used up; the next lock starts behind them.
void GLDevice::StreamDrawn(int vertices, bool drawn) {
  Impl& d = *m_impl;
  d.streamFilled = false;
  if (!drawn) return;
  d.streamHead += uint64_t(vertices);
  d.streamOffset += vertices;
  ++m_drawCalls;
  d.verticesSinceFlush += vertices;
  const bool first = !d.drawnSincePresent;
  d.drawnSincePresent = true;
  if (d.earlyFlush && (first || d.verticesSinceFlush >= kFlushVertices)) {
    glFlush();
    d.verticesSinceFlush = 0;
  }
}

void GLDevice::DrawLockedQuads(int quadCount) {
  Impl& d = *m_impl;
  if (!m_created || d.streamLocked || !d.streamFilled || quadCount <= 0) return;
  quadCount = std::min(quadCount, kMaxVertices / 4);
  if (d.bottomUp) BeforeWindowWrite(false);
  const bool drawn = d.PrepareDraw();
  if (drawn)
    glDrawElementsBaseVertex(GL_TRIANGLES, quadCount * 6, GL_UNSIGNED_SHORT, nullptr, d.streamOffset);
  StreamDrawn(quadCount * 4, drawn);
}

void GLDevice::DrawLockedTriangles(int triangleCount) {
  Impl& d = *m_impl;
  if (!m_created || d.streamLocked || !d.streamFilled || triangleCount <= 0) return;
  triangleCount = std::min(triangleCount, kMaxVertices / 3);
  if (d.bottomUp) BeforeWindowWrite(false);
  const bool drawn = d.PrepareDraw();
  if (drawn) glDrawArrays(GL_TRIANGLES, d.streamOffset, triangleCount * 3);
  StreamDrawn(triangleCount * 3, drawn);
}

void GLDevice::DrawLockedLines(int lineCount) {
  Impl& d = *m_impl;
  if (!m_created || d.streamLocked || !d.streamFilled || lineCount <= 0) return;
  lineCount = std::min(lineCount, kMaxVertices / 2);
  if (d.bottomUp) BeforeWindowWrite(false);
  const bool drawn = d.PrepareDraw();
  if (drawn) glDrawArrays(GL_LINES, d.streamOffset, lineCount * 2);
  StreamDrawn(lineCount * 2, drawn);
}

namespace {
// Copies client vertices into a fresh lock of the streaming buffer.
bool CopyIntoStream(GLDevice& device, const DeviceVertex* vertices, int count) {
  DeviceVertex* dst = device.LockVertices();
  if (!dst) return false;
  std::memcpy(dst, vertices, size_t(count) * sizeof(DeviceVertex));
  device.UnlockVertices();
  return true;
}
}  // namespace

void GLDevice::DrawQuads(const DeviceVertex* vertices, int quadCount) {
  if (!m_created || !vertices || quadCount <= 0 || m_impl->streamLocked) return;
  quadCount = std::min(quadCount, kMaxVertices / 4);
  if (CopyIntoStream(*this, vertices, quadCount * 4)) DrawLockedQuads(quadCount);
}

void GLDevice::DrawTriangles(const DeviceVertex* vertices, int triangleCount) {
  if (!m_created || !vertices || triangleCount <= 0 || m_impl->streamLocked) return;
  triangleCount = std::min(triangleCount, kMaxVertices / 3);
  if (CopyIntoStream(*this, vertices, triangleCount * 3)) DrawLockedTriangles(triangleCount);
}

void GLDevice::DrawLines(const DeviceVertex* vertices, int lineCount) {
  if (!m_created || !vertices || lineCount <= 0 || m_impl->streamLocked) return;
  lineCount = std::min(lineCount, kMaxVertices / 2);
  if (CopyIntoStream(*this, vertices, lineCount * 2)) DrawLockedLines(lineCount);
}

}  // namespace plat
