// Scenes, the vertex batch, blend words, clipping, the global transform and
// render targets.
//
// Every primitive goes into one batch held in the device's streaming vertex
// buffer; the batch is drawn with one call when the primitive kind, a
// texture, the second texture or the blend word changes, when it is full,
// or when the scene ends. Device states are set only when they change.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/ImageDecode.h"
#include "engine/KES_Impl.h"
#include "base/Profiler.h"
#include "platform/GLDevice.h"

static_assert(sizeof(kesVertex) == sizeof(plat::DeviceVertex) &&
                  offsetof(kesVertex, col) == offsetof(plat::DeviceVertex, color) &&
                  offsetof(kesVertex, tx) == offsetof(plat::DeviceVertex, tx) &&
                  offsetof(kesVertex, tx2) == offsetof(plat::DeviceVertex, tx2),
              "engine and device vertices share one layout");

namespace {

constexpr int kMaxLines = kKesVertexBufferSize / KESPRIM_LINES;
constexpr int kMaxTriples = kKesVertexBufferSize / KESPRIM_TRIPLES;
constexpr int kMaxQuads = kKesVertexBufferSize / KESPRIM_QUADS;

// ---- Row-vector 4x4 matrices (a point is multiplied from the left) ----

void Identity(float* m) {
  for (int i = 0; i < 16; ++i) m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

// out := a * b, that is: a applied first, then b.
void Multiply(const float* a, const float* b, float* out) {
  float r[16];
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      r[i * 4 + j] = a[i * 4 + 0] * b[0 * 4 + j] + a[i * 4 + 1] * b[1 * 4 + j] + a[i * 4 + 2] * b[2 * 4 + j] +
                     a[i * 4 + 3] * b[3 * 4 + j];
  std::memcpy(out, r, sizeof r);
}

void Scaling(float* m, float x, float y, float z) {
  Identity(m);
  m[0] = x;
  m[5] = y;
  m[10] = z;
}

void Translation(float* m, float x, float y, float z) {
  Identity(m);
  m[12] = x;
  m[13] = y;
  m[14] = z;
}

void RotationZ(float* m, float angle) {
  Identity(m);
  const float c = std::cos(angle), s = std::sin(angle);
  m[0] = c;
  m[1] = s;
  m[4] = -s;
  m[5] = c;
}

// Left-handed off-centre orthographic projection onto clip x, y in -1..1
// and depth 0..1.
void OrthoOffCenter(float* m, float l, float r, float b, float t, float zn, float zf) {
  Identity(m);
  m[0] = 2.0f / (r - l);
  m[5] = 2.0f / (t - b);
  m[10] = 1.0f / (zf - zn);
  m[12] = (l + r) / (l - r);
  m[13] = (t + b) / (b - t);
  m[14] = zn / (zn - zf);
}

// ---- Blend words ----

plat::BlendFactor SourceFactor(int blend) {
  static const struct {
    int bit;
    plat::BlendFactor factor;
  } table[] = {{BLEND_SRC_ZERO, plat::kBlendZero},
               {BLEND_SRC_ONE, plat::kBlendOne},
               {BLEND_SRC_SRCCOLOR, plat::kBlendSrcColor},
               {BLEND_SRC_INVSRCCOLOR, plat::kBlendInvSrcColor},
               {BLEND_SRC_INVSRCALPHA, plat::kBlendInvSrcAlpha},
               {BLEND_SRC_DESTALPHA, plat::kBlendDestAlpha},
               {BLEND_SRC_INVDESTALPHA, plat::kBlendInvDestAlpha},
               {BLEND_SRC_DESTCOLOR, plat::kBlendDestColor},
               {BLEND_SRC_INVDESTCOLOR, plat::kBlendInvDestColor}};
  for (const auto& entry : table)
    if (blend & entry.bit) return entry.factor;
  return plat::kBlendSrcAlpha;
}

plat::BlendFactor DestinationFactor(int blend) {
  static const struct {
    int bit;
    plat::BlendFactor factor;
  } table[] = {{BLEND_DST_ZERO, plat::kBlendZero},
               {BLEND_DST_ONE, plat::kBlendOne},
               {BLEND_DST_SRCCOLOR, plat::kBlendSrcColor},
               {BLEND_DST_INVSRCCOLOR, plat::kBlendInvSrcColor},
               {BLEND_DST_SRCALPHA, plat::kBlendSrcAlpha},
               {BLEND_DST_DESTALPHA, plat::kBlendDestAlpha},
               {BLEND_DST_INVDESTALPHA, plat::kBlendInvDestAlpha},
               {BLEND_DST_DESTCOLOR, plat::kBlendDestColor},
               {BLEND_DST_INVDESTCOLOR, plat::kBlendInvDestColor}};
  for (const auto& entry : table)
    if (blend & entry.bit) return entry.factor;
  return plat::kBlendInvSrcAlpha;
}

}  // namespace

// ---- Scenes ----

bool KES_Impl::Gfx_BeginScene(HTARGET target) {
  KES_PROFILE_ZONE("KES_Impl::Gfx_BeginScene");
  if (!m_device->IsCreated()) return false;
  if (m_gfx.vertArray) {
    _PostError("Gfx_BeginScene: Scene is already being rendered");
    return false;
  }
  if (target != m_gfx.currentTarget) {
    const kesTargetRecord* rec = nullptr;
    if (target) {
      auto it = m_gfx.targets.find(target);
      if (it != m_gfx.targets.end()) rec = &it->second;
    }
    if ((target && !rec) || !m_device->SetRenderTarget(rec ? rec->deviceTarget : 0)) {
      _PostError("Gfx_BeginScene: Can't set render target");
      return false;
    }
    m_device->SetDepthTest(rec ? rec->zbuffer : m_zBuffer);
    _SetProjectionMatrix(rec ? rec->width : m_screenWidth, rec ? rec->height : m_screenHeight);
    Identity(m_gfx.view);
    m_device->SetView(m_gfx.view);
    m_gfx.currentTarget = target;
  }
  m_gfx.vertArray = reinterpret_cast<kesVertex*>(m_device->LockVertices());
  return m_gfx.vertArray != nullptr;
}

void KES_Impl::Gfx_EndScene() {
  KES_PROFILE_ZONE("KES_Impl::Gfx_EndScene");
  _RenderBatch(true);
  if (!m_gfx.currentTarget && m_device->IsCreated()) {
    KES_PROFILE_ZONE("pD3DDevice_Present");
    m_device->Present();
    if (!m_pendingSnapshot.empty()) {
      const std::string path = std::move(m_pendingSnapshot);
      m_pendingSnapshot.clear();
      _WriteSnapshot(path);
    }
    _UploadSomeWaiting();
  }
}

void KES_Impl::Gfx_Clear(uint32_t color) {
  KES_PROFILE_ZONE("KES_Impl::Gfx_Clear");
  if (!m_device->IsCreated()) return;
  // What was batched before the clear is drawn before it.
  if (m_gfx.nPrim) _RenderBatch();
  bool depth = m_zBuffer;
  if (m_gfx.currentTarget) {
    auto it = m_gfx.targets.find(m_gfx.currentTarget);
    depth = it != m_gfx.targets.end() && it->second.zbuffer;
  }
  m_device->Clear(color, depth);
}

// ---- Primitives ----

void KES_Impl::Gfx_RenderLine(float x1, float y1, float x2, float y2, uint32_t color, float z) {
  if (!m_gfx.vertArray) return;
  if (m_gfx.curPrimType != KESPRIM_LINES || m_gfx.nPrim >= kMaxLines || m_gfx.curTexture ||
      m_gfx.curTexture2 || m_gfx.curBlendMode != BLEND_DEFAULT) {
    _RenderBatch();
    m_gfx.curPrimType = KESPRIM_LINES;
    if (m_gfx.curBlendMode != BLEND_DEFAULT) _SetBlendMode(BLEND_DEFAULT);
    if (m_gfx.curTexture) _SetTexture(0, 0);
    if (m_gfx.curTexture2) _SetTexture(1, 0);
    // The batch found no new room (see _RenderBatch): the scene draws no more.
    if (!m_gfx.vertArray) return;
  }
  kesVertex* v = m_gfx.vertArray + size_t(m_gfx.nPrim) * KESPRIM_LINES;
  v[0] = kesVertex{x1, y1, z, color, 0, 0, 0, 0};
  v[1] = kesVertex{x2, y2, z, color, 0, 0, 0, 0};
  ++m_gfx.nPrim;
}

void KES_Impl::Gfx_RenderTriple(const kesTriple* triple) {
  if (!m_gfx.vertArray || !triple) return;
  if (m_gfx.curPrimType != KESPRIM_TRIPLES || m_gfx.nPrim >= kMaxTriples || m_gfx.curTexture != triple->tex ||
      m_gfx.curBlendMode != triple->blend) {
    _RenderBatch();
    m_gfx.curPrimType = KESPRIM_TRIPLES;
    if (m_gfx.curBlendMode != triple->blend) _SetBlendMode(triple->blend);
    if (m_gfx.curTexture != triple->tex) _SetTexture(0, triple->tex);
    if (m_gfx.curTexture2) _SetTexture(1, 0);
    if (!m_gfx.vertArray) return;
  }
  std::memcpy(m_gfx.vertArray + size_t(m_gfx.nPrim) * KESPRIM_TRIPLES, triple->v, sizeof triple->v);
  ++m_gfx.nPrim;
}

void KES_Impl::Gfx_RenderQuad(const kesQuad* quad) {
  // The common case (same states, room in the batch) is a compare and a
  // copy; it opens no profiling zone because reading the clock twice would
  // cost more than the quad itself.
  if (!m_gfx.vertArray || !quad) return;
  if (m_gfx.curPrimType != KESPRIM_QUADS || m_gfx.nPrim >= kMaxQuads || m_gfx.curTexture != quad->tex ||
      m_gfx.curTexture2 != quad->tex2 || m_gfx.curBlendMode != quad->blend) {
    _BeginQuadRun(quad);
    if (!m_gfx.vertArray) return;
  }
  if (quad->tex2) _SetStage1Transform(quad);
  std::memcpy(m_gfx.vertArray + size_t(m_gfx.nPrim) * KESPRIM_QUADS, quad->v, sizeof quad->v);
  ++m_gfx.nPrim;
}

void KES_Impl::_BeginQuadRun(const kesQuad* quad) {
  KES_PROFILE_ZONE("KES_Impl::Gfx_RenderQuad");
  _RenderBatch();
  m_gfx.curPrimType = KESPRIM_QUADS;
  if (m_gfx.curBlendMode != quad->blend) _SetBlendMode(quad->blend);
  if (m_gfx.curTexture != quad->tex) {
    KES_PROFILE_ZONE("SetTexture");
    _SetTexture(0, quad->tex);
  }
  if (m_gfx.curTexture2 != quad->tex2) _SetTexture(1, quad->tex2);
}

// The stage 1 texture transform that maps the quad's second coordinates so
// that the second texture keeps its own texel size over the first one. The
// matrix goes to the device when the batch is drawn: the quads of one batch
// share the one that was set last.
void KES_Impl::_SetStage1Transform(const kesQuad* q) {
  const float w1 = float(m_gfx.curTextureWidth), h1 = float(m_gfx.curTextureHeight);
  const float w2 = float(m_gfx.curTexture2Width), h2 = float(m_gfx.curTexture2Height);
  const float dx = w2 * (q->v[1].tx2 - q->v[0].tx2), dy = h2 * (q->v[2].ty2 - q->v[1].ty2);
  // A degenerate quad or a missing texture would divide by zero: keep scale 1.
  float sx = dx != 0 && q->scale2x != 0 ? (w1 * (q->v[1].tx - q->v[0].tx)) / dx / q->scale2x : 1.0f;
  float sy = dy != 0 && q->scale2y != 0 ? (h1 * (q->v[2].ty - q->v[1].ty)) / dy / q->scale2y : 1.0f;
  if (!std::isfinite(sx)) sx = 1.0f;
  if (!std::isfinite(sy)) sy = 1.0f;
  float* m = m_gfx.stage1Matrix;
  m[0] = sx, m[1] = 0, m[2] = 0;
  m[3] = 0, m[4] = sy, m[5] = 0;
  m[6] = -q->offset2x, m[7] = -q->offset2y, m[8] = 1;
  m_gfx.stage1MatrixDirty = true;
}

kesVertex* KES_Impl::Gfx_StartBatch(int prim_type, HTEXTURE tex, HTEXTURE tex2, int blend, int* max_prim) {
  if (max_prim) *max_prim = 0;
  if (!m_gfx.vertArray) return nullptr;
  if (prim_type != KESPRIM_LINES && prim_type != KESPRIM_TRIPLES && prim_type != KESPRIM_QUADS)
    return nullptr;
  _RenderBatch();
  m_gfx.curPrimType = prim_type;
  if (m_gfx.curBlendMode != blend) _SetBlendMode(blend);
  if (m_gfx.curTexture != tex) _SetTexture(0, tex);
  if (m_gfx.curTexture2 != tex2) _SetTexture(1, tex2);
  if (!m_gfx.vertArray) return nullptr;
  if (max_prim) *max_prim = kKesVertexBufferSize / prim_type;
  return m_gfx.vertArray;
}

void KES_Impl::Gfx_FinishBatch(int nprim) {
  if (!m_gfx.vertArray) return;
  const int most = kKesVertexBufferSize / m_gfx.curPrimType;
  m_gfx.nPrim = nprim < 0 ? 0 : (nprim > most ? most : nprim);
}

// ---- Clipping and transform ----

void KES_Impl::Gfx_SetClipping(int x, int y, int w, int h) {
  KES_PROFILE_ZONE("KES_Impl::Gfx_SetClipping");
  int targetWidth = m_screenWidth, targetHeight = m_screenHeight;
  if (m_gfx.currentTarget) {
    auto it = m_gfx.targets.find(m_gfx.currentTarget);
    if (it != m_gfx.targets.end()) {
      targetWidth = it->second.width;
      targetHeight = it->second.height;
    }
  }
  if (w == 0) {
    x = y = 0;
    w = targetWidth;
    h = targetHeight;
  } else {
    // In 64 bits: sizes near the int limits must cut to the target, not
    // wrap around.
    int64_t x64 = x, y64 = y, w64 = w, h64 = h;
    if (x64 < 0) {
      w64 += x64;
      x64 = 0;
    }
    if (y64 < 0) {
      h64 += y64;
      y64 = 0;
    }
    if (x64 + w64 > targetWidth) w64 = targetWidth - x64;
    if (y64 + h64 > targetHeight) h64 = targetHeight - y64;
    if (w64 < 0) w64 = 0;
    if (h64 < 0) h64 = 0;
    x = int(x64);
    y = int(y64);
    w = int(w64);
    h = int(h64);
  }
  _RenderBatch();
  if (!m_device->IsCreated()) return;
  m_device->SetViewport(x, y, w, h);
  // An empty viewport draws nothing; its projection would divide by zero.
  if (w == 0 || h == 0) return;
  float flip[16], ortho[16];
  Scaling(flip, 1.0f, -1.0f, 1.0f);
  OrthoOffCenter(ortho, float(x), float(x + w), -float(y + h), -float(y), 0.0f, 1.0f);
  Multiply(flip, ortho, m_gfx.proj);
  m_device->SetProjection(m_gfx.proj);
}

void KES_Impl::Gfx_SetTransform(float x, float y, float dx, float dy, float rot, float hscale, float vscale) {
  KES_PROFILE_ZONE("KES_Impl::Gfx_SetTransform");
  if (vscale == 0.0f) {
    Identity(m_gfx.view);
  } else {
    float m[16];
    Translation(m_gfx.view, -x, -y, 0.0f);
    Scaling(m, hscale, vscale, 1.0f);
    Multiply(m_gfx.view, m, m_gfx.view);
    RotationZ(m, -rot);
    Multiply(m_gfx.view, m, m_gfx.view);
    Translation(m, x + dx, y + dy, 0.0f);
    Multiply(m_gfx.view, m, m_gfx.view);
  }
  _RenderBatch();
  if (m_device->IsCreated()) m_device->SetView(m_gfx.view);
}

// ---- Render targets ----

HTARGET KES_Impl::Target_Create(int width, int height, bool zbuffer) {
  if (!m_device->IsCreated() || width <= 0 || height <= 0 || width > kesimg::kMaxImageSide ||
      height > kesimg::kMaxImageSide) {
    _PostError("Can't create render target texture");
    return 0;
  }
  // Target textures are rounded up to powers of two like all textures.
  const int w = kesimg::RoundUpToPowerOfTwo(width), h = kesimg::RoundUpToPowerOfTwo(height);
  const uint32_t deviceTarget = m_device->CreateTarget(w, h, zbuffer);
  if (!deviceTarget) {
    const uint32_t plain = zbuffer ? m_device->CreateTarget(w, h, false) : 0;
    if (plain) {
      m_device->FreeTarget(plain);
      _PostError("Can't create render target depth buffer");
    } else {
      _PostError("Can't create render target texture");
    }
    return 0;
  }
  const HTARGET handle = m_gfx.nextTarget++;
  const HTEXTURE texture = m_gfx.nextTexture++;
  kesTextureRecord& tex = m_gfx.textures[texture];
  tex.glTexture = m_device->TargetTexture(deviceTarget);
  tex.width = w;
  tex.height = h;
  tex.target = handle;
  kesTargetRecord& rec = m_gfx.targets[handle];
  rec.width = w;
  rec.height = h;
  rec.texture = texture;
  rec.zbuffer = zbuffer;
  rec.deviceTarget = deviceTarget;
  m_gfx.targetList.insert(m_gfx.targetList.begin(), handle);
  return handle;
}

void KES_Impl::Target_Free(HTARGET target) {
  auto it = m_gfx.targets.find(target);
  if (it == m_gfx.targets.end()) return;
  const kesTargetRecord rec = it->second;
  if (m_gfx.curTexture == rec.texture || m_gfx.curTexture2 == rec.texture) {
    if (m_gfx.nPrim) _RenderBatch();
    if (m_gfx.curTexture == rec.texture) _SetTexture(0, 0);
    if (m_gfx.curTexture2 == rec.texture) _SetTexture(1, 0);
  }
  if (m_gfx.currentTarget == target) {
    // Drawing goes back to the screen.
    if (m_gfx.nPrim) _RenderBatch();
    m_gfx.currentTarget = 0;
    if (m_device->IsCreated()) {
      m_device->SetRenderTarget(0);
      m_device->SetDepthTest(m_zBuffer);
    }
    _SetProjectionMatrix(m_screenWidth, m_screenHeight);
  }
  m_device->FreeTarget(rec.deviceTarget);
  m_gfx.textures.erase(rec.texture);
  m_gfx.targets.erase(it);
  for (auto l = m_gfx.targetList.begin(); l != m_gfx.targetList.end(); ++l)
    if (*l == target) {
      m_gfx.targetList.erase(l);
      break;
    }
}

HTEXTURE KES_Impl::Target_GetTexture(HTARGET target) {
  auto it = m_gfx.targets.find(target);
  return it == m_gfx.targets.end() ? 0 : it->second.texture;
}

void KES_Impl::_FreeAllTargets() {
  if (m_gfx.vertArray) m_device->UnlockVertices();
  m_gfx.vertArray = nullptr;
  m_gfx.nPrim = 0;
  for (auto& entry : m_gfx.targets) {
    m_device->FreeTarget(entry.second.deviceTarget);
    m_gfx.textures.erase(entry.second.texture);
  }
  m_gfx.targets.clear();
  m_gfx.targetList.clear();
  m_gfx.currentTarget = 0;
}

// ---- Device states ----

// Default states, after device set-up and after every reset. The device
// itself keeps the render targets (their contents are lost on a reset) and
// makes the vertex and index buffers.
bool KES_Impl::_GfxCreateBuffers() {
  if (!m_device->IsCreated()) return false;
  m_device->SetStage0Op(plat::kStageModulate);
  m_device->SetStage0Filter(m_textureFilter);
  m_device->SetStage0Clamp(m_textureClamp);
  m_device->SetBlend(plat::kBlendSrcAlpha, plat::kBlendInvSrcAlpha);
  m_device->SetDepthTest(m_zBuffer);
  m_device->SetDepthWrite(false);
  m_device->SetTexture(0, 0);
  m_device->SetTexture(1, 0);
  static const float identity3[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  m_device->SetStage1Transform(identity3);
  m_gfx.srcFactor = plat::kBlendSrcAlpha;
  m_gfx.dstFactor = plat::kBlendInvSrcAlpha;
  m_gfx.stage0Add = false;
  m_gfx.depthWrite = false;
  m_gfx.stage1MatrixDirty = false;
  m_gfx.currentTarget = 0;
  m_gfx.nPrim = 0;
  m_gfx.curPrimType = KESPRIM_QUADS;
  m_gfx.curBlendMode = -1;
  m_gfx.curTexture = 0;
  m_gfx.curTexture2 = 0;
  m_gfx.curTextureWidth = m_gfx.curTextureHeight = 0;
  m_gfx.curTexture2Width = m_gfx.curTexture2Height = 0;
  _SetProjectionMatrix(m_screenWidth, m_screenHeight);
  m_device->SetView(m_gfx.view);
  return true;
}

void KES_Impl::_GfxReleaseBuffers() {
  if (m_gfx.vertArray) m_device->UnlockVertices();
  m_gfx.vertArray = nullptr;
  m_gfx.nPrim = 0;
}

// Draws the batch. Inside a scene the vertex buffer is locked again for the
// next primitives; outside one (clipping or transform changes between
// scenes) nothing is locked, so no scene seems open afterwards. A lock the
// device cannot give (the driver out of memory) leaves no room either: the
// rest of the scene draws nothing, and callers that go on to write a
// primitive check for the room first.
void KES_Impl::_RenderBatch(bool endScene) {
  KES_PROFILE_ZONE("KES_Impl::_render_batch");
  if (!m_gfx.vertArray) return;
  m_device->UnlockVertices();
  if (m_gfx.nPrim) {
    if (m_gfx.stage1MatrixDirty) {
      m_device->SetStage1Transform(m_gfx.stage1Matrix);
      m_gfx.stage1MatrixDirty = false;
    }
    switch (m_gfx.curPrimType) {
      case KESPRIM_QUADS: {
        KES_PROFILE_ZONE("_draw_indexed_quads");
        m_device->DrawLockedQuads(m_gfx.nPrim);
        break;
      }
      case KESPRIM_TRIPLES: {
        KES_PROFILE_ZONE("_draw_indexed_tripples");
        m_device->DrawLockedTriangles(m_gfx.nPrim);
        break;
      }
      case KESPRIM_LINES: {
        KES_PROFILE_ZONE("_draw_indexed_lines");
        m_device->DrawLockedLines(m_gfx.nPrim);
        break;
      }
      default:
        break;
    }
    m_gfx.nPrim = 0;
  }
  m_gfx.vertArray = endScene ? nullptr : reinterpret_cast<kesVertex*>(m_device->LockVertices());
}

// Orthographic projection for a target of the given size: pixel (0, 0) is
// the top-left corner and texel centres fall on pixel centres (OpenGL's
// rasterisation needs no half-pixel shift for that).
void KES_Impl::_SetProjectionMatrix(int width, int height) {
  KES_PROFILE_ZONE("KES_Impl::_SetProjectionMatrix");
  if (width <= 0 || height <= 0) return;
  float flip[16], move[16], ortho[16];
  Scaling(flip, 1.0f, -1.0f, 1.0f);
  Translation(move, 0.0f, float(height), 0.0f);
  OrthoOffCenter(ortho, 0.0f, float(width), 0.0f, float(height), 0.0f, 1.0f);
  Multiply(flip, move, m_gfx.proj);
  Multiply(m_gfx.proj, ortho, m_gfx.proj);
  if (m_device->IsCreated()) m_device->SetProjection(m_gfx.proj);
}

void KES_Impl::_SetBlendMode(int blend) {
  KES_PROFILE_ZONE("KES_Impl::_SetBlendMode");
  const int cur = m_gfx.curBlendMode;
  plat::BlendFactor src, dst = plat::BlendFactor(m_gfx.dstFactor);
  if (blend & BLEND_EXPLICIT) {
    src = SourceFactor(blend);
    dst = DestinationFactor(blend);
  } else {
    // After a word with explicit factors (or before the first word) every
    // plain state is applied, so the plain blend is restored completely.
    const bool all = cur == -1 || (cur & BLEND_EXPLICIT);
    src = plat::kBlendSrcAlpha;
    if (all || ((blend ^ cur) & BLEND_ALPHABLEND))
      dst = (blend & BLEND_ALPHABLEND) ? plat::kBlendInvSrcAlpha : plat::kBlendOne;
    const bool depthWrite = (blend & BLEND_ZWRITE) != 0;
    if ((all || ((blend ^ cur) & BLEND_ZWRITE)) && depthWrite != m_gfx.depthWrite) {
      m_device->SetDepthWrite(depthWrite);
      m_gfx.depthWrite = depthWrite;
    }
    const bool add = (blend & BLEND_COLORADD) != 0;
    if ((all || ((blend ^ cur) & BLEND_COLORADD)) && add != m_gfx.stage0Add) {
      m_device->SetStage0Op(add ? plat::kStageAdd : plat::kStageModulate);
      m_gfx.stage0Add = add;
    }
  }
  if (src != m_gfx.srcFactor || dst != m_gfx.dstFactor) {
    m_device->SetBlend(src, dst);
    m_gfx.srcFactor = src;
    m_gfx.dstFactor = dst;
  }
  m_gfx.curBlendMode = blend;
}

// Binds a texture (0 = none) on stage 0 or 1 and remembers its real size
// for the stage 1 texture transform.
void KES_Impl::_SetTexture(int stage, HTEXTURE tex) {
  uint32_t glTexture = 0;
  int w = 0, h = 0;
  if (tex) {
    auto it = m_gfx.textures.find(tex);
    if (it != m_gfx.textures.end()) {
      _UploadWaiting(tex, it->second);
      glTexture = it->second.glTexture;
      w = it->second.width;
      h = it->second.height;
    }
  }
  m_device->SetTexture(stage, glTexture);
  if (stage == 0) {
    m_gfx.curTexture = tex;
    m_gfx.curTextureWidth = w;
    m_gfx.curTextureHeight = h;
  } else {
    m_gfx.curTexture2 = tex;
    m_gfx.curTexture2Width = w;
    m_gfx.curTexture2Height = h;
  }
}
