// The animations that scripts create over the game manager's texture cache
// ("CreateAnimation", "CreateAnimationByPath"). Each holds the texture uses
// that its creation took and gives them back when it is deleted, whoever
// deletes it (Lua's collector, or the game object that adopted it), and it
// leaves the game manager's map of animation paths then.
#pragma once
#include "engine/kesAnimation.h"

class CCachedAnimation : public kesAnimation {
 public:
  // `uses` is the number of cache uses of `texture` this animation holds.
  CCachedAnimation(HTEXTURE texture, int uses, int frames, float fps, float x, float y, float w, float h);
  // A copy would give the same uses back twice.
  CCachedAnimation(const CCachedAnimation&) = delete;
  CCachedAnimation& operator=(const CCachedAnimation&) = delete;
  ~CCachedAnimation() override;

  HTEXTURE GetCachedTexture() const { return m_cachedTexture; }
  int GetCacheUses() const { return m_uses; }

 private:
  HTEXTURE m_cachedTexture;
  int m_uses;
};
