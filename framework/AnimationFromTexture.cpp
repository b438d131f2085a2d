/*
 * Builds a one-frame animation over the full image of a cached texture and keeps the cache entry
 * alive through a shared holder that passes into the animation.
 */
#include "framework/AnimationFromTexture.h"

#include <memory>

#include "engine/kes.h"
#include "engine/kesAnimation.h"
#include "framework/ResourceManager.h"

CAnimation* CreateAnimationByTextureName(const std::string& name) {
  auto hold = std::make_shared<CResourceManager::TexturePointer>(CResourceManager::GetInstance(), name);
  const HTEXTURE texture = HTEXTURE(hold->GetValue());
  float width = 0, height = 0;
  // A texture that loads as nothing keeps width and height at 0, so the frame and the hot spot
  // both sit at 0.
  if (texture) {
    KES* kes = kesCreate(KES_VERSION);
    width = float(kes->Texture_GetWidth(texture, true));
    height = float(kes->Texture_GetHeight(texture, true));
    kes->Release();
  }
  CAnimation* animation = new CAnimation(texture, hold, 1, 1.0f, 0, 0, width, height);
  animation->SetHotSpot(width * 0.5f, height * 0.5f);
  return animation;
}
