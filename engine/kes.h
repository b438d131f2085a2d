// The engine interface. Every part of the program reaches the engine through
// the abstract class KES, obtained with kesCreate(KES_VERSION) and released
// with Release(). Handles of textures, render targets and sounds are 32-bit
// ids (0 = none); colours are 32-bit ARGB values.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/Handles.h"

#define KES_VERSION 0x180

typedef uint32_t HTEXTURE;
typedef uint32_t HTARGET;
typedef uint32_t HEFFECT;
typedef uint32_t HMUSIC;
typedef uint32_t HSTREAM;
typedef uint32_t HCHANNEL;

// The engine window (and the optional parent window).
typedef plat::WindowHandle kesHWND;

// Callbacks take no argument and answer a bool (frame: true ends the loop;
// exit: false refuses the close request; mode changing: false keeps the mode).
typedef bool (*kesCallback)();

// Blend word: bit 1 colour add / multiply, bit 2 alpha blend / add, bit 4
// depth write; bit 8 selects explicit factors from the bits further up.
enum {
  BLEND_COLORMUL = 0,
  BLEND_COLORADD = 1,
  BLEND_ALPHAADD = 0,
  BLEND_ALPHABLEND = 2,
  BLEND_NOZWRITE = 0,
  BLEND_ZWRITE = 4,
  BLEND_EXPLICIT = 8,
  BLEND_DEFAULT = BLEND_COLORMUL | BLEND_ALPHABLEND | BLEND_NOZWRITE,
  BLEND_DEFAULT_Z = BLEND_COLORMUL | BLEND_ALPHABLEND | BLEND_ZWRITE,

  // Explicit source factors (the first set bit in this order wins; none: source alpha).
  BLEND_SRC_ZERO = 0x10,
  BLEND_SRC_ONE = 0x20,
  BLEND_SRC_SRCCOLOR = 0x40,
  BLEND_SRC_INVSRCCOLOR = 0x80,
  BLEND_SRC_INVSRCALPHA = 0x200,
  BLEND_SRC_DESTALPHA = 0x400,
  BLEND_SRC_INVDESTALPHA = 0x800,
  BLEND_SRC_DESTCOLOR = 0x1000,
  BLEND_SRC_INVDESTCOLOR = 0x2000,
  // Explicit destination factors (none: inverse source alpha).
  BLEND_DST_ZERO = 0x4000,
  BLEND_DST_ONE = 0x8000,
  BLEND_DST_SRCCOLOR = 0x10000,
  BLEND_DST_INVSRCCOLOR = 0x20000,
  BLEND_DST_SRCALPHA = 0x40000,
  BLEND_DST_DESTALPHA = 0x100000,
  BLEND_DST_INVDESTALPHA = 0x200000,
  BLEND_DST_DESTCOLOR = 0x400000,
  BLEND_DST_INVDESTCOLOR = 0x800000,
};

// Primitive kinds of Gfx_StartBatch (vertices per primitive).
enum { KESPRIM_LINES = 2, KESPRIM_TRIPLES = 3, KESPRIM_QUADS = 4 };

// The engine states, one enumeration per kind. Each is int-based, so that
// any number a caller passes is a value of its type and an unknown state is
// refused rather than undefined.
enum kesBoolState : int {
  KES_WINDOWED = 1,
  KES_ZBUFFER = 2,
  KES_TEXTUREFILTER = 3,
  KES_USESOUND = 4,
  KES_DONTSUSPEND = 5,
  KES_HIDEMOUSE = 6,
  KES_TEXTURECLAMP = 51,
  KES_ADAPTIVEFPS = 52,
};

enum kesFuncState : int {
  KES_FRAMEFUNC = 8,
  KES_RENDERFUNC = 9,
  KES_FOCUSLOSTFUNC = 10,
  KES_FOCUSGAINFUNC = 11,
  KES_GFXRESTOREFUNC = 12,
  KES_EXITFUNC = 13,
  KES_MODECHANGEDFUNC = 14,
  KES_MODECHANGINGFUNC = 53,
};

enum kesHwndState : int {
  KES_HWND = 15,
  KES_HWNDPARENT = 16,
};

enum kesIntState : int {
  KES_SCREENWIDTH = 17,
  KES_SCREENHEIGHT = 18,
  KES_SCREENBPP = 19,
  KES_SAMPLERATE = 20,
  KES_FXVOLUME = 21,
  KES_MUSVOLUME = 22,
  KES_STREAMVOLUME = 23,
  KES_FPS = 24,
  KES_POWERSTATUS = 25,
};

enum kesStringState : int {
  KES_ICON = 26,
  KES_TITLE = 27,
  KES_INIFILE = 28,
  KES_LOGFILE = 29,
};

// KES_FPS value for presentation synchronised with the display.
enum { KESFPS_VSYNC = -1 };
// KES_POWERSTATUS values besides a battery percentage.
enum { KESPWR_AC = -1, KESPWR_UNSUPPORTED = -2 };

// One vertex: position (screen pixels, depth 0..1), colour, the texture
// coordinates of stage 0 and of stage 1. 32 bytes.
struct kesVertex {
  float x, y, z;
  uint32_t col;
  float tx, ty;
  float tx2, ty2;
};

struct kesTriple {
  kesVertex v[3];
  HTEXTURE tex;
  int blend;
};

// Vertices: 0 top left, 1 top right, 2 bottom right, 3 bottom left.
struct kesQuad {
  kesVertex v[4];
  HTEXTURE tex;
  int blend;
  HTEXTURE tex2;             // second texture (stage 1), 0 = none
  float offset2x, offset2y;  // offset of the second texture
  float scale2x, scale2y;    // scale of the second texture
  kesQuad() : v(), tex(0), blend(0), tex2(0), offset2x(0), offset2y(0), scale2x(1.0f), scale2y(1.0f) {}
};

// Input event types.
enum {
  INPUT_KEYDOWN = 1,
  INPUT_KEYUP = 2,
  INPUT_MBUTTONDOWN = 3,
  INPUT_MBUTTONUP = 4,
  INPUT_MOUSEMOVE = 5,
  INPUT_MOUSEWHEEL = 6,
};

// Input event flags.
enum {
  KESINP_SHIFT = 1,
  KESINP_CTRL = 2,
  KESINP_ALT = 4,
  KESINP_CAPSLOCK = 8,
  KESINP_SCROLLLOCK = 16,
  KESINP_NUMLOCK = 32,
  KESINP_REPEAT = 64,
};

struct kesInputEvent {
  int type;    // INPUT_*
  int key;     // virtual-key code (buttons 1, 2, 4; 0 for move and wheel,
               // and for a key-down that is a character typed as text alone)
  int flags;   // KESINP_*
  int chr;     // character code of a key event, 0 when none
  int wheel;   // wheel steps, positive away from the user
  float x, y;  // mouse position in client pixels
};

// Virtual-key codes.
enum {
  KESK_LBUTTON = 0x01,
  KESK_RBUTTON = 0x02,
  KESK_MBUTTON = 0x04,
  KESK_BACKSPACE = 0x08,
  KESK_TAB = 0x09,
  KESK_ENTER = 0x0D,
  KESK_SHIFT = 0x10,
  KESK_CTRL = 0x11,
  KESK_ALT = 0x12,
  KESK_PAUSE = 0x13,
  KESK_CAPSLOCK = 0x14,
  KESK_ESCAPE = 0x1B,
  KESK_SPACE = 0x20,
  KESK_PGUP = 0x21,
  KESK_PGDN = 0x22,
  KESK_END = 0x23,
  KESK_HOME = 0x24,
  KESK_LEFT = 0x25,
  KESK_UP = 0x26,
  KESK_RIGHT = 0x27,
  KESK_DOWN = 0x28,
  KESK_INSERT = 0x2D,
  KESK_DELETE = 0x2E,
  KESK_0 = 0x30,
  KESK_1,
  KESK_2,
  KESK_3,
  KESK_4,
  KESK_5,
  KESK_6,
  KESK_7,
  KESK_8,
  KESK_9,
  KESK_A = 0x41,
  KESK_B,
  KESK_C,
  KESK_D,
  KESK_E,
  KESK_F,
  KESK_G,
  KESK_H,
  KESK_I,
  KESK_J,
  KESK_K,
  KESK_L,
  KESK_M,
  KESK_N,
  KESK_O,
  KESK_P,
  KESK_Q,
  KESK_R,
  KESK_S,
  KESK_T,
  KESK_U,
  KESK_V,
  KESK_W,
  KESK_X,
  KESK_Y,
  KESK_Z,
  KESK_LWIN = 0x5B,
  KESK_RWIN = 0x5C,
  KESK_APPS = 0x5D,
  KESK_NUMPAD0 = 0x60,
  KESK_NUMPAD1,
  KESK_NUMPAD2,
  KESK_NUMPAD3,
  KESK_NUMPAD4,
  KESK_NUMPAD5,
  KESK_NUMPAD6,
  KESK_NUMPAD7,
  KESK_NUMPAD8,
  KESK_NUMPAD9,
  KESK_MULTIPLY = 0x6A,
  KESK_ADD = 0x6B,
  KESK_SUBTRACT = 0x6D,
  KESK_DECIMAL = 0x6E,
  KESK_DIVIDE = 0x6F,
  KESK_F1 = 0x70,
  KESK_F2,
  KESK_F3,
  KESK_F4,
  KESK_F5,
  KESK_F6,
  KESK_F7,
  KESK_F8,
  KESK_F9,
  KESK_F10,
  KESK_F11,
  KESK_F12,
  KESK_NUMLOCK = 0x90,
  KESK_SCROLLLOCK = 0x91,
  KESK_SEMICOLON = 0xBA,
  KESK_EQUALS = 0xBB,
  KESK_COMMA = 0xBC,
  KESK_MINUS = 0xBD,
  KESK_PERIOD = 0xBE,
  KESK_SLASH = 0xBF,
  KESK_GRAVE = 0xC0,
  KESK_LBRACKET = 0xDB,
  KESK_BACKSLASH = 0xDC,
  KESK_RBRACKET = 0xDD,
  KESK_APOSTROPHE = 0xDE,
};

// The engine interface: 103 operations, in this order.
class KES {
 public:
  virtual void Release() = 0;

  virtual bool System_Initiate() = 0;
  virtual void System_Shutdown() = 0;
  virtual bool System_Start() = 0;
  virtual const char* System_GetErrorMessage() = 0;
  virtual void System_Log(const char* format, ...) __attribute__((format(printf, 2, 3))) = 0;
  virtual bool System_Launch(const char* url) = 0;
  virtual void System_Snapshot(const char* filename = nullptr) = 0;

  virtual void System_SetStateBool(kesBoolState state, bool value) = 0;
  virtual void System_SetStateFunc(kesFuncState state, kesCallback value) = 0;
  virtual void System_SetStateHwnd(kesHwndState state, kesHWND value) = 0;
  virtual void System_SetStateInt(kesIntState state, int value) = 0;
  virtual void System_SetStateString(kesStringState state, const char* value) = 0;
  virtual bool System_GetStateBool(kesBoolState state) = 0;
  virtual kesCallback System_GetStateFunc(kesFuncState state) = 0;
  virtual kesHWND System_GetStateHwnd(kesHwndState state) = 0;
  virtual int System_GetStateInt(kesIntState state) = 0;
  virtual const char* System_GetStateString(kesStringState state) = 0;

  virtual void* Resource_Load(const char* filename, uint32_t* size = nullptr) = 0;
  virtual void Resource_Free(void* res) = 0;
  virtual bool Resource_AttachPack(const char* filename, const char* password = nullptr) = 0;
  virtual void Resource_RemovePack(const char* filename) = 0;
  virtual void Resource_RemoveAllPacks() = 0;
  virtual char* Resource_MakePath(const char* filename = nullptr) = 0;
  virtual char* Resource_EnumFiles(const char* wildcard = nullptr) = 0;
  virtual char* Resource_EnumFolders(const char* wildcard = nullptr) = 0;

  virtual void Ini_SetInt(const char* section, const char* name, int value) = 0;
  virtual int Ini_GetInt(const char* section, const char* name, int def_val) = 0;
  virtual void Ini_SetFloat(const char* section, const char* name, float value) = 0;
  virtual float Ini_GetFloat(const char* section, const char* name, float def_val) = 0;
  virtual void Ini_SetString(const char* section, const char* name, const char* value) = 0;
  virtual char* Ini_GetString(const char* section, const char* name, const char* def_val) = 0;

  virtual void Random_Seed(int seed = 0) = 0;
  virtual int Random_Int(int min, int max) = 0;
  virtual float Random_Float(float min, float max) = 0;

  virtual float Timer_GetTime() = 0;
  virtual float Timer_GetDelta() = 0;
  virtual int Timer_GetFPS() = 0;

  virtual HEFFECT Effect_Load(const char* filename, uint32_t size = 0) = 0;
  virtual void Effect_Free(HEFFECT eff) = 0;
  virtual HCHANNEL Effect_Play(HEFFECT eff) = 0;
  virtual HCHANNEL Effect_PlayEx(HEFFECT eff, int volume = 100, int pan = 0, float pitch = 1.0f,
                                 bool loop = false) = 0;

  virtual HMUSIC Music_Load(const char* filename, uint32_t size = 0) = 0;
  virtual void Music_Free(HMUSIC mus) = 0;
  virtual HCHANNEL Music_Play(HMUSIC mus, bool loop, int volume = 100, int order = -1, int row = -1) = 0;
  virtual void Music_SetAmplification(HMUSIC music, int ampl) = 0;
  virtual int Music_GetAmplification(HMUSIC music) = 0;
  virtual int Music_GetLength(HMUSIC music) = 0;
  virtual void Music_SetPos(HMUSIC music, int order, int row) = 0;
  virtual bool Music_GetPos(HMUSIC music, int* order, int* row) = 0;
  virtual void Music_SetInstrVolume(HMUSIC music, int instr, int volume) = 0;
  virtual int Music_GetInstrVolume(HMUSIC music, int instr) = 0;
  virtual void Music_SetChannelVolume(HMUSIC music, int channel, int volume) = 0;
  virtual int Music_GetChannelVolume(HMUSIC music, int channel) = 0;

  virtual HSTREAM Stream_Load(const char* filename, uint32_t size = 0) = 0;
  virtual void Stream_Free(HSTREAM stream) = 0;
  virtual HCHANNEL Stream_Play(HSTREAM stream, bool loop, int volume = 100) = 0;

  virtual void Channel_SetPanning(HCHANNEL chn, int pan) = 0;
  virtual void Channel_SetVolume(HCHANNEL chn, int volume) = 0;
  virtual void Channel_SetPitch(HCHANNEL chn, float pitch) = 0;
  virtual void Channel_Pause(HCHANNEL chn) = 0;
  virtual void Channel_Resume(HCHANNEL chn) = 0;
  virtual void Channel_Stop(HCHANNEL chn) = 0;
  virtual void Channel_PauseAll() = 0;
  virtual void Channel_ResumeAll() = 0;
  virtual void Channel_StopAll() = 0;
  virtual bool Channel_IsPlaying(HCHANNEL chn) = 0;
  virtual float Channel_GetLength(HCHANNEL chn) = 0;
  virtual float Channel_GetPos(HCHANNEL chn) = 0;
  virtual void Channel_SetPos(HCHANNEL chn, float seconds) = 0;
  virtual void Channel_SlideTo(HCHANNEL channel, float time, int volume, int pan = -101,
                               float pitch = -1) = 0;
  virtual bool Channel_IsSliding(HCHANNEL channel) = 0;

  virtual void Input_GetMousePos(float* x, float* y) = 0;
  virtual void Input_SetMousePos(float x, float y) = 0;
  virtual int Input_GetMouseWheel() = 0;
  virtual bool Input_IsMouseOver() = 0;
  virtual bool Input_KeyDown(int key) = 0;
  virtual bool Input_KeyUp(int key) = 0;
  virtual bool Input_GetKeyState(int key) = 0;
  virtual const char* Input_GetKeyName(int key) = 0;
  virtual int Input_GetKey() = 0;
  virtual int Input_GetChar() = 0;
  virtual bool Input_GetEvent(kesInputEvent* event) = 0;

  virtual bool Gfx_BeginScene(HTARGET target = 0) = 0;
  virtual void Gfx_EndScene() = 0;
  virtual void Gfx_Clear(uint32_t color) = 0;
  virtual void Gfx_RenderLine(float x1, float y1, float x2, float y2, uint32_t color = 0xFFFFFFFF,
                              float z = 0.5f) = 0;
  virtual void Gfx_RenderTriple(const kesTriple* triple) = 0;
  virtual void Gfx_RenderQuad(const kesQuad* quad) = 0;
  virtual kesVertex* Gfx_StartBatch(int prim_type, HTEXTURE tex, HTEXTURE tex2, int blend, int* max_prim) = 0;
  virtual void Gfx_FinishBatch(int nprim) = 0;
  virtual void Gfx_SetClipping(int x = 0, int y = 0, int w = 0, int h = 0) = 0;
  virtual void Gfx_SetTransform(float x = 0, float y = 0, float dx = 0, float dy = 0, float rot = 0,
                                float hscale = 0, float vscale = 0) = 0;

  virtual HTARGET Target_Create(int width, int height, bool zbuffer) = 0;
  virtual void Target_Free(HTARGET target) = 0;
  virtual HTEXTURE Target_GetTexture(HTARGET target) = 0;

  virtual HTEXTURE Texture_Create(int width, int height) = 0;
  virtual HTEXTURE Texture_Load(const char* filename, uint32_t size = 0, bool bMipmap = false) = 0;
  virtual void Texture_Free(HTEXTURE tex) = 0;
  virtual int Texture_GetWidth(HTEXTURE tex, bool bOriginal = false) = 0;
  virtual int Texture_GetHeight(HTEXTURE tex, bool bOriginal = false) = 0;
  virtual uint32_t* Texture_Lock(HTEXTURE tex, bool bReadOnly = true, int left = 0, int top = 0,
                                 int width = 0, int height = 0) = 0;
  virtual void Texture_Unlock(HTEXTURE tex) = 0;

 protected:
  // Not virtual: the interface holds exactly its 103 operations; the engine
  // object deletes itself in Release().
  ~KES() = default;
};

// Creates the engine on first use (or takes another reference to it) when
// version is KES_VERSION; null for any other version.
KES* kesCreate(int version);

// The engine object has two operations beyond the interface; callers reach
// them here without the object's own header.

// The cursor the engine window shows while the game draws none (null: the
// system arrow). The engine object has this one operation beyond the
// interface; callers reach it here without the object's own header. Does
// nothing when kes is null.
void kesSetCursor(KES* kes, plat::CursorHandle cursor);

// The alpha (0 to 255) of the texel at (x, y) of a texture, row 0 at the
// top, as hit tests read it: without a lock and without a copy of the
// texture's colours. -1 when kes is null, the texture does not exist, its
// format cannot be locked or (x, y) lies outside it.
int kesTextureAlpha(KES* kes, HTEXTURE tex, int x, int y);

// The bytes of memory a texture keeps on the CPU beside the device's
// texture (a copy of its texels, the alpha kept for hit tests, a picture
// waiting to go up); 0 when kes is null or the texture does not exist.
size_t kesTextureCpuBytes(KES* kes, HTEXTURE tex);
