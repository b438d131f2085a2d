/*
 * Loads bitmap fonts from a text description and draws strings with them. kesFontBase::Load splits
 * the description into lines, checks the header, opens textures from "Bitmap" lines and hands each
 * "Char" line to ParseGlyphLine, which builds one sprite per character code and records its pre
 * and post offsets and the tallest glyph height. Measuring and drawing both go through GlyphFor,
 * so a character with no glyph is measured and drawn as '?' in the same way. The formatted calls
 * of kesFont and kesFontEx print into a static 1024-byte buffer shared by every object of that
 * class, wrap it in place with WrapText for the box form, shift the origin with PlaceInBox and
 * then call Render.
 */
#include "engine/kesFont.h"

#include <cctype>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/SystemFontData.h"
#include "engine/kesSprite.h"
#include "engine/kesVector.h"

namespace {

// Longest description line the format knows.
constexpr size_t kMaxLine = 255;
// Glyph numbers beyond this are not a texture position or size.
constexpr long kMaxNumber = 1000000;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// A cursor over one line that never reads past its end.
struct LineReader {
  const char* p;
  const char* end;

  void SkipBlanks() {
    while (p < end && IsBlank(*p)) ++p;
  }
  bool Eat(char c) {
    if (p < end && *p == c) {
      ++p;
      return true;
    }
    return false;
  }
  bool StartsWith(const char* word) const {
    const size_t n = std::strlen(word);
    return size_t(end - p) >= n && std::memcmp(p, word, n) == 0;
  }
  // A decimal integer with an optional sign; false when there is none or
  // it is out of range.
  bool Int(long* value) {
    bool negative = false;
    // A lone sign with no digit after it still moves p forward, then fails the digit test below.
    if (p < end && (*p == '-' || *p == '+')) negative = *p++ == '-';
    if (p >= end || !std::isdigit(static_cast<unsigned char>(*p))) return false;
    // The range check follows each digit, so v stops at 1000001 at most and cannot overflow a
    // long. Example: "-12" sets negative, v goes 1 then 12, and *value becomes -12.
    long v = 0;
    while (p < end && std::isdigit(static_cast<unsigned char>(*p))) {
      v = v * 10 + (*p++ - '0');
      if (v > kMaxNumber) return false;
    }
    *value = negative ? -v : v;
    return true;
  }
};

// The folder part of a font path with its separator ("" when there is none):
// the last '\' counts first, else the last '/'.
std::string FolderOf(const char* name) {
  if (!name) return std::string();
  // A backslash anywhere wins even when a slash comes after it: "a\b/c.fnt" gives "a\".
  // "fonts/big.fnt" gives "fonts/", and "big.fnt" gives "".
  const char* sep = std::strrchr(name, '\\');
  if (!sep) sep = std::strrchr(name, '/');
  return sep ? std::string(name, size_t(sep - name) + 1) : std::string();
}

// printf into a buffer, cut to its size; a null format gives "".
void FormatInto(char* buffer, size_t size, const char* format, va_list args) {
  if (!format) {
    buffer[0] = '\0';
    return;
  }
  // Output longer than size - 1 characters is cut and ended with a zero byte.
  std::vsnprintf(buffer, size, format, args);
}

}  // namespace

// ---- Shared part ----

kesFontBase::kesFontBase()
    : m_kes(kesCreate(KES_VERSION)),
      m_texture(0),
      m_height(0),
      m_scale(1.0f),
      m_proportion(1.0f),
      m_rotation(0),
      m_tracking(0),
      m_spacing(1.0f),
      m_color(0xFFFFFFFF),
      m_z(0.5f),
      m_blend(BLEND_DEFAULT) {
  // Every code starts with no glyph and zero offsets, so codes the description never names read as
  // absent to GlyphFor and the measures.
  for (int i = 0; i < 256; ++i) {
    m_glyphs[i] = nullptr;
    m_pre[i] = 0;
    m_post[i] = 0;
  }
}

// Glyph sprites are deleted before the textures they draw from are freed, and the engine handle is
// released last because Texture_Free goes through it.
kesFontBase::~kesFontBase() {
  for (kesSprite*& g : m_glyphs) {
    delete g;
    g = nullptr;
  }
  for (HTEXTURE t : m_ownedTextures) m_kes->Texture_Free(t);
  if (m_kes) m_kes->Release();
}

// A null file name or a failed load leaves the font with no glyphs; a given texture is still
// recorded as owned so the destructor frees it.
void kesFontBase::LoadFile(const char* file, HTEXTURE texture, bool mipmap) {
  uint32_t size = 0;
  char* data = file ? static_cast<char*>(m_kes->Resource_Load(file, &size)) : nullptr;
  if (!data) {
    // The loader has said why; a font without a description draws nothing.
    if (texture) m_ownedTextures.push_back(texture);
    return;
  }
  Load(data, size, file, texture, mipmap);
  // Load copies the text into its own string, so the resource can be freed as soon as Load
  // returns.
  m_kes->Resource_Free(data);
}

void kesFontBase::Load(const char* data, size_t size, const char* name, HTEXTURE texture, bool mipmap) {
  if (!name) name = "";
  // The given texture is taken before the header check, so it is kept and freed even when the
  // description is rejected.
  if (texture) {
    m_texture = texture;
    m_ownedTextures.push_back(texture);
  }
  // A copy that ends at the first zero byte, as a text does.
  const char* zero = data ? static_cast<const char*>(std::memchr(data, 0, size)) : nullptr;
  const std::string text(data ? data : "", data ? (zero ? size_t(zero - data) : size) : 0);

  // current is the texture that later "Char" lines use; it starts as the given texture (or 0) and
  // changes at each "Bitmap" line.
  HTEXTURE current = texture;
  bool first = true;
  size_t pos = 0;
  while (pos < text.size()) {
    // CR and LF each end a line, so a CRLF pair leaves an empty line behind it, which the length
    // test skips.
    size_t stop = text.find_first_of("\r\n", pos);
    if (stop == std::string::npos) stop = text.size();
    const char* line = text.data() + pos;
    const size_t length = stop - pos;
    pos = stop + 1;
    if (length == 0) continue;

    // The first non-empty line must be exactly "[KESFONT]" with nothing after it; anything else
    // stops loading before any glyph is read.
    if (first) {
      first = false;
      if (length != 9 || std::memcmp(line, "[KESFONT]", 9) != 0) {
        m_kes->System_Log("Font %s has incorrect format.", name);
        return;
      }
      continue;
    }
    if (length > kMaxLine) {
      m_kes->System_Log("Font %s: a line of %u characters is longer than the format allows; skipped", name,
                        unsigned(length));
      continue;
    }
    LineReader r{line, line + length};
    if (r.StartsWith("Bitmap")) {
      // With a given texture every "Bitmap" line is ignored and all glyphs use that texture.
      if (texture) continue;  // the given texture serves every glyph
      // Skips the six letters of "Bitmap"; the file name then runs to the next whitespace, so a
      // name containing a blank is cut there.
      r.p += 6;
      r.SkipBlanks();
      if (!r.Eat('=')) continue;
      r.SkipBlanks();
      const char* start = r.p;
      while (r.p < r.end && !std::isspace(static_cast<unsigned char>(*r.p))) ++r.p;
      // Example: name "fonts/a.fnt" and "Bitmap = a.png" load "fonts/a.png".
      const std::string path = FolderOf(name) + std::string(start, size_t(r.p - start));
      current = m_kes->Texture_Load(path.c_str(), 0, mipmap);
      // A texture that fails to load ends parsing: glyphs from earlier lines are kept and no later
      // line is read.
      if (!current) return;  // the glyphs read so far stay
      m_texture = current;
      // A second "Bitmap" line switches only the glyphs after it; earlier glyphs keep the texture
      // they were made with, and each loaded texture is freed by the destructor.
      m_ownedTextures.push_back(current);
    } else if (r.StartsWith("Char")) {
      ParseGlyphLine(line, length, name, current);
    }
  }
  if (first) m_kes->System_Log("Font %s has incorrect format.", name);
}

void kesFontBase::ParseGlyphLine(const char* line, size_t length, const char* name, HTEXTURE texture) {
  // Starts after the four letters of "Char".
  LineReader r{line + 4, line + length};
  r.SkipBlanks();
  if (!r.Eat('=')) return;
  r.SkipBlanks();
  long code = 0;
  if (r.Eat('"')) {
    // One character between double quotes (which may itself be '"').
    if (r.p + 1 >= r.end || r.p[1] != '"') return;
    code = static_cast<unsigned char>(*r.p);
    r.p += 2;
  } else {
    // Example: "41" gives 4 * 16 + 1 = 65. "1FF" reaches 31 * 16 + 15 = 511 on its third digit,
    // over 255, and the line is dropped without a message.
    const char* digits = r.p;
    while (r.p < r.end && std::isxdigit(static_cast<unsigned char>(*r.p))) {
      const char c = *r.p++;
      const int d = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : (std::tolower(c) - 'a' + 10);
      code = code * 16 + d;
      if (code > 255) return;  // not a character of the font
    }
    // A value with no hexadecimal digit at all drops the line.
    if (r.p == digits) return;
  }
  // Six numbers follow, each after a comma: x, y, w, h in the texture, then the pre and post
  // offsets.
  long v[6];
  for (long& value : v) {
    r.SkipBlanks();
    if (!r.Eat(',')) {
      m_kes->System_Log("Font %s: glyph line of character %ld is incomplete; skipped", name, code);
      return;
    }
    r.SkipBlanks();
    if (!r.Int(&value)) {
      m_kes->System_Log("Font %s: glyph line of character %ld has a bad number; skipped", name, code);
      return;
    }
  }
  const long x = v[0], y = v[1], w = v[2], h = v[3];
  bool inside = x >= 0 && y >= 0 && w >= 0 && h >= 0;
  if (inside && texture) {
    // Only an image of known size can be checked.
    const int iw = m_kes->Texture_GetWidth(texture, true);
    const int ih = m_kes->Texture_GetHeight(texture, true);
    if (iw > 0 && ih > 0) inside = x + w <= iw && y + h <= ih;
  }
  if (!inside) {
    m_kes->System_Log("Font %s: glyph of character %ld lies outside its image; skipped", name, code);
    return;
  }
  kesSprite* glyph = new kesSprite(texture, float(x), float(y), float(w), float(h));
  // The current colour, z and blend are applied so glyphs read after a Set call match the ones set
  // earlier.
  glyph->SetColor(m_color);
  glyph->SetZ(m_z);
  glyph->SetBlendMode(m_blend);
  // A later line for the same character replaces the earlier glyph.
  delete m_glyphs[code];
  m_glyphs[code] = glyph;
  m_pre[code] = float(v[4]);
  m_post[code] = float(v[5]);
  // m_height holds the tallest unscaled glyph and stays 0 until a glyph of positive height is
  // read.
  if (float(h) > m_height) m_height = float(h);
}

// Stored for glyphs made later and pushed to each existing one; the other two setters below work
// the same way.
void kesFontBase::SetColor(uint32_t color) {
  m_color = color;
  for (kesSprite* g : m_glyphs)
    if (g) g->SetColor(color);
}

void kesFontBase::SetZ(float z) {
  m_z = z;
  for (kesSprite* g : m_glyphs)
    if (g) g->SetZ(z);
}

void kesFontBase::SetBlendMode(int blend) {
  m_blend = blend;
  for (kesSprite* g : m_glyphs)
    if (g) g->SetBlendMode(blend);
}

// *index is written even when neither glyph exists, so callers test the returned pointer before
// using the offsets.
kesSprite* kesFontBase::GlyphFor(unsigned char c, unsigned char* index) const {
  if (m_glyphs[c]) {
    *index = c;
    return m_glyphs[c];
  }
  *index = '?';
  return m_glyphs[static_cast<unsigned char>('?')];
}

float kesFontBase::PieceWidth(const char* text, size_t length) const {
  float width = 0;
  for (size_t i = 0; i < length; ++i) {
    unsigned char index;
    const kesSprite* glyph = GlyphFor(static_cast<unsigned char>(text[i]), &index);
    // Each glyph adds pre + width + post + tracking in texture pixels, tracking included after the
    // last one, and the sum is scaled once on return. Example: two glyphs of width 10, pre 1, post
    // 2, tracking 0, scale 2, proportion 1 give (13 + 13) * 2 = 52.
    if (glyph) width += m_pre[index] + glyph->GetWidth() + m_post[index] + m_tracking;
  }
  return width * m_scale * m_proportion;
}

float kesFontBase::LineWidth(const char* text) const {
  const char* end = std::strchr(text, '\n');
  return PieceWidth(text, end ? size_t(end - text) : std::strlen(text));
}

float kesFontBase::WidestLine(const char* text) const {
  float widest = 0;
  bool any = false;
  for (const char* line = text;;) {
    const float w = LineWidth(line);
    // The first line always sets widest, so a text whose lines all measure below 0 keeps its
    // largest negative width; a text ending in '\n' also measures the empty line after it.
    if (!any || w > widest) widest = w;
    any = true;
    const char* next = std::strchr(line, '\n');
    if (!next) break;
    line = next + 1;
  }
  return widest;
}

template <class Measure>
int kesFontBase::WrapText(char* text, float w, Measure measure) {
  int lines = 0;
  char* lineStart = text;
  char* word = text;
  for (;;) {
    char* end = word;
    while (*end && *end != ' ' && *end != '\n') ++end;
    if (measure(lineStart, size_t(end - lineStart)) > w) {
      if (word == lineStart) {
        // A word wider than the box stands alone: break after it.
        if (*end) *end = '\n';
        lineStart = *end ? end + 1 : end;
      } else {
        word[-1] = '\n';
        lineStart = word;
      }
      ++lines;
    }
    // An existing line feed ends the line without a measure and counts it.
    if (*end == '\n') {
      lineStart = end + 1;
      ++lines;
    } else if (*end == '\0') {
      ++lines;
      break;
    }
    // word moves one character past the separator, so two blanks in a row make an empty word that
    // is measured like any other.
    word = end + 1;
  }
  return lines;
}

// x moves only to the anchor that Render aligns against, the box's right edge or middle, since
// Render subtracts each line's width itself. Example for y: h 100, two lines, height 16, scale 1,
// spacing 1 gives a text height of 32, so bottom adds 68 and middle adds 34.
void kesFontBase::PlaceInBox(float* x, float* y, float w, float h, int align, int lines) const {
  switch (align & KESTEXT_HORZMASK) {
    case KESTEXT_RIGHT:
      *x += w;
      break;
    case KESTEXT_CENTER:
      *x += std::trunc(w / 2.0f);
      break;
    default:
      break;
  }
  const float textHeight = m_height * m_scale * m_spacing * float(lines);
  switch (align & KESTEXT_VERTMASK) {
    case KESTEXT_BOTTOM:
      *y += h - textHeight;
      break;
    case KESTEXT_MIDDLE:
      *y += std::trunc((h - textHeight) / 2.0f);
      break;
    default:
      break;
  }
}

// ---- kesFont ----

char kesFont::s_buffer[1024];

// With size 0, data is not read and name is loaded as the description file.
kesFont::kesFont(uint32_t size, const char* data, const char* name, HTEXTURE texture, bool mipmap) {
  if (size == 0)
    LoadFile(name, texture, mipmap);
  else
    Load(data, size, name, texture, mipmap);
}

kesFont::kesFont(const char* file, bool mipmap) { LoadFile(file, 0, mipmap); }

// The texture is made from the built-in image bytes and their size through a separate engine
// handle, which is released after the font, holding its own handle, has taken ownership of the
// texture.
kesFont* kesFont::CreateSystemFont() {
  KES* kes = kesCreate(KES_VERSION);
  const HTEXTURE texture = kes->Texture_Load(reinterpret_cast<const char*>(kSystemFontImage),
                                             uint32_t(kSystemFontImageSize), false);
  if (!texture) kes->System_Log("SystemFont: can't make the glyph texture");
  kesFont* font =
      new kesFont(uint32_t(kSystemFontDescriptionSize), kSystemFontDescription, "SystemFont", texture);
  kes->Release();
  return font;
}

float kesFont::GetStringWidth(const char* text, bool multiline) const {
  if (!text) return 0;
  return multiline ? WidestLine(text) : LineWidth(text);
}

void kesFont::Render(float x, float y, int align, const char* text) {
  if (!text) return;
  const int horizontal = align & KESTEXT_HORZMASK;
  auto lineX = [&](const char* line) {
    if (horizontal == KESTEXT_RIGHT) return x - LineWidth(line);
    if (horizontal == KESTEXT_CENTER) return x - std::trunc(LineWidth(line) / 2.0f);
    return x;
  };
  const float hscale = m_scale * m_proportion;
  float fx = lineX(text);
  for (const char* p = text; *p; ++p) {
    if (*p == '\n') {
      // Lines advance by the scaled, spaced height cut to whole pixels.
      y += std::trunc(m_height * m_scale * m_spacing);
      fx = lineX(p + 1);
      continue;
    }
    unsigned char index;
    kesSprite* glyph = GlyphFor(static_cast<unsigned char>(*p), &index);
    if (!glyph) continue;
    // The pre offset moves the pen before the glyph is drawn; width, post offset and tracking move
    // it after.
    fx += m_pre[index] * hscale;
    glyph->RenderEx(fx, y, m_rotation, hscale, m_scale);
    fx += (glyph->GetWidth() + m_post[index] + m_tracking) * hscale;
  }
}

void kesFont::RenderFormatted(float x, float y, int align, const char* format, ...) {
  va_list args;
  va_start(args, format);
  // Formatted text longer than 1023 characters is cut to fit s_buffer.
  FormatInto(s_buffer, sizeof s_buffer, format, args);
  va_end(args);
  Render(x, y, align, s_buffer);
}

void kesFont::RenderFormattedBox(float x, float y, float w, float h, int align, const char* format, ...) {
  va_list args;
  va_start(args, format);
  FormatInto(s_buffer, sizeof s_buffer, format, args);
  va_end(args);
  // WrapText writes its line feeds into s_buffer, and Render breaks lines on those same
  // characters.
  const int lines = WrapText(s_buffer, w, [this](const char* t, size_t n) { return PieceWidth(t, n); });
  PlaceInBox(&x, &y, w, h, align, lines);
  Render(x, y, align, s_buffer);
}

// ---- kesFontEx ----

char kesFontEx::s_buffer[1024];

kesFontEx::kesFontEx(const char* file, bool mipmap) { LoadFile(file, 0, mipmap); }

float kesFontEx::GetStringWidth(const char* text) const {
  if (!text) return 0;
  const float w = LineWidth(text);
  // Negative widths from negative offsets are reported as 0 here but not by GetStringWidthEx.
  return w < 0 ? 0 : w;
}

float kesFontEx::GetStringWidthEx(const char* text, bool multiline) const {
  if (!text) return 0;
  return multiline ? WidestLine(text) : LineWidth(text);
}

void kesFontEx::Render(float x, float y, int align, const char* text) {
  if (!text) return;
  const int horizontal = align & KESTEXT_HORZMASK;
  // The line start is an offset along the line rather than an x position, because each glyph's
  // position is rotated about (x, y) before drawing.
  auto lineStart = [&](const char* line) {
    if (horizontal == KESTEXT_RIGHT) return -LineWidth(line);
    if (horizontal == KESTEXT_CENTER) return -std::trunc(LineWidth(line) / 2.0f);
    return 0.0f;
  };
  const float hscale = m_scale * m_proportion;
  float offset = lineStart(text);
  for (const char* p = text; *p; ++p) {
    if (*p == '\n') {
      // fabs keeps the line advance downward even when scale or spacing is negative.
      y += std::fabs(std::trunc(m_scale * m_height * m_spacing));
      offset = lineStart(p + 1);
      continue;
    }
    unsigned char index;
    kesSprite* glyph = GlyphFor(static_cast<unsigned char>(*p), &index);
    if (!glyph) continue;
    offset += m_pre[index] * hscale;
    // The glyph's point on the line is raised by half the unscaled font height, turned by the font
    // rotation, and then cut to whole pixels.
    kesVector v(offset, -m_height / 2.0f);
    v.Rotate(m_rotation);
    glyph->RenderEx(std::trunc(x + v.x), std::trunc(y + v.y), m_rotation, hscale, m_scale);
    offset += (m_post[index] + glyph->GetWidth() + m_tracking) * hscale;
  }
}

void kesFontEx::RenderFormatted(float x, float y, int align, const char* format, ...) {
  va_list args;
  va_start(args, format);
  FormatInto(s_buffer, sizeof s_buffer, format, args);
  va_end(args);
  Render(x, y, align, s_buffer);
}

void kesFontEx::RenderFormattedBox(float x, float y, float w, float h, int align, const char* format, ...) {
  va_list args;
  va_start(args, format);
  FormatInto(s_buffer, sizeof s_buffer, format, args);
  va_end(args);
  // Widths are clamped at 0 for wrapping, matching GetStringWidth.
  const int lines = WrapText(s_buffer, w, [this](const char* t, size_t n) {
    const float width = PieceWidth(t, n);
    return width < 0 ? 0.0f : width;
  });
  PlaceInBox(&x, &y, w, h, align, lines);
  Render(x, y, align, s_buffer);
}
