// Opens an AVI frame source from arbitrary bytes in memory, reads its first
// frames (forward, then back to the start) and converts each into texels.
// Every bitmap has the source's size and depth and fits its rows.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "framework/AVI.h"
#include "platform/AviFrameSource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::unique_ptr<plat::AviFrameSource> source =
      plat::AviFrameSource::OpenMemory(std::string(reinterpret_cast<const char*>(data), size));
  if (!source || !source->HasVideoStream()) return 0;
  const int w = source->Width(), h = source->Height();
  if (w <= 0 || h <= 0 || w > 8192 || h > 8192 || source->Scale() <= 0 || source->Rate() <= 0) std::abort();
  if (size_t(w) * size_t(h) > (size_t(1) << 20)) return 0;  // keep each run small
  std::vector<uint32_t> texels(size_t(w) * size_t(h));
  const int frames[] = {0, 1, 2, 0};
  for (int n : frames) {
    const uint8_t* bitmap = source->GetFrame(n);
    if (!bitmap) continue;
    const size_t stride = (size_t(w) * size_t(source->BitCount() / 8) + 3) & ~size_t(3);
    const size_t bytes = 40 + stride * size_t(h);
    if (!AVI::ConvertFrame(bitmap, bytes, texels.data(), w, w, h)) std::abort();
  }
  return 0;
}
