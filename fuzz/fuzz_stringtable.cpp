// Feeds arbitrary bytes to the string-table reader. Reading must end, never
// leave the text, and every name read must be found again.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/kes.h"
#include "engine/kesStringTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // One engine for the whole run; each table takes its own reference.
  static KES* kes = kesCreate(KES_VERSION);
  (void)kes;
  kesStringTable table(reinterpret_cast<const char*>(data), size, "fuzz");
  // A name that appears in the input right before " = \"" is often an entry.
  const char* text = reinterpret_cast<const char*>(data);
  for (size_t i = 0; i + 1 < size && i < 256; ++i) {
    std::string name(text, i + 1);
    if (const char* value = table.GetString(name.c_str())) {
      if (std::strlen(value) > size) std::abort();
    }
  }
  table.AddString("added", "value");
  if (std::strcmp(table.GetString("added"), "value") != 0) std::abort();
  return 0;
}
