#include "game/base/CachedAnimation.h"

#include "game/base/GameManager.h"

CCachedAnimation::CCachedAnimation(HTEXTURE texture, int uses, int frames, float fps, float x, float y,
                                   float w, float h)
    : kesAnimation(texture, frames, fps, x, y, w, h), m_cachedTexture(texture), m_uses(texture ? uses : 0) {}

CCachedAnimation::~CCachedAnimation() {
  // Without a game manager the cache is gone with it (its textures stay
  // with the engine), and so is the path map.
  GameManager* manager = GameManager::GetExisting();
  if (!manager) return;
  manager->ForgetAnimation(this);
  for (int i = 0; i < m_uses; ++i) manager->ReleaseTexture(m_cachedTexture);
}
