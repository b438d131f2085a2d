// The text entity drawn with a real bitmap font into the offscreen frame:
// percent signs, opacity, the font's state kept, boxes, clipping, widths,
// the form read from an XML element, and the script class with its
// creation function in real Lua.
#include <gtest/gtest.h>

#include <luabind/luabind.hpp>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "support/GfxFixture.h"
#include "engine/kesFont.h"
#include "framework/ColorSwitcher.h"
#include "framework/FontTable.h"
#include "framework/StringManager.h"
#include "framework/TextEntity.h"
#include "framework/XMLDocument.h"
#include "framework/script/ScriptManager.h"
#include "support/EntityTestSupport.h"

using namespace entitytest;

namespace {

// A text as the entity is given it, and the characters it is expected to draw.
struct PercentCase {
  std::string name;
  std::string text;
  std::string drawn;
};
void PrintTo(const PercentCase& c, std::ostream* os) { *os << c.name; }

// Only "%%" collapses, read left to right, so "%%%" draws as "%%": the first pair becomes one sign
// and the last sign stays. Conversion letters and single signs draw unchanged.
const std::vector<PercentCase> kPercentCases = {
    {"a_doubled_sign_draws_one", "50%%", "50%"},
    {"conversions_draw_as_themselves", "%s%n%d", "%s%n%d"},
    {"a_single_sign_stays", "100%", "100%"},
    {"a_trailing_sign_stays", "ab%", "ab%"},
    {"three_signs_draw_two", "%%%", "%%"},
};

std::vector<PercentCase> WithLongText() {
  std::vector<PercentCase> cases = kPercentCases;
  cases.push_back({"long_texts_are_cut_to_1023", std::string(1500, 'x'), std::string(1023, 'x')});
  return cases;
}

std::string CaseName(const ::testing::TestParamInfo<PercentCase>& info) { return info.param.name; }

class PercentSigns : public ::testing::TestWithParam<PercentCase> {};

// DrawnText is called on the class, with no entity or font involved.
TEST_P(PercentSigns, AreDrawnAsTextNeverAsAFormat) { EXPECT_EQ(TextEntity::DrawnText(GetParam().text), GetParam().drawn); }

INSTANTIATE_TEST_SUITE_P(Texts, PercentSigns, ::testing::ValuesIn(WithLongText()), CaseName);

// A font whose glyphs have no texture, so each draws as a solid block of
// the font's colour, 8 pixels high: "%" is 6 pixels wide, the blank, the
// digits and the letters used here 3, and there is no "?" to stand in for
// a missing character.
constexpr int kGlyphHeight = 8;
// Must agree with the widths BlockFontText writes, since every expected span below is computed
// from it.
int BlockWidth(char c) { return c == '%' ? 6 : 3; }
int BlocksWidth(const std::string& text) {
  int w = 0;
  for (char c : text) w += BlockWidth(c);
  return w;
}
// Writes one Char line for each character any text here draws, with its width and the 8-pixel
// height as the fourth and fifth fields and zero in the rest.
std::string BlockFontText() {
  std::string text = "[KESFONT]\n";
  for (char c : std::string("% 015abdnsx"))
    text += "Char=\"" + std::string(1, c) + "\",0,0," + std::to_string(BlockWidth(c)) + "," +
            std::to_string(kGlyphHeight) + ",0,0\n";
  return text;
}

// Lit pixels: [left, right) x [top, bottom).
struct Span {
  // Half-open, so a glyph 3 pixels wide starting at x 4 is left 4, right 7.
  int left = 0, right = 0, top = 0, bottom = 0;
  bool operator==(const Span& o) const {
    return left == o.left && right == o.right && top == o.top && bottom == o.bottom;
  }
  bool operator!=(const Span& o) const { return !(*this == o); }
};
std::ostream& operator<<(std::ostream& os, const Span& s) {
  return os << "[" << s.left << ", " << s.right << ") x [" << s.top << ", " << s.bottom << ")";
}

// Each test gets a fresh TestEngine bound to the fixture's kes and works through that engine's
// entity manager.
class TextEntityTest : public gfxtest::GfxFixture {
 protected:
  void SetUp() override {
    GfxFixture::SetUp();
    luatest::OpenTestLog();
    engine = std::make_unique<TestEngine>();
    engine->SetKES(kes);
    manager = engine->GetEntityManager();
  }
  void TearDown() override {
    // The engine goes first, then every loaded font is deleted and the font table emptied, so each
    // test starts with no fonts.
    engine.reset();
    DeleteAllFonts();
    GetFontTable().clear();
    luatest::CloseTestLog();
    GfxFixture::TearDown();
  }

  // The block font under the name "Blocks".
  kesFontEx* Blocks() {
    // Loaded on the first call only; later calls find it by name.
    if (!FindFont("Blocks")) LoadFont("Blocks", testsupport::WriteTempFile("Font/Blocks.fnt", BlockFontText()));
    return FindFont("Blocks");
  }
  // A text entity in the block font at (x, y), added to the manager.
  TextEntity* Text(const std::string& text, float x, float y, int alignment = 0) {
    // The font must be loaded before SetFont, which otherwise warns and leaves the entity with no
    // font, as AMissingFontLeavesNoFontAndWarns shows.
    Blocks();
    auto* e = new TextEntity("", nullptr);
    e->SetFont("Blocks");
    e->SetText(text);
    e->SetXY(x, y);
    e->SetTextAlignment(alignment);
    manager->AddEntity(e);
    return e;
  }
  // One frame: the manager's update, then black and the render list.
  void Draw() {
    // The update comes before the render, so positions taken from a parent are current when drawn.
    manager->Update(0.0f);
    ASSERT_TRUE(kes->Gfx_BeginScene());
    kes->Gfx_Clear(0xFF000000u);
    manager->Render();
    kes->Gfx_EndScene();
  }
  // The lit pixels of the frame; all zero when nothing is lit.
  Span Lit() {
    const std::vector<uint32_t> px = device->ReadPixels(0, 0, gfxtest::kScreenW, gfxtest::kScreenH, 0);
    // Starts inverted, with left at the screen width and right at 0, so the first lit pixel sets
    // all four edges and later ones only widen them.
    Span s{gfxtest::kScreenW, 0, gfxtest::kScreenH, 0};
    bool any = false;
    for (int y = 0; y < gfxtest::kScreenH; ++y)
      for (int x = 0; x < gfxtest::kScreenW; ++x)
        if (px[size_t(y * gfxtest::kScreenW + x)] & 0xFFFFFFu) {
          any = true;
          s.left = std::min(s.left, x);
          s.right = std::max(s.right, x + 1);
          s.top = std::min(s.top, y);
          s.bottom = std::max(s.bottom, y + 1);
        }
    // An empty span when nothing is lit, so tests can compare against Span{}.
    return any ? s : Span{};
  }
  // Lit pixels in row y between x0 and x1.
  int LitInRow(int y, int x0 = 0, int x1 = gfxtest::kScreenW) {
    int n = 0;
    // Counts columns in [x0, x1) whose RGB is non-zero.
    for (int x = x0; x < x1; ++x)
      if (Rgb(x, y)) ++n;
    return n;
  }

  std::unique_ptr<TestEngine> engine;
  EntityManager* manager = nullptr;
};

class PercentPixels : public TextEntityTest, public ::testing::WithParamInterface<PercentCase> {};

TEST_P(PercentPixels, DrawTheCharactersOfTheTextAndMeasureWhatIsDrawn) {
  TextEntity* text = Text(GetParam().text, 4, 20);
  Draw();
  const int width = BlocksWidth(GetParam().drawn);
  // The font centres the line on y, so at y 20 the 8-pixel glyphs fill rows 16 to 23. For example,
  // "50%" is 3 + 3 + 6 = 12 pixels, lit over [4, 16), and GetWidth must report the same 12.
  EXPECT_EQ(Lit(), (Span{4, 4 + width, 20 - kGlyphHeight / 2, 20 + kGlyphHeight / 2}));
  EXPECT_EQ(text->GetWidth(), float(width));
}

INSTANTIATE_TEST_SUITE_P(Texts, PercentPixels, ::testing::ValuesIn(kPercentCases), CaseName);

TEST_F(TextEntityTest, AnEmptyTextDrawsNothingAndLeavesTheFontAsItWas) {
  kesFontEx* font = Blocks();
  // The font's colour is set before the entity takes the font, and the entity is then given white.
  // With nothing drawn, the frame stays black and the font still holds its own colour.
  font->SetColor(0xFF123456u);
  TextEntity* text = Text("", 10, 20);
  text->SetTextColor(0xFFFFFFFFu);
  Draw();
  EXPECT_EQ(Lit(), Span{});
  EXPECT_EQ(font->GetColor(), 0xFF123456u);
}

struct OpacityCase {
  std::string name;
  uint32_t color;
  float parentOpacity, ownOpacity;
  uint32_t expectedRgb;  // over black
};
void PrintTo(const OpacityCase& c, std::ostream* os) { *os << c.name; }

class TextOpacity : public TextEntityTest, public ::testing::WithParamInterface<OpacityCase> {};

TEST_P(TextOpacity, FadesTheColoursAlpha) {
  const OpacityCase& c = GetParam();
  auto* parent = new Probe("parent");
  // The text's alpha is its colour's alpha times its own opacity times the parent's, and the draw
  // over black shows that alpha in the RGB.
  parent->SetOpacity(c.parentOpacity);
  manager->AddEntity(parent);
  TextEntity* text = Text("aaa", 10, 20);
  text->AttachTo(parent);
  text->SetTextColor(c.color);
  text->SetOpacity(c.ownOpacity);
  Draw();
  // (12, 20) lies inside the first "a", drawn at x 10 to 12 and rows 16 to 23.
  EXPECT_EQ(Rgb(12, 20), c.expectedRgb);
  // After the draw the font holds white again, not the case's colour.
  EXPECT_EQ(Blocks()->GetColor(), 0xFFFFFFFFu) << "the font's colour comes back";
}

INSTANTIATE_TEST_SUITE_P(
    Opacities, TextOpacity,
    ::testing::Values(OpacityCase{"half_opacity_draws_with_alpha_127", 0xFFFFFFFFu, 1.0f, 0.5f, 0x7F7F7Fu},
                      OpacityCase{"the_parents_opacity_multiplies", 0xFF00FF00u, 0.5f, 0.5f, 0x003F00u},
                      OpacityCase{"the_colours_own_alpha_multiplies", 0x80FF0000u, 1.0f, 0.5f, 0x400000u},
                      OpacityCase{"full_opacity_keeps_the_colour", 0xFF0000FFu, 1.0f, 1.0f, 0x0000FFu}),
    [](const ::testing::TestParamInfo<OpacityCase>& info) { return info.param.name; });

// Setting a font copies its colour into the entity and replaces any colour set before. The text is
// green after Text, red after SetTextColor and green again after SetFont("Blocks"); SetFontObject
// does the same.
TEST_F(TextEntityTest, SettingAFontReplacesTheColourByTheFonts) {
  Blocks()->SetColor(0xFF00FF00u);
  TextEntity* text = Text("aaa", 10, 20);
  EXPECT_EQ(text->GetTextColor(), 0xFF00FF00u);
  text->SetTextColor(0xFFFF0000u);
  Draw();
  EXPECT_EQ(Rgb(12, 20), 0xFF0000u);
  text->SetFont("Blocks");
  Draw();
  EXPECT_EQ(Rgb(12, 20), 0x00FF00u);
  text->SetTextColor(0xFFFF0000u);
  text->SetFontObject(Blocks());
  EXPECT_EQ(text->GetTextColor(), 0xFF00FF00u) << "the font object does the same";
}

// The rectangle is taken relative to the parent's position at the moment EnableClipping is called,
// and it does not move afterwards.
TEST_F(TextEntityTest, ClippingIsFixedAtTheCallAndTheWholeScreenIsOpenAgainAfterTheDraw) {
  auto* parent = new Probe("parent");
  parent->SetXY(10, 10);
  manager->AddEntity(parent);
  // 24 pixels of text from x 10, rows 16 to 23.
  TextEntity* clipped = Text("aaaaaaaa", 0, 10);
  clipped->AttachTo(parent);
  // This update places the child under its parent at (10, 10) before the rectangle is fixed.
  manager->Update(0.0f);
  clipped->EnableClipping(5, 0, 10, 30);  // x 15 to 24, y 10 to 39
  // Drawn after it, with no clipping of its own: 24 pixels in rows 31 to 38.
  TextEntity* after = Text("aaaaaaaa", 10, 35);
  after->SetZ(-1.0f);
  Draw();
  // Columns 15 to 24 in row 20 are 10 pixels of the 24-pixel line.
  EXPECT_EQ(LitInRow(20, 0, 40), 10) << "only the clip rectangle's columns";
  EXPECT_EQ(Rgb(14, 20), 0u);
  EXPECT_EQ(Rgb(15, 20), 0xFFFFFFu);
  EXPECT_EQ(Rgb(24, 20), 0xFFFFFFu);
  EXPECT_EQ(Rgb(25, 20), 0u);
  EXPECT_EQ(LitInRow(35), 24) << "a later draw is not clipped";
  // Moving the parent moves the text, not the rectangle.
  parent->SetXY(14, 10);
  Draw();
  EXPECT_EQ(Rgb(14, 20), 0u);
  EXPECT_EQ(Rgb(15, 20), 0xFFFFFFu);
  EXPECT_EQ(Rgb(25, 20), 0u);
  // Without clipping, all 8 blocks (24 pixels) light up in row 20.
  clipped->DisableClipping();
  Draw();
  EXPECT_EQ(LitInRow(20), 24);
}

TEST_F(TextEntityTest, ClippingWithoutAParentIsInScreenCoordinates) {
  TextEntity* text = Text("aaaaaaaa", 10, 20);
  // The rectangle spans screen columns 12 to 15, so 4 of the line's 24 pixels are lit, starting at
  // x 12.
  text->EnableClipping(12, 0, 4, 48);
  Draw();
  EXPECT_EQ(LitInRow(20), 4);
  EXPECT_EQ(Rgb(12, 20), 0xFFFFFFu);
}

struct BoxCase {
  std::string name;
  float borderW, borderH;
  float scale;
  Span lit;
};
void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.name; }

class TextBox : public TextEntityTest, public ::testing::WithParamInterface<BoxCase> {};

// "ab" (6 pixels at scale 1) aligned right and to the bottom, at (10, 10).
// The font centres a line on its y, so in a box the glyphs end half a
// glyph (4 pixels, unscaled) above the box's bottom edge.
TEST_P(TextBox, PlacesTheTextInABoxScaledWithTheEntity) {
  const BoxCase& c = GetParam();
  // Alignment 1 | 4 combines right and bottom.
  TextEntity* text = Text("ab", 10, 10, 1 | 4);
  text->SetBorder(c.borderW, c.borderH);
  text->SetScale(c.scale);
  Draw();
  EXPECT_EQ(Lit(), c.lit);
}

// With a negative width or height the box is ignored, and "ab" ends at x 10, centred on y 10: [4,
// 10) x [6, 14). A 20 by 12 box puts the right edge at 30 and the box bottom at 22, so the glyphs
// fill [24, 30) x [10, 18). At scale 2 the box is 40 by 24, with its right edge at 50 for 12
// pixels of glyphs and its bottom at 34; with the 4-pixel offset, the 16-pixel glyphs end at 30.
INSTANTIATE_TEST_SUITE_P(
    Boxes, TextBox,
    ::testing::Values(BoxCase{"without_a_width_the_text_is_one_block", -1, 12, 1, Span{4, 10, 6, 14}},
                      BoxCase{"without_a_height_the_text_is_one_block", 20, -1, 1, Span{4, 10, 6, 14}},
                      BoxCase{"a_box_of_20_by_12", 20, 12, 1, Span{24, 30, 10, 18}},
                      BoxCase{"at_scale_2_the_box_is_40_by_24", 20, 12, 2, Span{38, 50, 14, 30}}),
    [](const ::testing::TestParamInfo<BoxCase>& info) { return info.param.name; });

TEST_F(TextEntityTest, AWordTooLongForTheBoxWrapsToTheNextLine) {
  TextEntity* text = Text("aaa bbb", 10, 10);
  text->SetBorder(12, 40);
  Draw();
  EXPECT_EQ(Lit(), (Span{10, 19, 6, 14 + kGlyphHeight}));
  EXPECT_EQ(text->GetWidth(), 12.0f) << "in a box the width is the border's";
}

TEST_F(TextEntityTest, DrawingLeavesTheFontsSettingsAsTheyWere) {
  // Every font setting is changed first. The entity then draws with its own colour, scale, angle,
  // tracking, spacing, font scale, blend mode, box and clipping.
  kesFontEx* font = Blocks();
  font->SetColor(0xFF204060u);
  font->SetScale(1.25f);
  font->SetRotation(0.1f);
  font->SetTracking(2.0f);
  font->SetSpacing(1.5f);
  font->SetBlendMode(BLEND_COLORADD | BLEND_ALPHABLEND);
  TextEntity* text = Text("ab%", 20, 20);
  text->SetTextColor(0xFFFFFFFFu);
  text->SetScale(2.0f);
  text->SetAngle(0.3f);
  text->SetTracking(-1.0f);
  text->SetSpacing(3.0f);
  text->SetFontScale(0.5f);
  text->SetBlendMode(BLEND_DEFAULT);
  text->SetBorder(30, 20);
  text->EnableClipping(0, 0, 64, 48);
  Draw();
  EXPECT_NE(Lit(), Span{}) << "it drew";
  (void)text->GetWidth();
  EXPECT_EQ(font->GetColor(), 0xFF204060u);
  EXPECT_EQ(font->GetScale(), 1.25f);
  EXPECT_EQ(font->GetRotation(), 0.1f);
  EXPECT_EQ(font->GetTracking(), 2.0f);
  EXPECT_EQ(font->GetSpacing(), 1.5f);
  EXPECT_EQ(font->GetBlendMode(), BLEND_COLORADD | BLEND_ALPHABLEND);
}

TEST_F(TextEntityTest, TrackingIsTheFontsUntilTheEntitySetsItsOwn) {
  // A new entity takes the font's tracking when the font is set; its own SetTracking then replaces
  // it.
  Blocks()->SetTracking(-3.0f);
  TextEntity* text = Text("ab", 10, 20);
  EXPECT_EQ(text->GetTracking(), -3.0f);
  text->SetTracking(4.0f);
  EXPECT_EQ(text->GetTracking(), 4.0f);
}

// The width a text entity answers is the width the font lays the line out
// with when it draws: the line drawn aligned right at x lies exactly that
// far to the left of the line drawn aligned left at x.
struct WidthCase {
  std::string name;
  std::string font;  // "Blocks", or a font file of the game's data
  std::string text;
  float entityScale, fontScaleFactor;
  float fontScale, fontTracking, fontSpacing;  // the font's own settings
  bool ownTracking;                            // the entity's tracking, 2
};
void PrintTo(const WidthCase& c, std::ostream* os) { *os << c.name; }

class TextWidth : public TextEntityTest, public ::testing::WithParamInterface<WidthCase> {};

TEST_P(TextWidth, IsTheWidthTheTextIsDrawnWith) {
  const WidthCase& c = GetParam();
  // A font from the game's data is loaded by name from the source tree's data/Font folder; the
  // block font comes from Blocks().
  if (c.font != "Blocks") LoadFont(c.font, testsupport::SourceDir() + "data/Font/" + c.font + ".fnt");
  kesFontEx* font = c.font == "Blocks" ? Blocks() : FindFont(c.font);
  ASSERT_NE(font, nullptr);
  // The font's own settings are in place before Text calls SetFont.
  font->SetScale(c.fontScale);
  font->SetTracking(c.fontTracking);
  font->SetSpacing(c.fontSpacing);
  TextEntity* text = Text(c.text, 0, 24);
  text->SetFont(c.font);
  text->SetScale(c.entityScale);
  text->SetFontScale(c.fontScaleFactor);
  if (c.ownTracking) text->SetTracking(2.0f);
  // The width is measured before either draw.
  const float width = text->GetWidth();
  ASSERT_GT(width, 0.0f);
  // First the line is drawn aligned left, with its anchor at x 2.
  text->SetX(2.0f);
  Draw();
  const Span left = Lit();
  ASSERT_LT(left.right, gfxtest::kScreenW) << "the text must fit on the screen";
  // Ink may reach past the advance (the game's fonts draw with a negative
  // tracking), so the right-aligned line is anchored short of the edge.
  text->SetX(44.0f);
  text->SetTextAlignment(1);
  Draw();
  const Span right = Lit();
  ASSERT_GT(right.left, 0) << "the text must fit on the screen";
  ASSERT_LT(right.right, gfxtest::kScreenW) << "the text must fit on the screen";
  // Glyphs are placed on whole pixels, and a scaled glyph's texels fall on
  // pixel centres differently at another fractional position, so an edge
  // may move by up to two pixels; a width measured without the font's
  // scale or tracking would be off by ten or more here.
  EXPECT_NEAR(float(right.left), 44.0f - width + float(left.left - 2), 2.0f) << "width " << width;
  EXPECT_NEAR(float(right.right), 44.0f - width + float(left.right - 2), 2.0f) << "width " << width;
}

// After the text come the entity's scale and font scale factor, then the font's scale, tracking
// and spacing, and last whether the entity sets its own tracking of 2.
INSTANTIATE_TEST_SUITE_P(
    Widths, TextWidth,
    ::testing::Values(WidthCase{"plain", "Blocks", "ab%", 1, 1, 1, 0, 1, false},
                      WidthCase{"the_entitys_scale", "Blocks", "ab%", 2, 1, 1, 0, 1, false},
                      WidthCase{"the_font_scale_factor", "Blocks", "ab%", 1, 1.5f, 1, 0, 1, false},
                      WidthCase{"the_fonts_own_scale", "Blocks", "ab%", 1, 1, 0.75f, 0, 1, false},
                      WidthCase{"the_fonts_tracking", "Blocks", "ab%", 1, 1, 1, -1, 1, false},
                      WidthCase{"the_entitys_tracking", "Blocks", "ab%", 1, 1, 1, -1, 1, true},
                      WidthCase{"all_of_them", "Blocks", "ab%", 1.5f, 1.25f, 0.75f, 3, 1, true},
                      // As the program loads it: tracking -18, spacing 0.75, scale 0.75.
                      WidthCase{"the_games_TextFont", "TextFont", "Va", 1, 1, 0.75f, -18, 0.75f, false},
                      WidthCase{"the_games_TextFont_scaled", "TextFont", "Nel", 0.8f, 1, 0.75f, -18, 0.75f,
                                false}),
    [](const ::testing::TestParamInfo<WidthCase>& info) { return info.param.name; });

TEST_F(TextEntityTest, TheXmlFormReadsItsAttributesAndChildElements) {
  // The element gives the name, position, depth, font, alignment and tracking, and a text that the
  // table's GREETING replaces. It also holds a border, a clipping rectangle and a rect placed
  // relative to the position.
  Blocks()->SetColor(0xFF00FF00u);
  engine->SetStringManager(new StringManager);
  testsupport::WriteTempFile("strings.txt", "[KESSTRINGTABLE]\nGREETING = \"ab%%\"\n");
  engine->GetStringManager()->Load(testsupport::TempDir() + "strings.txt");
  XMLDocument document("Text");
  ASSERT_TRUE(document.LoadFromMemory(
      "<Text message=\"caption\" x=\"12\" y=\"20\" z=\"3.5\" font=\"Blocks\" "
      "text=\"never shown\" text_alias=\"GREETING\" alignment=\"0\" tracking=\"1\">"
      "<border w=\"40\" h=\"30\"/><clipping x=\"14\" w=\"20\" h=\"48\"/><rect x=\"-2\" y=\"-4\" w=\"30\" h=\"8\"/>"
      "</Text>"));
  auto* text = new TextEntity(*document.GetRoot(), nullptr);
  manager->AddEntity(text);
  EXPECT_EQ(text->GetName(), "caption");
  EXPECT_EQ(text->GetZ(), 3.5f);
  EXPECT_EQ(text->GetFont(), FindFont("Blocks"));
  // The table's text is kept as written, with both signs; only the drawn text collapses "%%".
  EXPECT_EQ(text->GetText(), "ab%%") << "the later text, from the string table";
  EXPECT_EQ(text->GetTextColor(), 0xFF00FF00u) << "the font's colour";
  EXPECT_EQ(text->GetTracking(), 1.0f);
  EXPECT_EQ(text->GetWidth(), 40.0f) << "the border";
  text->Update(0.0f);
  const kesRect& rect = text->GetRect();
  // The rect's x and y are added to the position, and w and h give its size: x runs from 12 − 2 =
  // 10 to 40 and y from 20 − 4 = 16 to 24.
  EXPECT_EQ((std::vector<float>{rect.x1, rect.y1, rect.x2, rect.y2}), (std::vector<float>{10, 16, 40, 24}));
  Draw();
  // "ab%" with tracking 1 from x 12: a at 12, b at 16, % at 20 to 25; the
  // clip keeps x 14 to 33.
  EXPECT_EQ(Lit().left, 14);
  EXPECT_EQ(LitInRow(20), 1 + 3 + 6);
}

TEST_F(TextEntityTest, TheXmlFormWithoutAttributesKeepsTheDefaults) {
  // The defaults checked here are no name, the font "GUITextFont" (loaded from the block font
  // file), alignment 2, x 0 and z 1. The unrecognised colour element gives no warning.
  Blocks();
  LoadFont("GUITextFont", testsupport::WriteTempFile("Font/GUITextFont.fnt", BlockFontText()));
  XMLDocument document("Text");
  ASSERT_TRUE(document.LoadFromMemory("<Text><border/><colour x=\"5\"/></Text>"));
  TextEntity text(*document.GetRoot(), nullptr);
  EXPECT_TRUE(luatest::LogTexts("Warning").empty());
  EXPECT_EQ(text.GetName(), "");
  EXPECT_EQ(text.GetFont(), FindFont("GUITextFont"));
  EXPECT_EQ(text.GetTextAlignment(), 2);
  EXPECT_EQ(text.GetX(), 0.0f);
  EXPECT_EQ(text.GetZ(), 1.0f);
  text.SetText("ab");
  EXPECT_EQ(text.GetWidth(), 0.0f) << "a border without sizes is a box of 0 by 0";
  XMLDocument missing("Text");
  // A font name the table does not hold leaves no font, a width of 0 and exactly one warning.
  ASSERT_TRUE(missing.LoadFromMemory("<Text font=\"NoSuchFont\" text=\"ab\"/>"));
  TextEntity without(*missing.GetRoot(), nullptr);
  EXPECT_EQ(without.GetFont(), nullptr);
  EXPECT_EQ(without.GetWidth(), 0.0f);
  EXPECT_EQ(luatest::LogTexts("Warning"), std::vector<std::string>{"TextEntity::SetFont : no font \"NoSuchFont\""});
}

TEST_F(TextEntityTest, AMissingFontLeavesNoFontAndWarns) {
  // No GUITextFont is loaded here, and the entity starts with no font. After a failed SetFont it
  // measures 0, leaves the frame black and logs the warning last.
  auto* text = new TextEntity("t", nullptr);
  manager->AddEntity(text);
  EXPECT_EQ(text->GetFont(), nullptr);
  text->SetFont("NoSuchFont");
  text->SetText("abc");
  EXPECT_EQ(text->GetWidth(), 0.0f);
  manager->Update(0.0f);
  ASSERT_TRUE(kes->Gfx_BeginScene());
  kes->Gfx_Clear(0xFF000000u);
  manager->Render();
  kes->Gfx_EndScene();
  EXPECT_EQ(Rgb(0, 0), 0u);
  EXPECT_EQ(luatest::LogTexts("Warning").back(), "TextEntity::SetFont : no font \"NoSuchFont\"");
}

// The script class and "CreateTextEntity" in real Lua, with a string table
// holding "HELLO".
class TextScript : public TextEntityTest {
 protected:
  void SetUp() override {
    TextEntityTest::SetUp();
    engine->SetStringManager(new StringManager);
    testsupport::WriteTempFile("strings.txt", "[KESSTRINGTABLE]\nHELLO = \"ab\"\n");
    engine->GetStringManager()->Load(testsupport::TempDir() + "strings.txt");
    Blocks()->SetColor(0xFF00FF00u);
    // The font every text entity starts with.
    LoadFont("GUITextFont", testsupport::WriteTempFile("Font/GUITextFont.fnt", BlockFontText()));
    ASSERT_NE(luatest::FreshScriptState(), nullptr);
  }
  // The script manager shuts down before the base teardown resets the engine and deletes the
  // fonts.
  void TearDown() override {
    CScriptManager::Shutdown();
    TextEntityTest::TearDown();
  }
  static bool Runs(const std::string& code) {
    // The code runs inside a function that returns 'ran' only if it finishes, so any Lua error
    // gives another result, which is reported with the code.
    const std::string result = luatest::Eval("(function() " + code + " return 'ran' end)()");
    EXPECT_EQ(result, "ran") << code;
    return result == "ran";
  }
  // The newest entity the manager was given.
  TextEntity* Newest() {
    // Returns the last entity in the manager's pending list, or null when the list is empty or
    // that entity is not a TextEntity.
    const std::vector<OrvexFramework::CEntity*> pending = manager->GetPending();
    return pending.empty() ? nullptr : dynamic_cast<TextEntity*>(pending.back());
  }
};

TEST_F(TextScript, CreateTextEntityTakesAFontNameAndATextKeyAndAddsTheEntityAtOnce) {
  ASSERT_TRUE(Runs("t = CreateTextEntity('Blocks', 'HELLO') t:SetXY(10, 20) t:SetTextAlignment(0)"));
  TextEntity* text = Newest();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->GetName(), "");
  EXPECT_EQ(text->GetFont(), FindFont("Blocks"));
  EXPECT_EQ(text->GetText(), "ab");
  EXPECT_TRUE(manager->GetOwned().empty()) << "added, not only kept";
  Draw();
  // "ab" is 6 pixels from x 10, centred on y 20, and the width comes back to Lua as the number 6.
  EXPECT_EQ(Lit(), (Span{10, 16, 16, 24}));
  EXPECT_EQ(luatest::Eval("t:GetWidth()"), "6");
}

TEST_F(TextScript, AKeyTheTableDoesNotHoldGivesAnEmptyTextAndAWarning) {
  // A key the table lacks gives an empty text and exactly one warning naming the key.
  ASSERT_TRUE(Runs("t = CreateTextEntity('Blocks', 'NOPE')"));
  ASSERT_NE(Newest(), nullptr);
  EXPECT_EQ(Newest()->GetText(), "");
  EXPECT_EQ(luatest::LogTexts("Warning"), std::vector<std::string>{"CreateTextEntity : no text for the key \"NOPE\""});
}

TEST_F(TextScript, AnEmptyKeyWritesItsDebugRowAndGivesAnEmptyText) {
  // An empty key logs the fixed debug row and no warning.
  ASSERT_TRUE(Runs("t = CreateTextEntity('Blocks', '')"));
  ASSERT_NE(Newest(), nullptr);
  EXPECT_EQ(Newest()->GetText(), "");
  EXPECT_EQ(luatest::LogTexts("Debug"),
            std::vector<std::string>{".\\src\\Base\\Entity\\TextEntity(438): CreateTextEntity(_string, _string) : "
                                     "Text entity with empty text message was created !"});
  EXPECT_TRUE(luatest::LogTexts("Warning").empty());
}

TEST_F(TextScript, AFontTheTableDoesNotHoldDrawsNothingAndMeasuresZero) {
  // Lua sees a width of 0, nothing is drawn, and the one warning names the font.
  ASSERT_TRUE(Runs("t = CreateTextEntity('NoSuchFont', 'HELLO') t:SetXY(10, 20)"));
  EXPECT_EQ(luatest::Eval("t:GetWidth()"), "0");
  Draw();
  EXPECT_EQ(Lit(), Span{});
  EXPECT_EQ(luatest::LogTexts("Warning"), std::vector<std::string>{"TextEntity::SetFont : no font \"NoSuchFont\""});
}

TEST_F(TextScript, TheScriptMethodsReachTheEntity) {
  Blocks()->SetTracking(-1.0f);
  ASSERT_TRUE(Runs(R"(
    t = CreateTextEntity('Blocks', 'HELLO')
    t:SetXY(10, 20)
    t:SetTextAlignment(0)
    fontTracking = t:GetTracking()
    t:SetColor('0xFFFF0000')
  )"));
  // The tracking read from Lua is the font's -1, taken when the font was set.
  EXPECT_EQ(luatest::Eval("fontTracking"), "-1");
  Draw();
  // (11, 20) lies in the "a" at x 10 to 12; SetColor takes the colour as a hex string.
  EXPECT_EQ(Rgb(11, 20), 0xFF0000u) << "the colour text";
  ASSERT_TRUE(Runs("t:SetFont('Blocks') t:SetTracking(2) t:SetSpacing(1)"));
  EXPECT_EQ(luatest::Eval("t:GetTracking()"), "2");
  Draw();
  EXPECT_EQ(Rgb(11, 20), 0x00FF00u) << "a new font brings its colour";
  // "ab" with tracking 2: a at 10, b at 15.
  EXPECT_EQ(Lit(), (Span{10, 18, 16, 24}));
  EXPECT_EQ(Rgb(13, 20), 0u);
  ASSERT_TRUE(Runs("t:SetText('ab%%') t:EnableClipping(0, 0, 14, 48)"));
  Draw();
  // The clip ends before x 14 and leaves only "a". Column 13 is inside the clip but dark, so the
  // span ends at 13.
  EXPECT_EQ(Lit(), (Span{10, 13, 16, 24})) << "clipped at x 14: a only, and not the gap";
}

TEST_F(TextScript, AnAttachedScriptMadeTextSurvivesTheCollectorAndIsDrawn) {
  auto* parent = new Probe("parent");
  parent->SetXY(10, 20);
  manager->AddEntity(parent);
  manager->Update(0.0f);
  luabind::globals(CScriptManager::GetInstance()->GetLuaState())["parent"] =
      static_cast<OrvexFramework::CEntity*>(parent);
  // The entity made in Lua is attached to the parent, then Lua's references are dropped and a full
  // collection runs. It must still exist, be part of the updates, and be drawn at the parent's
  // (10, 20).
  ASSERT_TRUE(Runs("local t = TextEntity('caption', nil) t:SetFont('Blocks') t:SetText('aa') t:SetTextAlignment(0)"
                   " t:AttachTo(parent) parent = nil collectgarbage('collect')"));
  EXPECT_TRUE(manager->GetOwned().empty()) << "attached, it joined the updates";
  Draw();
  EXPECT_EQ(Lit(), (Span{10, 16, 16, 24}));
  ASSERT_EQ(parent->GetChildren().size(), 1u);
  EXPECT_EQ(parent->GetChildren()[0]->GetName(), "caption");
}

}  // namespace

namespace {

TEST(ColorSwitcherTest, CyclesItsParentTextsColourOncePerPeriodWhileEnabled) {
  TextEntity text("t", nullptr);
  text.SetTextColor(0xFF000000u);
  // The switcher holds red, green and a period of 0.5. It starts disabled, and m_enabled is set
  // directly to turn it on.
  ColorSwitcher switcher({0xFFFF0000u, 0xFF00FF00u, 0.5f});
  switcher.AttachTo(&text);
  switcher.Update(1.0f);
  EXPECT_EQ(text.GetTextColor(), 0xFF000000u) << "disabled at first";
  switcher.m_enabled = true;
  // Elapsed starts at the period: the first step past it switches.
  const float steps[] = {0.01f, 0.3f, 0.3f, 0.6f, 0.2f};
  const uint32_t expected[] = {0xFFFF0000u, 0xFFFF0000u, 0xFF00FF00u, 0xFFFF0000u, 0xFFFF0000u};
  for (int i = 0; i < 5; ++i) {
    switcher.Update(steps[i]);
    EXPECT_EQ(text.GetTextColor(), expected[i]) << "step " << i;
  }
  // Another 0.6 switches to green, so the cycle keeps going after it wrapped.
  switcher.Update(0.6f);
  EXPECT_EQ(text.GetTextColor(), 0xFF00FF00u) << "wrapped, it goes on";
  switcher.Detach();
}

}  // namespace
