// Feeds arbitrary text to the resource-script reader as a script that may
// include a second, fixed script and itself. The reader must end, never read
// outside the text, and never define two resources of one kind and name.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/ResScript.h"

namespace {

struct FuzzHost : kes::ResScriptHost {
  std::string main;
  bool LoadScript(const std::string& name, std::string* text) override {
    if (name == "main.res") {
      *text = main;
      return true;
    }
    if (name == "inc.res") {
      *text = "Texture t { filename = t.png resgroup = 1 }\nSprite s { texture = t rect = 0, 0, 8, 8 }\n";
      return true;
    }
    return false;
  }
  void Log(const std::string& line) override {
    if (line.empty()) std::abort();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzHost host;
  host.main.assign(reinterpret_cast<const char*>(data), size);
  std::vector<kes::ResDescription> out;
  if (!kes::ReadResourceScript("main.res", host, &out)) std::abort();
  std::set<std::pair<int, std::string>> seen;
  for (const kes::ResDescription& d : out) {
    if (d.kind < kes::RES_RESOURCE || d.kind > kes::RES_STRINGTABLE) std::abort();
    if (!seen.insert({d.kind, d.name}).second) std::abort();
  }
  return 0;
}
