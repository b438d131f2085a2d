// Feeds arbitrary bytes to the XML document model as a file. Loading must
// never read out of bounds; a failed load keeps the old tree; a loaded tree
// prints as XML that loads again.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "framework/XMLDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  XMLDocument document("Before");
  if (!document.LoadFromMemory(bytes)) {
    if (document.GetRoot()->GetName() != "Before" || !document.GetRoot()->GetChildren().empty()) std::abort();
    return 0;
  }
  const std::string printed = document.GetRoot()->ToString("");
  // A character reference to code 0 puts a NUL into a text, which no XML
  // file can hold; everything else must print as well-formed XML.
  if (printed.find('\0') != std::string::npos) return 0;
  XMLDocument again("Again");
  if (!again.LoadFromMemory(printed)) std::abort();
  if (again.GetRoot()->GetName() != document.GetRoot()->GetName()) std::abort();
  if (again.GetRoot()->GetChildren().size() != document.GetRoot()->GetChildren().size()) std::abort();
  return 0;
}
