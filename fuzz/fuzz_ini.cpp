// Feeds arbitrary bytes to the ini reader and writer as a private-profile
// file: lookups never read out of bounds, and a value written into any text
// is found again under its section and key.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/IniFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  static const char* const kSections[] = {"SYSTEM", "system", "LANGUAGES", "", " S "};
  static const char* const kKeys[] = {"Windowed", "1", "", "Language"};
  std::string value;
  for (const char* section : kSections)
    for (const char* key : kKeys) kes::IniFind(text, section, key, &value);

  // Names taken from the input itself: the first line split at '='.
  const std::string firstLine = text.substr(0, text.find_first_of("\r\n"));
  const std::string name = firstLine.substr(0, firstLine.find('='));
  kes::IniFind(text, name, name, &value);

  const std::string updated = kes::IniUpdate(text, "SYSTEM", "Windowed", "v42");
  if (!kes::IniFind(updated, "system", "WINDOWED", &value) || value != "v42") std::abort();
  const std::string removed = kes::IniUpdate(updated, "SYSTEM", "Windowed", nullptr);
  kes::IniUpdate(removed, "SYSTEM", nullptr, nullptr);

  // The file path: reading into a small fixed buffer.
  static const std::string path = "/tmp/fuzz_ini_" + std::to_string(getpid()) + ".ini";
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  char buf[16];
  kes::IniReadString(path, "SYSTEM", "Windowed", "default value longer than the buffer", buf, sizeof buf);
  kes::IniParseInt(buf);
  kes::IniParseFloat(buf);
  return 0;
}
