// Animations over a texture of the framework resource cache.
#pragma once
#include <string>

class CAnimation;

// A new one-frame animation (one frame per second) over the whole image of
// the named texture, with its hot spot at the image's centre. The animation
// and every copy of it hold the texture's cache entry, so the texture stays
// loaded while any of them lives. A texture that loads as nothing gives an
// animation without texture; the loader's exception goes on to the caller.
CAnimation* CreateAnimationByTextureName(const std::string& name);
