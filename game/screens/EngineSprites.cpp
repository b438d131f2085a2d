/*
 * Helpers for screens that draw engine sprites: lookup by name, white at an opacity, and a
 * this-frame key test.
 */
#include "game/screens/EngineSprites.h"

#include "engine/kes.h"
#include "engine/kesResourceManager.h"
#include "framework/Engine.h"
#include "game/base/GameKeys.h"

namespace startscreens {

kesSprite* FindEngineSprite(const char* name) {
  kesResourceManager* resources = OrvexFramework::GetGlobalResourceManager();
  return resources ? resources->GetSprite(name) : nullptr;
}

uint32_t WhiteAtOpacity(float opacity) {
  float alpha = 255.0f * opacity;
  // The negated test also sends NaN to 0; opacity 0.5 gives 127, so 0x7FFFFFFF.
  if (!(alpha > 0.0f)) alpha = 0.0f;
  if (alpha > 255.0f) alpha = 255.0f;
  return (uint32_t(alpha) << 24) | 0x00FFFFFFu;
}

bool KeyPressedThisFrame() { return gamekeys::LastKey() != 0; }

}  // namespace startscreens
