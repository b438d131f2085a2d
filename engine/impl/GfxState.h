// Graphics state of the engine object: the vertex batch, the textures and
// render targets by handle, the current blend word and textures, and the
// view and projection matrices.
#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include "engine/kes.h"

// Vertices in one batch.
constexpr int kKesVertexBufferSize = 4000;

struct kesTextureRecord {
  uint32_t glTexture = 0;               // the device's texture name
  int width = 0, height = 0;            // size of the texture (level 0)
  int imageWidth = 0, imageHeight = 0;  // size of the image it was loaded from
  bool loaded = false;                  // made by Texture_Load (in the loaded list)
  std::vector<uint32_t> pixels;         // CPU copy, 32-bit ARGB, row 0 at the top
  bool locked = false;
  bool lockReadOnly = true;
  int lockLeft = 0, lockTop = 0, lockWidth = 0, lockHeight = 0;
  std::vector<uint32_t> lockBuffer;  // rectangle handed out by a partial lock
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
  uint32_t nextTexture = 1;
  std::map<HTARGET, kesTargetRecord> targets;
  std::vector<HTARGET> targetList;  // newest first
  uint32_t nextTarget = 1;
  HTARGET currentTarget = 0;  // 0 = the screen

  // The batch: the vertex array is non-null exactly while a scene is open.
  std::vector<kesVertex> vertexBuffer = std::vector<kesVertex>(kKesVertexBufferSize);
  kesVertex* vertArray = nullptr;
  int nPrim = 0;
  int curPrimType = KESPRIM_QUADS;
  int curBlendMode = -1;
  HTEXTURE curTexture = 0;
  HTEXTURE curTexture2 = 0;

  // Row-vector matrices, as the device takes them.
  float view[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  float proj[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};
