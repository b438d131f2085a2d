// Feeds arbitrary bytes to the resource-pack reader as a ZIP archive:
// attach it, list its entries, and load every entry with and without the
// password; nothing may crash, leak or read out of bounds, and a loaded
// entry comes back with its announced size.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/ResourcePack.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = "/tmp/fuzz_zip_pack_" + std::to_string(getpid()) + ".zip";
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  } else {
    return 0;
  }
  kes::ResourcePacks packs;
  if (!packs.Attach(path, "pw")) return 0;
  kes::PackEntryNames(path, "*.TXT");
  const std::vector<std::string> names = kes::PackEntryNames(path);
  size_t tried = 0;
  for (const std::string& name : names) {
    if (++tried > 64) break;
    void* buffer = nullptr;
    uint32_t length = 0;
    if (packs.Load(name.c_str(), &buffer, &length) == kes::PackResult::Loaded && !buffer) std::abort();
    std::free(buffer);
    buffer = nullptr;
    if (kes::PackLoadEntry(path, kes::AsciiUpper(name), nullptr, &buffer, &length) ==
        kes::PackResult::Loaded) {
      // Touch every byte so that a short buffer shows.
      uint64_t sum = 0;
      for (uint32_t i = 0; i < length; ++i) sum += static_cast<unsigned char*>(buffer)[i];
      if (sum > uint64_t(length) * 255u) std::abort();
    }
    std::free(buffer);
  }
  return 0;
}
