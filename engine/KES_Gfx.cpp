// Scenes, the vertex batch, clipping, the global transform and render targets.
#include "engine/KES_Impl.h"

bool KES_Impl::Gfx_BeginScene(HTARGET) { return false; }
void KES_Impl::Gfx_EndScene() {}
void KES_Impl::Gfx_Clear(uint32_t) {}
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

bool KES_Impl::_GfxCreateBuffers() { return true; }
void KES_Impl::_GfxReleaseBuffers() {}
void KES_Impl::_RenderBatch(bool) {}
void KES_Impl::_SetProjectionMatrix(int, int) {}
void KES_Impl::_SetBlendMode(int blend) { m_gfx.curBlendMode = blend; }
void KES_Impl::_FreeAllTargets() {
  m_gfx.targets.clear();
  m_gfx.targetList.clear();
}
