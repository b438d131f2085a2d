// Feeds arbitrary bytes behind a DDS signature to our DDS reader: every
// header field and every data size must be checked before texels are read.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/ImageDecode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Most inputs get the signature so that the fuzzer spends its time on the
  // header and the texel data rather than on finding the four magic bytes.
  std::string file;
  if (size == 0 || data[0] != 'D') file = "DDS ";
  file.append(reinterpret_cast<const char*>(data), size);
  kesimg::Image img;
  if (kesimg::DecodeDds(file.data(), file.size(), &img)) {
    if (!img.dds || img.width <= 0 || img.height <= 0 ||
        img.pixels.size() != size_t(img.width) * size_t(img.height))
      std::abort();
  } else if (!img.pixels.empty()) {
    std::abort();
  }
  return 0;
}
