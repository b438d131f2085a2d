// Bitmap fonts: reading the description, measuring, placing glyphs for each
// alignment, word wrapping in a box, and the built-in font.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>

#include "engine/kes.h"
#include "engine/kesFont.h"
#include "engine/kesSprite.h"
#include "support/HeadlessEngine.h"
#include "support/test_support.h"

namespace {

class FontTest : public HeadlessEngineTest {
 protected:

  // A font from a description in memory (no texture, so glyphs draw
  // untextured; positions are what these tests look at).
  static kesFont* FromText(const std::string& text) {
    return new kesFont(uint32_t(text.size()), text.data(), "test.fnt");
  }
  // Where glyph c was drawn last (its top-left corner).
  static std::pair<float, float> Drawn(const kesFontBase& f, char c) {
    const kesQuad& q = f.GetSprite(static_cast<unsigned char>(c))->GetQuad();
    return {q.v[0].x, q.v[0].y};
  }

};

// Letters a..l of 10 x 20 pixels and a blank of 10 pixels, no offsets.
const char* kBoxFont =
    "[KESFONT]\n"
    "Char=\" \",0,0,10,20,0,0\n"
    "Char=\"a\",10,0,10,20,0,0\nChar=\"b\",20,0,10,20,0,0\nChar=\"c\",30,0,10,20,0,0\n"
    "Char=\"d\",40,0,10,20,0,0\nChar=\"e\",50,0,10,20,0,0\nChar=\"f\",60,0,10,20,0,0\n"
    "Char=\"g\",70,0,10,20,0,0\nChar=\"h\",80,0,10,20,0,0\nChar=\"i\",90,0,10,20,0,0\n"
    "Char=\"j\",100,0,10,20,0,0\nChar=\"k\",110,0,10,20,0,0\nChar=\"l\",120,0,10,20,0,0\n";

TEST_F(FontTest, ReadsGlyphLines) {
  std::unique_ptr<kesFont> f(
      FromText("\r\n[KESFONT]\r\n\r\n"
               "Char=\"A\", 1, 2, 30, 32, -1, 2\r"
               "Char = 42 ,5,6,7,8,0,0\n"    // hexadecimal code: 'B'
               "Char=\"\"\",9,9,4,40,1,1\n"  // the double quote itself
               "Char=E9,0,0,12,12,0,0\n"
               "Comment line\n"
               "Char=100,0,0,50,50,0,0\n"));  // code 256: not a character
  const kesSprite* a = f->GetSprite('A');
  ASSERT_NE(a, nullptr);
  float x, y, w, h;
  a->GetTextureRect(&x, &y, &w, &h);
  EXPECT_EQ(x, 1);
  EXPECT_EQ(y, 2);
  EXPECT_EQ(w, 30);
  EXPECT_EQ(h, 32);
  EXPECT_EQ(f->GetPreOffset('A'), -1);
  EXPECT_EQ(f->GetPostOffset('A'), 2);
  ASSERT_NE(f->GetSprite('B'), nullptr);
  EXPECT_EQ(f->GetSprite('B')->GetWidth(), 7);
  ASSERT_NE(f->GetSprite('"'), nullptr);
  EXPECT_NE(f->GetSprite(0xE9), nullptr);
  EXPECT_EQ(f->GetSprite(0x00), nullptr);
  EXPECT_EQ(f->GetHeight(), 40);  // the tallest glyph
}

TEST_F(FontTest, QuotedAndHexadecimalLinesDefineTheSameGlyph) {
  std::unique_ptr<kesFont> f(FromText("[KESFONT]\nChar=\"A\",0,0,10,10,0,0\nChar=41,20,0,5,10,0,0\n"));
  ASSERT_NE(f->GetSprite('A'), nullptr);
  EXPECT_EQ(f->GetSprite('A')->GetWidth(), 5);  // the later line replaced the glyph
}

TEST_F(FontTest, RejectsAWrongFirstLine) {
  for (const char* text :
       {"[KESFONT] \nChar=\"A\",0,0,10,10,0,0\n", "KESFONT\nChar=\"A\",0,0,10,10,0,0\n", ""}) {
    std::unique_ptr<kesFont> f(FromText(text));
    EXPECT_EQ(f->GetSprite('A'), nullptr) << text;
  }
  EXPECT_NE(Log().find("Font test.fnt has incorrect format."), std::string::npos) << Log();
}

TEST_F(FontTest, MalformedGlyphLinesAreSkipped) {
  std::string longLine = "Char=\"C\",0,0,10,10,0,0" + std::string(300, ' ');
  std::unique_ptr<kesFont> f(FromText(std::string("[KESFONT]\n") +
                                      "Char=\"A\",0,0,10,10,0\n"                // one number short
                                      "Char=\"B\",0,0,99999999999999,10,0,0\n"  // out of range
                                      + longLine + "\n" +
                                      "Char=\"D\",0,0,-4,10,0,0\n"  // negative size
                                      "Char=\"E\",x,0,4,10,0,0\n"   // not a number
                                      "Char=\"F\n"                  // cut short
                                      "Char=ZZ,0,0,4,4,0,0\n"       // no hexadecimal digit
                                      "Char=\"G\",0,0,10,10,0,0\n"));
  for (char c : {'A', 'B', 'C', 'D', 'E', 'F'}) EXPECT_EQ(f->GetSprite(c), nullptr) << c;
  EXPECT_NE(f->GetSprite('G'), nullptr);
  EXPECT_NE(Log().find("longer than the format allows"), std::string::npos);
}

TEST_F(FontTest, MissingFileGivesAnEmptyFont) {
  kesFontEx f((testsupport::TempDir() + "none.fnt").c_str());
  EXPECT_EQ(f.GetSprite('A'), nullptr);
  EXPECT_EQ(f.GetStringWidth("ABC"), 0);
  f.Render(0, 0, KESTEXT_LEFT, "ABC");
}

TEST_F(FontTest, WidthsUseOffsetsTrackingAndTheQuestionMark) {
  std::unique_ptr<kesFont> f(
      FromText("[KESFONT]\nChar=\"A\",0,0,10,20,1,2\nChar=\"?\",0,0,6,20,0,0\nChar=\"B\",0,0,30,20,0,0\n"));
  EXPECT_FLOAT_EQ(f->GetStringWidth("A"), 13);
  EXPECT_FLOAT_EQ(f->GetStringWidth("A~"), 19);  // '~' counts as '?'
  EXPECT_FLOAT_EQ(f->GetStringWidth("A\nBB"), 60);
  EXPECT_FLOAT_EQ(f->GetStringWidth("A\nBB", false), 13);
  f->SetTracking(1);
  f->SetScale(2);
  f->SetProportion(0.5f);
  EXPECT_FLOAT_EQ(f->GetStringWidth("AA"), 28);
}

TEST_F(FontTest, GlyphsWithoutQuestionMarkAreSkipped) {
  std::unique_ptr<kesFont> f(FromText("[KESFONT]\nChar=\"A\",0,0,10,20,0,0\nChar=\"B\",0,0,10,20,0,0\n"));
  f->Render(0, 0, KESTEXT_LEFT, "A~B");
  EXPECT_EQ(Drawn(*f, 'B').first, 10);  // '~' took no room
  EXPECT_FLOAT_EQ(f->GetStringWidth("A~B"), 20);
}

TEST_F(FontTest, HorizontalAlignment) {
  // One glyph of 101 pixels: centred at 200 it starts at 200 - trunc(50.5).
  std::unique_ptr<kesFont> f(FromText("[KESFONT]\nChar=\"W\",0,0,101,20,0,0\nChar=\"i\",0,0,10,20,0,0\n"));
  struct Case {
    int align;
    float x;
  } cases[] = {{KESTEXT_LEFT, 200}, {KESTEXT_RIGHT, 99}, {KESTEXT_CENTER, 150}};
  for (const Case& c : cases) {
    f->Render(200, 40, c.align, "W");
    EXPECT_EQ(Drawn(*f, 'W'), std::make_pair(c.x, 40.0f)) << c.align;
  }
  // Each line is aligned on its own.
  f->Render(200, 40, KESTEXT_RIGHT, "W\ni");
  EXPECT_EQ(Drawn(*f, 'i'), std::make_pair(190.0f, 60.0f));
}

TEST_F(FontTest, OffsetsAndScaleAlongTheLine) {
  std::unique_ptr<kesFont> f(FromText("[KESFONT]\nChar=\"A\",0,0,10,20,2,3\nChar=\"B\",0,0,10,20,-1,0\n"));
  f->SetScale(2);
  f->Render(0, 0, KESTEXT_LEFT, "AB");
  EXPECT_EQ(Drawn(*f, 'A').first, 4);
  EXPECT_EQ(Drawn(*f, 'B').first, 4 + 26 - 2);
  const kesQuad& q = f->GetSprite('B')->GetQuad();
  EXPECT_EQ(q.v[2].x - q.v[0].x, 20);  // drawn at twice its size
  EXPECT_EQ(q.v[2].y - q.v[0].y, 40);
  f->SetScale(1);
  f->SetSpacing(1.5f);
  f->Render(0, 0, KESTEXT_LEFT, "A\nB");
  EXPECT_EQ(Drawn(*f, 'B').second, 30);
}

TEST_F(FontTest, ColourDepthAndBlendReachEveryGlyph) {
  std::unique_ptr<kesFont> f(FromText(kBoxFont));
  f->SetColor(0x80112233);
  f->SetZ(0.1f);
  f->SetBlendMode(BLEND_COLORADD);
  for (char c : {'a', 'f', 'l', ' '}) {
    EXPECT_EQ(f->GetSprite(c)->GetColor(3), 0x80112233u);
    EXPECT_EQ(f->GetSprite(c)->GetZ(0), 0.1f);
    EXPECT_EQ(f->GetSprite(c)->GetBlendMode(), BLEND_COLORADD);
  }
}

TEST_F(FontTest, ExFontCentresGlyphsOnTheLine) {
  const std::string path = testsupport::WriteTempFile(
      "ex.fnt", "[KESFONT]\r\nChar=\"A\",0,0,20,32,0,0\r\nChar=\"B\",0,0,20,32,0,0\r\n");
  kesFontEx ex(path.c_str());
  kesFont plain(0, nullptr, path.c_str());
  ex.Render(50, 100, KESTEXT_LEFT, "A");
  plain.Render(50, 100, KESTEXT_LEFT, "A");
  EXPECT_EQ(Drawn(ex, 'A'), std::make_pair(50.0f, 84.0f));
  EXPECT_EQ(Drawn(plain, 'A'), std::make_pair(50.0f, 100.0f));
  // Turned a quarter: the line runs down the screen, glyphs on whole pixels.
  ex.SetRotation(3.14159265f / 2);
  ex.Render(50.5f, 100.5f, KESTEXT_LEFT, "AB");
  EXPECT_EQ(Drawn(ex, 'B').first, std::trunc(50.5f + 16));
  EXPECT_EQ(Drawn(ex, 'B').second, std::trunc(100.5f + 20));
  EXPECT_EQ(ex.GetStringWidth("AB\nAAAA"), 40);
  EXPECT_EQ(ex.GetStringWidthEx("AB\nAAAA"), 80);
}

TEST_F(FontTest, ExFontWidthIsNeverNegative) {
  const std::string path = testsupport::WriteTempFile("neg.fnt", "[KESFONT]\nChar=\"A\",0,0,2,8,-5,-5\n");
  kesFontEx ex(path.c_str());
  EXPECT_EQ(ex.GetStringWidth("AAA"), 0);
  EXPECT_LT(ex.GetStringWidthEx("AAA"), 0);
}

TEST_F(FontTest, BoxWrapsAtBlanks) {
  std::unique_ptr<kesFont> f(FromText(kBoxFont));
  // 35 pixels hold a word of three letters; "ab cd" (50) does not fit.
  f->RenderFormattedBox(100, 200, 35, 500, KESTEXT_LEFT, "%s cd %s", "ab", "efg");
  EXPECT_EQ(Drawn(*f, 'a'), std::make_pair(100.0f, 200.0f));
  EXPECT_EQ(Drawn(*f, 'c'), std::make_pair(100.0f, 220.0f));
  EXPECT_EQ(Drawn(*f, 'e'), std::make_pair(100.0f, 240.0f));
  EXPECT_EQ(Drawn(*f, 'g'), std::make_pair(120.0f, 240.0f));
}

TEST_F(FontTest, BoxAlignment) {
  std::unique_ptr<kesFont> f(FromText(kBoxFont));
  struct Case {
    int align;
    float x, y;  // of the first glyph of "ab" (one line, 20 pixels high)
  } cases[] = {
      {KESTEXT_LEFT | KESTEXT_TOP, 100, 200},
      {KESTEXT_RIGHT | KESTEXT_TOP, 100 + 101 - 20, 200},
      {KESTEXT_CENTER | KESTEXT_TOP, 100 + 50 - 10, 200},
      {KESTEXT_LEFT | KESTEXT_BOTTOM, 100, 200 + 61 - 20},
      {KESTEXT_LEFT | KESTEXT_MIDDLE, 100, 200 + 20},  // trunc((61 - 20) / 2)
  };
  for (const Case& c : cases) {
    f->RenderFormattedBox(100, 200, 101, 61, c.align, "ab");
    EXPECT_EQ(Drawn(*f, 'a'), std::make_pair(c.x, c.y)) << c.align;
  }
}

TEST_F(FontTest, WordWiderThanTheBoxBreaksAfterItself) {
  std::unique_ptr<kesFont> f(FromText(kBoxFont));
  // "abcdefgh" (80) alone is wider than 35: the break comes after the word,
  // never inside it, and the line after a lone wide word counts twice for
  // the vertical placement (three lines of 20 in a box of 100: y + 20).
  f->RenderFormattedBox(0, 0, 35, 100, KESTEXT_LEFT | KESTEXT_MIDDLE, "abcdefgh ij");
  EXPECT_EQ(Drawn(*f, 'a'), std::make_pair(0.0f, 20.0f));
  EXPECT_EQ(Drawn(*f, 'h'), std::make_pair(70.0f, 20.0f));
  EXPECT_EQ(Drawn(*f, 'i'), std::make_pair(0.0f, 40.0f));
}

TEST_F(FontTest, FormattingIsCutAt1023Characters) {
  std::unique_ptr<kesFont> f(FromText(kBoxFont));
  const std::string many(3000, 'a');
  f->RenderFormatted(0, 0, KESTEXT_LEFT, "%s", many.c_str());
  EXPECT_EQ(Drawn(*f, 'a').first, 1022 * 10);
}

TEST_F(FontTest, SystemFontHasEveryCharacterFrom32To255) {
  std::unique_ptr<kesFont> f(kesFont::CreateSystemFont());
  for (int c = 32; c <= 255; ++c) {
    const kesSprite* g = f->GetSprite(static_cast<unsigned char>(c));
    ASSERT_NE(g, nullptr) << c;
    EXPECT_EQ(g->GetHeight(), 32) << c;
    EXPECT_EQ(f->GetPreOffset(static_cast<unsigned char>(c)), -1);
    EXPECT_EQ(f->GetPostOffset(static_cast<unsigned char>(c)), -1);
  }
  EXPECT_EQ(f->GetSprite(31), nullptr);
  EXPECT_EQ(f->GetHeight(), 32);
  // A monospaced face: every printable character advances alike.
  EXPECT_EQ(f->GetStringWidth("iiii"), f->GetStringWidth("WWWW"));
}

}  // namespace
