// Graphics state of the engine object: the vertex batch, the textures and
// render targets by handle, the current blend word and textures, and the
// view and projection matrices.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/kes.h"

// Vertices in one batch.
constexpr int kKesVertexBufferSize = 4000;
// What is uploaded after a frame is shown, of waiting pictures and of
// pictures decoded ahead: at least one picture, then more while both
// budgets last, texels (4 MB, a 1024 x 1024 picture) and time (the
// software driver clears each new texture's fresh pages, which costs far
// more on a busy machine).
constexpr size_t kTexelsAheadPerFrame = size_t(1024) * 1024;
constexpr int kMicrosecondsAheadPerFrame = 4000;

// The pace of those uploads. The time is read from the platform's counter,
// so that under a controlled clock (a fixed frame time) only the texels
// count and a run uploads the same pictures in the same frames whatever
// the machine's load. Tests set other paces to reach the extremes a
// loaded or an idle machine gives: nothing ahead (each picture goes up at
// its first bind), one picture a frame, or everything at once.
struct kesUploadPace {
  size_t texels = kTexelsAheadPerFrame;
  int microseconds = kMicrosecondsAheadPerFrame;  // negative: no time limit
  int pictures = -1;                              // at most this many a frame; negative: no cap
};

struct kesTextureRecord {
  uint32_t glTexture = 0;               // the device's texture name
  int width = 0, height = 0;            // size of the texture (level 0), powers of two
  int imageWidth = 0, imageHeight = 0;  // size of the image it was loaded from
  bool loaded = false;                  // made by Texture_Load (in the loaded list)
  bool lockable = true;                 // A8R8G8B8 or X8R8G8B8 (DDS files keep their own format)
  HTARGET target = 0;                   // the render target that owns the texture, 0 = none
  // The texels on the CPU, 32-bit ARGB, row 0 at the top, at the texture's
  // size. Kept only where nothing else can give them again: textures made
  // by Texture_Create, loaded from memory, or written through a lock. A
  // texture loaded from a file holds them only from a lock to its unlock
  // (the lock decodes the file again); a render target's texture from a
  // lock (read back from the device) to its unlock.
  std::vector<uint32_t> pixels;
  // The file a texture loaded from a file is decoded from again for a lock;
  // empty while the pixels above are the texture's only copy.
  std::string source;
  // What hit tests read of a texture loaded from a file: the alpha of its
  // image inside the smallest rectangle that holds every texel that is not
  // fully transparent (alphaLeft, alphaTop, alphaWidth x alphaHeight), one
  // byte a texel, alphaWidth bytes a row; everything outside it (the
  // padding too) is transparent. Empty with `opaqueImage` when every texel
  // of the image is opaque, and when none is visible.
  std::vector<uint8_t> alpha;
  int alphaLeft = 0, alphaTop = 0, alphaWidth = 0, alphaHeight = 0;
  bool opaqueImage = false;
  bool locked = false;
  bool lockReadOnly = true;
  int lockLeft = 0, lockTop = 0, lockWidth = 0, lockHeight = 0;
  // A picture loaded from a file waits here for its device texture (while
  // glTexture is 0): imageWidth x imageHeight texels, the top-left part of
  // the texture. It goes up at its first bind for drawing at the latest.
  std::vector<uint32_t> waiting;
};

// A device texture made ahead from a picture decoded ahead, for the
// Texture_Load of its file: its record but the source, and what it holds
// of the prefetch's budget.
struct kesTextureAhead {
  kesTextureRecord rec;
  size_t cost = 0;
};

struct kesTargetRecord {
  int width = 0, height = 0;  // real size of the target texture
  HTEXTURE texture = 0;       // the target's texture handle
  bool zbuffer = false;       // has a depth buffer
  uint32_t deviceTarget = 0;  // the device's render-target id
};

struct kesGfxState {
  // Handle tables (0 = none).
  std::map<HTEXTURE, kesTextureRecord> textures;
  std::vector<HTEXTURE> loadedTextures;  // made by Texture_Load, newest first
  std::vector<HTEXTURE> waitingTextures;  // loaded, not yet on the device, oldest first
  std::map<std::string, kesTextureAhead> madeAhead;  // by the file's path
  uint32_t nextTexture = 1;
  kesUploadPace uploadPace;
  std::map<HTARGET, kesTargetRecord> targets;
  std::vector<HTARGET> targetList;  // newest first
  uint32_t nextTarget = 1;
  HTARGET currentTarget = 0;  // 0 = the screen

  // The batch: the vertex array points into the device's locked vertex
  // buffer exactly while a scene is open.
  kesVertex* vertArray = nullptr;
  int nPrim = 0;
  int curPrimType = KESPRIM_QUADS;
  int curBlendMode = -1;
  HTEXTURE curTexture = 0;
  HTEXTURE curTexture2 = 0;
  int curTextureWidth = 0, curTextureHeight = 0;    // real sizes of the two
  int curTexture2Width = 0, curTexture2Height = 0;  // current textures

  // Device states as last applied (blend factors are plat::BlendFactor).
  int srcFactor = 4, dstFactor = 5;  // source alpha, inverse source alpha
  bool stage0Add = false;
  bool depthWrite = false;
  // Stage 1 texture transform (3x3, row vectors), sent when the batch is drawn.
  float stage1Matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  bool stage1MatrixDirty = false;

  // Row-vector matrices, as the device takes them.
  float view[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  float proj[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};
