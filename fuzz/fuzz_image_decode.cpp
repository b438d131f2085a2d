// Feeds arbitrary bytes to the texture image decoder (every file kind) and
// then pads the result to powers of two as texture loading does: a decoded
// image must have a sane size (within the side and texel limits) and exactly
// width * height texels.
#include <cstdint>
#include <cstdlib>

#include "engine/ImageDecode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kesimg::Image img;
  if (!kesimg::DecodeImage(data, size, &img)) {
    if (!img.pixels.empty() || img.width || img.height) std::abort();
    return 0;
  }
  if (img.width <= 0 || img.height <= 0 || img.width > kesimg::kMaxImageSide ||
      img.height > kesimg::kMaxImageSide || img.pixels.size() > kesimg::kMaxImageTexels ||
      img.pixels.size() != size_t(img.width) * size_t(img.height))
    std::abort();
  int w = 0, h = 0;
  auto padded = kesimg::PadToPowerOfTwo(img.pixels.data(), img.width, img.height, &w, &h);
  if (w < img.width || h < img.height || padded.size() != size_t(w) * size_t(h)) std::abort();
  return 0;
}
