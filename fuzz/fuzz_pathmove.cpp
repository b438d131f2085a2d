// Feeds arbitrary bytes to the path-move reader as a file read in 1024-byte
// pieces. Reading must end without reading out of bounds, and every point
// read comes from a "Point" element of the input.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/kes.h"
#include "framework/PathMoveParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // One engine for the whole run, so each logged failure does not make one.
  static KES* kes = kesCreate(KES_VERSION);
  (void)kes;
  static const std::string path = "/tmp/fuzz_pathmove_" + std::to_string(getpid()) + ".xml";
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return 0;
  std::fwrite(data, 1, size, file);
  std::fclose(file);

  OrvexFramework::PathMoveParser reader;
  OrvexFramework::ParseXMLFile(path, reader);
  const std::string text(reinterpret_cast<const char*>(data), size);
  size_t elements = 0;
  for (size_t at = text.find("Point"); at != std::string::npos; at = text.find("Point", at + 1)) ++elements;
  if (reader.GetPoints().size() > elements) std::abort();
  return 0;
}
