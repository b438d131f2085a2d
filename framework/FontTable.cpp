#include "framework/FontTable.h"

#include "engine/kesFont.h"

namespace {

// The table frees what is left in it at process exit. Each font holds its
// own reference to the engine object, so the engine outlives its fonts.
struct OwnedFontTable {
  FontTable fonts;
  ~OwnedFontTable() {
    for (auto& entry : fonts) delete entry.second;
  }
};

OwnedFontTable& Table() {
  static OwnedFontTable table;
  return table;
}

}  // namespace

FontTable& GetFontTable() { return Table().fonts; }

kesFontEx* FindFont(const std::string& name) {
  const FontTable& fonts = GetFontTable();
  const auto it = fonts.find(name);
  return it == fonts.end() ? nullptr : it->second;
}

void LoadFont(const std::string& name, const std::string& path) {
  kesFontEx*& slot = GetFontTable()[name];
  delete slot;
  slot = nullptr;
  slot = new kesFontEx(path.c_str(), false);
}

void DeleteAllFonts() {
  FontTable& fonts = GetFontTable();
  for (auto& entry : fonts) delete entry.second;
  fonts.clear();
}
