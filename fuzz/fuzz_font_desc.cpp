// Feeds arbitrary bytes to the bitmap-font description reader, then
// measures, wraps and lays out text with whatever glyphs it made. No input
// may read or write outside its buffers. The first byte picks whether a
// texture is given (so "Bitmap" lines are skipped and every glyph line is
// read) or "Bitmap" lines are followed (they name files that do not exist).
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/kes.h"
#include "engine/kesFont.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static KES* kes = kesCreate(KES_VERSION);
  (void)kes;
  if (size == 0) return 0;
  const bool givenTexture = data[0] & 1;
  const char* text = reinterpret_cast<const char*>(data + 1);
  const uint32_t length = uint32_t(size - 1);
  // A texture handle that no texture has: the font owns and frees it, which
  // must be harmless for an unknown handle.
  kesFont font(length ? length : 1, length ? text : "", "data/Font/fuzz.fnt", givenTexture ? 0x7FFFFFF0u : 0);

  // Some of the input again, as text to lay out.
  std::string sample(text, length < 200 ? length : 200);
  for (char& c : sample)
    if (c == '\0') c = ' ';
  font.SetTracking(float(data[0] >> 4) - 4);
  font.GetStringWidth(sample.c_str(), true);
  font.GetStringWidth(sample.c_str(), false);
  font.Render(10, 10, data[0] >> 1, sample.c_str());
  font.RenderFormattedBox(0, 0, float(data[0]), 100, data[0] >> 2, "%s", sample.c_str());
  return 0;
}
