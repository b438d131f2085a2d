// Textures: creation, loading, size queries and locking.
#include "engine/KES_Impl.h"

HTEXTURE KES_Impl::Texture_Create(int, int) { return 0; }
HTEXTURE KES_Impl::Texture_Load(const char*, uint32_t, bool) { return 0; }
void KES_Impl::Texture_Free(HTEXTURE) {}
int KES_Impl::Texture_GetWidth(HTEXTURE, bool) { return 0; }
int KES_Impl::Texture_GetHeight(HTEXTURE, bool) { return 0; }
uint32_t* KES_Impl::Texture_Lock(HTEXTURE, bool, int, int, int, int) { return nullptr; }
void KES_Impl::Texture_Unlock(HTEXTURE) {}

void KES_Impl::_FreeAllTextures() {
  m_gfx.textures.clear();
  m_gfx.loadedTextures.clear();
}
