// Bitmap fonts: one texture with the glyph images and a text description
// ("[KESFONT]" format) that places each glyph in it.
//
// Description: the first line is exactly "[KESFONT]"; "Bitmap = name" names
// the texture file (beside the description); "Char = "A", x, y, w, h, pre,
// post" or "Char = 41, x, y, w, h, pre, post" (hexadecimal code) places one
// glyph: its rectangle in the texture and the offsets added before and
// after it. Lines end in LF and/or CR; empty and unknown lines are skipped.
//
// kesFont draws each line from (x, y) down; kesFontEx moves glyphs up by
// half the font height (so the text's middle passes through y), turns the
// whole line with the font rotation about (x, y) and puts glyphs on whole
// pixels.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/kes.h"

class kesSprite;

// Alignment bits: horizontal (value & KESTEXT_HORZMASK) and, for the box
// operations, vertical (value & KESTEXT_VERTMASK).
enum {
  KESTEXT_LEFT = 0,
  KESTEXT_RIGHT = 1,
  KESTEXT_CENTER = 2,
  KESTEXT_HORZMASK = 3,
  KESTEXT_TOP = 0,
  KESTEXT_BOTTOM = 4,
  KESTEXT_MIDDLE = 8,
  KESTEXT_VERTMASK = 12,
};

// What both font classes share: the glyphs, their offsets, the drawing
// settings, loading and measuring. Not used on its own.
class kesFontBase {
 public:
  kesFontBase(const kesFontBase&) = delete;
  kesFontBase& operator=(const kesFontBase&) = delete;

  // Stored and applied to every glyph.
  void SetColor(uint32_t color);
  void SetZ(float z);
  void SetBlendMode(int blend);
  void SetScale(float scale) { m_scale = scale; }
  void SetProportion(float proportion) { m_proportion = proportion; }
  void SetRotation(float rotation) { m_rotation = rotation; }
  void SetTracking(float tracking) { m_tracking = tracking; }
  void SetSpacing(float spacing) { m_spacing = spacing; }

  uint32_t GetColor() const { return m_color; }
  float GetZ() const { return m_z; }
  int GetBlendMode() const { return m_blend; }
  float GetScale() const { return m_scale; }
  float GetProportion() const { return m_proportion; }
  float GetRotation() const { return m_rotation; }
  float GetTracking() const { return m_tracking; }
  float GetSpacing() const { return m_spacing; }
  // The greatest glyph height of the description.
  float GetHeight() const { return m_height; }
  // The glyph of a character (null when it has none).
  kesSprite* GetSprite(unsigned char c) const { return m_glyphs[c]; }
  float GetPreOffset(unsigned char c) const { return m_pre[c]; }
  float GetPostOffset(unsigned char c) const { return m_post[c]; }
  // The texture of the glyphs (the last one loaded; 0 when none).
  HTEXTURE GetTexture() const { return m_texture; }

 protected:
  kesFontBase();
  ~kesFontBase();

  // Reads a description. name is used for messages and as the folder of
  // "Bitmap" files; a given texture replaces every "Bitmap" line.
  void Load(const char* data, size_t size, const char* name, HTEXTURE texture, bool mipmap);
  // Reads the description file through the engine's resource loader.
  void LoadFile(const char* file, HTEXTURE texture, bool mipmap);

  // The glyph drawn for c: its own, else "?"'s, else null. *index is the
  // character whose offsets apply.
  kesSprite* GlyphFor(unsigned char c, unsigned char* index) const;
  // Width of text[0 .. length) (no line feeds in it), scaled.
  float PieceWidth(const char* text, size_t length) const;
  // Width of the line starting at text (up to a line feed or the end).
  float LineWidth(const char* text) const;
  // Widest line of the text.
  float WidestLine(const char* text) const;
  // Breaks the text in place at blanks so that each line fits in width w
  // (a word wider than the box stands alone); returns the line count.
  // measure gives the width of a piece of text without line feeds.
  template <class Measure>
  static int WrapText(char* text, float w, Measure measure);
  // The box position of the text: x by the horizontal alignment within w,
  // y by the vertical one within h.
  void PlaceInBox(float* x, float* y, float w, float h, int align, int lines) const;

  KES* m_kes;
  HTEXTURE m_texture;
  std::vector<HTEXTURE> m_ownedTextures;
  kesSprite* m_glyphs[256];
  float m_pre[256];
  float m_post[256];
  float m_height;
  float m_scale, m_proportion, m_rotation, m_tracking, m_spacing;
  uint32_t m_color;
  float m_z;
  int m_blend;

 private:
  void ParseGlyphLine(const char* line, size_t length, const char* name, HTEXTURE texture);
};

class kesFont : public kesFontBase {
 public:
  // With size 0 the description is the file name; otherwise data holds
  // size bytes of description and name only labels it. A texture given
  // replaces the description's "Bitmap" lines. The font owns its glyphs and
  // its texture.
  kesFont(uint32_t size, const char* data, const char* name, HTEXTURE texture = 0, bool mipmap = false);
  // A font from a description file.
  explicit kesFont(const char* file, bool mipmap = false);

  // The built-in font "SystemFont" (glyphs 32..255, 32 pixels high), made
  // from data inside the program; needs no file.
  static kesFont* CreateSystemFont();

  void Render(float x, float y, int align, const char* text);
  void RenderFormatted(float x, float y, int align, const char* format, ...)
      __attribute__((format(printf, 5, 6)));
  // Formatted, word-wrapped into the box x, y, w, h and aligned in it.
  void RenderFormattedBox(float x, float y, float w, float h, int align, const char* format, ...)
      __attribute__((format(printf, 7, 8)));
  // Width of the first line, or of the widest one.
  float GetStringWidth(const char* text, bool multiline = true) const;

 private:
  static char s_buffer[1024];
};

class kesFontEx : public kesFontBase {
 public:
  // A font from a description file; its "Bitmap" line names the texture.
  explicit kesFontEx(const char* file, bool mipmap = false);

  void Render(float x, float y, int align, const char* text);
  void RenderFormatted(float x, float y, int align, const char* format, ...)
      __attribute__((format(printf, 5, 6)));
  void RenderFormattedBox(float x, float y, float w, float h, int align, const char* format, ...)
      __attribute__((format(printf, 7, 8)));
  // Width of the first line, never below 0.
  float GetStringWidth(const char* text) const;
  // Width of the first line, or of the widest one.
  float GetStringWidthEx(const char* text, bool multiline = true) const;

 private:
  static char s_buffer[1024];
};
