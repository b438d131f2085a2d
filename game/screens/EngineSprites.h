// Helpers of the screens that draw engine sprites themselves (the logos
// and the loading screen): the resource script's sprite by name, its
// colour for a screen's opacity, and whether the player pressed a key or
// mouse button in this frame (which the pause screen asks too).
#pragma once
#include <cstdint>

class kesSprite;

namespace startscreens {

// The engine resource manager's sprite of that name, or null.
kesSprite* FindEngineSprite(const char* name);
// White with an alpha of 255 times the opacity, truncated toward zero.
uint32_t WhiteAtOpacity(float opacity);
// The engine reported a key or mouse button pressed in this frame (keys
// typed into the open console do not count).
bool KeyPressedThisFrame();

}  // namespace startscreens
