// Feeds arbitrary bytes as a particle-system description: short inputs must
// be refused, and a system made from any 128 bytes must update, move and
// draw without undefined behaviour (floats may be NaN, infinite or huge).
#include <cstddef>
#include <cstdint>

#include "engine/kes.h"
#include "engine/kesParticle.h"
#include "engine/kesSprite.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static KES* kes = kesCreate(KES_VERSION);
  kes->Random_Seed(int(size) + 1);
  kesSprite sprite(0, 0, 0, 8, 8);
  sprite.SetHotSpot(4, 4);
  kesParticleSystemInfo info;
  info.sprite = &sprite;
  if (!info.FromBytes(data, size)) return 0;
  kesParticleSystem ps(&info);
  ps.bBoundingBox = size > 128 && (data[128] & 1);
  ps.FireAt(100, 100);
  for (int i = 0; i < 8; ++i) {
    ps.Update(0.05f);
    if (i == 3) ps.MoveTo(300, 150, size > 129 && (data[129] & 1));
    ps.Render();
    ps.RenderWithAlpha(0.5f);
  }
  kesRect box;
  ps.GetBoundingBox(&box);
  ps.Stop(true);
  return 0;
}
