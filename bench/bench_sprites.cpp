// The engine's sprite benchmark: the workload of bench_sprites_gl (N moving,
// bouncing, alpha-blended sprites of SxS pixels from one texture in a
// 1024x768 window, no frame cap), drawn one quad at a time through
// KES::Gfx_RenderQuad.
//
// The heap is prepared as the game's program prepares it (see
// platform/Memory.h): the driver allocates and frees its binning memory
// every frame, and on the plain heap those blocks go back to the system and
// are faulted in anew each time, which cost the main thread two to three
// times the reference's CPU time with many rasteriser threads.
//
// Environment: BUNNIES (default 50000), SIZE (8), FRAMES (300);
// KES_BENCH_PLAIN_HEAP=1 leaves the heap preparation out.
// Output: frames=F bunnies=N size=S seconds=T fps=R main_cpu_ms=M process_cpu_ms=P
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench/bench_common.h"
#include "engine/KES_Impl.h"
#include "engine/kes.h"
#include "platform/GLDevice.h"
#include "platform/Memory.h"

int main() {
  using namespace benchsprites;
  if (!std::getenv("KES_BENCH_PLAIN_HEAP")) plat::PrepareProcessMemory();
  const Settings settings = ReadSettings();
  KES* kes = kesCreate(KES_VERSION);
  kes->System_SetStateBool(KES_WINDOWED, true);
  kes->System_SetStateBool(KES_USESOUND, false);
  kes->System_SetStateBool(KES_HIDEMOUSE, false);
  kes->System_SetStateInt(KES_SCREENWIDTH, kScreenWidth);
  kes->System_SetStateInt(KES_SCREENHEIGHT, kScreenHeight);
  kes->System_SetStateString(KES_TITLE, "sprites (engine)");
  kes->System_SetStateString(KES_LOGFILE, "/dev/null");
  if (!kes->System_Initiate()) {
    std::fprintf(stderr, "System_Initiate: %s\n", kes->System_GetErrorMessage());
    kes->Release();
    return 1;
  }

  const HTEXTURE texture = kes->Texture_Create(settings.size, settings.size);
  if (uint32_t* texels = kes->Texture_Lock(texture, false)) {
    const std::vector<uint32_t> disc = DiscTexels(settings.size);
    const int pitch = kes->Texture_GetWidth(texture);
    for (int y = 0; y < settings.size; ++y)
      std::memcpy(texels + size_t(y) * size_t(pitch), &disc[size_t(y) * size_t(settings.size)],
                  size_t(settings.size) * 4);
    kes->Texture_Unlock(texture);
  }
  const float tw = float(settings.size) / float(kes->Texture_GetWidth(texture));
  const float th = float(settings.size) / float(kes->Texture_GetHeight(texture));

  std::vector<Sprite> sprites = MakeSprites(settings);
  const float limitX = float(kScreenWidth - settings.size), limitY = float(kScreenHeight - settings.size);
  const float s = float(settings.size);
  kesQuad quad;
  quad.tex = texture;
  quad.blend = BLEND_DEFAULT;
  quad.v[0].tx = 0, quad.v[0].ty = 0;
  quad.v[1].tx = tw, quad.v[1].ty = 0;
  quad.v[2].tx = tw, quad.v[2].ty = th;
  quad.v[3].tx = 0, quad.v[3].ty = th;
  for (kesVertex& v : quad.v) v.z = 0.5f;

  auto frame = [&]() {
    SDL_PumpEvents();
    if (!kes->Gfx_BeginScene()) return;
    kes->Gfx_Clear(0xFF000000u);
    for (Sprite& sp : sprites) {
      Move(sp, limitX, limitY);
      quad.v[0].x = sp.x, quad.v[0].y = sp.y;
      quad.v[1].x = sp.x + s, quad.v[1].y = sp.y;
      quad.v[2].x = sp.x + s, quad.v[2].y = sp.y + s;
      quad.v[3].x = sp.x, quad.v[3].y = sp.y + s;
      for (kesVertex& v : quad.v) v.col = sp.color;
      kes->Gfx_RenderQuad(&quad);
    }
    kes->Gfx_EndScene();
  };
  // Waits until the device has drawn everything.
  auto finish = [&]() { KES_Impl::_Instance()->_Device()->Finish(); };

  for (int i = 0; i < 5; ++i) frame();
  finish();
  const Timing start;
  for (int i = 0; i < settings.frames; ++i) frame();
  finish();
  Report(settings, settings.frames, start);

  kes->Texture_Free(texture);
  kes->System_Shutdown();
  kes->Release();
  return 0;
}
