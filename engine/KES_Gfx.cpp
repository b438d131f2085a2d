// Scenes, the vertex batch, clipping, the global transform and render targets.
#include <cstddef>

#include "engine/KES_Impl.h"
#include "framework/base/Profiler.h"
#include "platform/GLDevice.h"

static_assert(sizeof(kesVertex) == sizeof(plat::DeviceVertex) &&
                  offsetof(kesVertex, col) == offsetof(plat::DeviceVertex, color) &&
                  offsetof(kesVertex, tx2) == offsetof(plat::DeviceVertex, tx2),
              "engine and device vertices share one layout");

bool KES_Impl::Gfx_BeginScene(HTARGET target) {
  KES_PROFILE_ZONE("KES_Impl::Gfx_BeginScene");
  if (!m_device || !m_device->IsCreated()) return false;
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
    for (int i = 0; i < 16; ++i) m_gfx.view[i] = (i % 5 == 0) ? 1.0f : 0.0f;
    m_device->SetView(m_gfx.view);
    m_gfx.currentTarget = target;
  }
  m_gfx.vertArray = m_gfx.vertexBuffer.data();
  return true;
}

void KES_Impl::Gfx_EndScene() {
  KES_PROFILE_ZONE("KES_Impl::Gfx_EndScene");
  _RenderBatch(true);
  if (!m_gfx.currentTarget && m_device && m_device->IsCreated()) {
    KES_PROFILE_ZONE("pD3DDevice_Present");
    m_device->Present();
  }
}

void KES_Impl::Gfx_Clear(uint32_t color) {
  KES_PROFILE_ZONE("KES_Impl::Gfx_Clear");
  if (!m_device || !m_device->IsCreated()) return;
  bool depth = m_zBuffer;
  if (m_gfx.currentTarget) {
    auto it = m_gfx.targets.find(m_gfx.currentTarget);
    depth = it != m_gfx.targets.end() && it->second.zbuffer;
  }
  m_device->Clear(color, depth);
}

void KES_Impl::Gfx_RenderLine(float, float, float, float, uint32_t, float) {}
void KES_Impl::Gfx_RenderTriple(const kesTriple*) {}
void KES_Impl::Gfx_RenderQuad(const kesQuad*) {}
kesVertex* KES_Impl::Gfx_StartBatch(int, HTEXTURE, HTEXTURE, int, int* max_prim) {
  if (max_prim) *max_prim = 0;
  return nullptr;
}
void KES_Impl::Gfx_FinishBatch(int) {}
void KES_Impl::Gfx_SetClipping(int, int, int, int) {}
void KES_Impl::Gfx_SetTransform(float, float, float, float, float, float, float) {}
HTARGET KES_Impl::Target_Create(int, int, bool) { return 0; }
void KES_Impl::Target_Free(HTARGET) {}
HTEXTURE KES_Impl::Target_GetTexture(HTARGET) { return 0; }

// Default states, after device set-up and after every reset.
bool KES_Impl::_GfxCreateBuffers() {
  if (!m_device || !m_device->IsCreated()) return false;
  m_device->SetBlend(plat::kBlendSrcAlpha, plat::kBlendInvSrcAlpha);
  m_device->SetStage0Op(plat::kStageModulate);
  m_device->SetStage0Filter(m_textureFilter);
  m_device->SetStage0Clamp(m_textureClamp);
  m_device->SetDepthTest(m_zBuffer);
  m_device->SetDepthWrite(false);
  m_gfx.currentTarget = 0;
  m_gfx.nPrim = 0;
  m_gfx.curPrimType = KESPRIM_QUADS;
  m_gfx.curBlendMode = -1;
  m_gfx.curTexture = 0;
  m_gfx.curTexture2 = 0;
  _SetProjectionMatrix(m_screenWidth, m_screenHeight);
  m_device->SetView(m_gfx.view);
  return true;
}

void KES_Impl::_GfxReleaseBuffers() { m_gfx.nPrim = 0; }

void KES_Impl::_RenderBatch(bool endScene) {
  KES_PROFILE_ZONE("KES_Impl::_render_batch");
  if (m_gfx.vertArray && m_gfx.nPrim && m_device) {
    const auto* v = reinterpret_cast<const plat::DeviceVertex*>(m_gfx.vertArray);
    switch (m_gfx.curPrimType) {
      case KESPRIM_QUADS:
        m_device->DrawQuads(v, m_gfx.nPrim);
        break;
      case KESPRIM_TRIPLES:
        m_device->DrawTriangles(v, m_gfx.nPrim);
        break;
      case KESPRIM_LINES:
        m_device->DrawLines(v, m_gfx.nPrim);
        break;
      default:
        break;
    }
  }
  m_gfx.nPrim = 0;
  m_gfx.vertArray = endScene || !m_gfx.vertArray ? nullptr : m_gfx.vertexBuffer.data();
}

// Orthographic projection with (0, 0) at the top-left pixel corner and
// depth 0..1 (row-vector matrix, clip y up).
void KES_Impl::_SetProjectionMatrix(int width, int height) {
  KES_PROFILE_ZONE("KES_Impl::_SetProjectionMatrix");
  float* m = m_gfx.proj;
  for (int i = 0; i < 16; ++i) m[i] = 0;
  m[0] = width > 0 ? 2.0f / float(width) : 0.0f;
  m[5] = height > 0 ? -2.0f / float(height) : 0.0f;
  m[10] = 1.0f;
  m[12] = -1.0f;
  m[13] = 1.0f;
  m[15] = 1.0f;
  if (m_device && m_device->IsCreated()) m_device->SetProjection(m);
}

void KES_Impl::_SetBlendMode(int blend) { m_gfx.curBlendMode = blend; }

void KES_Impl::_FreeAllTargets() {
  for (auto& entry : m_gfx.targets)
    if (m_device) m_device->FreeTarget(entry.second.deviceTarget);
  m_gfx.targets.clear();
  m_gfx.targetList.clear();
  m_gfx.currentTarget = 0;
}
