// Splitting, measuring and word-wrapping texts in a font of the game font
// table, and text files as vectors of lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/HeadlessEngineFixture.h"
#include "engine/kesFont.h"
#include "framework/FontTable.h"
#include "framework/TextFile.h"
#include "framework/TextUtils.h"
#include "platform/Files.h"
#include "support/test_support.h"

namespace {

// ---- ExplodeString ----

struct ExplodeCase {
  const char* name;
  const char* delimiters;
  const char* text;
  std::vector<std::string> pieces;
};

class ExplodeStringTest : public ::testing::TestWithParam<ExplodeCase> {};

TEST_P(ExplodeStringTest, SplitsAtEveryDelimiter) {
  const ExplodeCase& c = GetParam();
  EXPECT_EQ(ExplodeString(c.delimiters, c.text), c.pieces);
}

const ExplodeCase kExplodeCases[] = {
    {"TwoCommasInARowGiveAnEmptyPieceBetween", ",", "a,,b", {"a", "", "b"}},
    {"AnEmptyTextGivesOneEmptyPiece", ",", "", {""}},
    {"ATrailingDelimiterGivesAnEmptyLastPiece", ",", "a,", {"a", ""}},
    {"ALeadingDelimiterGivesAnEmptyFirstPiece", ",", ",a", {"", "a"}},
    {"EitherOfTwoDelimitersSplits", ",;", "a;b,c", {"a", "b", "c"}},
    {"NoDelimitersKeepTheTextWhole", "", "a,b", {"a,b"}},
    {"ATextWithoutDelimitersIsOnePiece", ",", "abc", {"abc"}},
};

void PrintTo(const ExplodeCase& c, std::ostream* os) { *os << c.name; }

INSTANTIATE_TEST_SUITE_P(Cases, ExplodeStringTest, ::testing::ValuesIn(kExplodeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Measuring and wrapping ----

// Letters of 10 pixels, a blank of 5, an apostrophe of 3, a comma of 4 and
// "?" of 8; no offsets. No image: only the measures matter here.
std::string TestFontDescription() {
  std::string text = "[KESFONT]\n";
  for (char c = 'a'; c <= 'z'; ++c) text += std::string("Char=\"") + c + "\",0,0,10,20,0,0\n";
  for (char c = 'A'; c <= 'Z'; ++c) text += std::string("Char=\"") + c + "\",0,0,10,20,0,0\n";
  text += "Char=\" \",0,0,5,20,0,0\n";
  text += "Char=\"'\",0,0,3,20,0,0\n";
  text += "Char=\",\",0,0,4,20,0,0\n";
  text += "Char=\"?\",0,0,8,20,0,0\n";
  return text;
}

class FontMeasureTest : public HeadlessEngineFixture {
 protected:
  void SetUp() override {
    HeadlessEngineFixture::SetUp();
    LoadFont("Test", testsupport::WriteTempFile("Font/Test.fnt", TestFontDescription()));
    ASSERT_NE(FindFont("Test"), nullptr);
  }
};

// Width is the sum of glyph widths plus the tracking once per character: "ab c" is 10 + 10 + 5 +
// 10 = 35, and "ab" with tracking 4 is 10 + 4 + 10 + 4 = 28, so the last character gets tracking
// too.
TEST_F(FontMeasureTest, WidthIsTheFirstLineWithTheGivenTracking) {
  EXPECT_EQ(GetTextWidth("Test", 0, "ab c"), 35);
  EXPECT_EQ(GetTextWidth("Test", 4, "ab"), 28);
  // Only the text before the first line feed is measured, so "cdef" does not count.
  EXPECT_EQ(GetTextWidth("Test", 0, "ab\ncdef"), 20);
  // The "?" entry in the test font is what gives 10 + 8 = 18 here.
  EXPECT_EQ(GetTextWidth("Test", 0, "a%"), 18);  // no glyph: measured as "?"
}

// The tracking passed to a measure or wrap call applies only during that call, so the font's own
// 1.5 must be back afterwards.
TEST_F(FontMeasureTest, MeasuringLeavesTheFontsTrackingAsItWas) {
  kesFontEx* font = FindFont("Test");
  font->SetTracking(1.5f);
  GetTextWidth("Test", 4, "abc");
  EXPECT_EQ(font->GetTracking(), 1.5f);
  int lines = 0;
  AddNewLineMarkersByWidth("Test", 7, "ab cd ef", 30, lines);
  EXPECT_EQ(font->GetTracking(), 1.5f);
}

TEST_F(FontMeasureTest, AnUnknownFontMeasuresZeroAndIsReported) {
  EXPECT_EQ(GetTextWidth("Missing", 0, "abc"), 0);
  EXPECT_TRUE(HasRow("Warning", "GetTextWidth : Font not found: Missing"));
}

// With no font, the text comes back unchanged and the count still follows the line feeds: two of
// them make three lines, the trailing one included.
TEST_F(FontMeasureTest, WrappingWithAnUnknownFontKeepsTheText) {
  int lines = 0;
  EXPECT_EQ(AddNewLineMarkersByWidth("Missing", 0, "ab cd\nef\n", 10, lines), "ab cd\nef\n");
  EXPECT_EQ(lines, 3);
  // The warning names GetTextWidth, so wrapping measures through that function.
  EXPECT_TRUE(HasRow("Warning", "GetTextWidth : Font not found: Missing"));
}

// A second load under "Test" gives a fresh font whose tracking is back to 0, not the 9 set on the
// first.
TEST_F(FontMeasureTest, LoadingAFontUnderATakenNameReplacesIt) {
  kesFontEx* first = FindFont("Test");
  first->SetTracking(9);
  LoadFont("Test", testsupport::TempDir() + "Font/Test.fnt");
  ASSERT_NE(FindFont("Test"), nullptr);
  EXPECT_EQ(FindFont("Test")->GetTracking(), 0);  // a new font, the old one freed (ASan checks)
  // DeleteAllFonts must empty the whole table, not only make "Test" unfindable.
  DeleteAllFonts();
  EXPECT_EQ(FindFont("Test"), nullptr);
  EXPECT_TRUE(GetFontTable().empty());
}

struct WrapCase {
  const char* name;
  const char* text;
  // Largest line width in pixels that a word may reach before it is moved to a new line.
  float width;
  // Extra pixels added after every character while measuring.
  float tracking;
  const char* wrapped;
  // Expected line count, counting both inserted and embedded line feeds.
  int lines;
};

// Deriving from FontMeasureTest gives every wrap case the "Test" font loaded in SetUp.
class WrapTest : public FontMeasureTest, public ::testing::WithParamInterface<WrapCase> {};

// "aa bb cc dd" at width 30 shows the rule: "aa " is 25 wide, and adding "b" makes 35, so a line
// feed goes in after the blank, which stays at the end of its line; with tracking 2, "ab cd"
// becomes 45 + 5 × 2 = 55 > 50 and breaks likewise.
TEST_P(WrapTest, InsertsLineFeedsBeforeWordsThatPassTheWidth) {
  const WrapCase& c = GetParam();
  // Starting at -1 proves the call writes the count rather than leaving a preset value.
  int lines = -1;
  EXPECT_EQ(AddNewLineMarkersByWidth("Test", c.tracking, c.text, c.width, lines), c.wrapped);
  EXPECT_EQ(lines, c.lines);
  // The overload without a count must wrap exactly as the counting one does.
  EXPECT_EQ(AddNewLineMarkersByWidth("Test", c.tracking, c.text, c.width), c.wrapped);
}

// Widths: letters 10, blank 5, apostrophe 3, comma 4.
const WrapCase kWrapCases[] = {
    {"ATextThatFitsStaysAsItIs", "ab cd", 100, 0, "ab cd", 1},
    {"AnEmptyTextIsOneLine", "", 100, 0, "", 1},
    // "don't " is 48 pixels, "don't s" 58.
    {"TheApostropheKeepsAWordWholeAndTheBlankEndsTheFirstLine", "don't stop", 50, 0, "don't \nstop", 2},
    {"EveryLineIsWrappedAgain", "aa bb cc dd", 30, 0, "aa \nbb \ncc \ndd", 4},
    {"AnEmbeddedLineFeedCountsAsALine", "ab\ncd", 100, 0, "ab\ncd", 2},
    {"TheLineAfterALineFeedIsWrappedToo", "aaaa\nbbbb cccc", 60, 0, "aaaa\nbbbb \ncccc", 3},
    {"AWordWiderThanTheWidthAtTheStartStaysWholeOnItsLine", "aaaaaaaaaa bb", 50, 0, "aaaaaaaaaa \nbb",
     2},
    {"AWordWiderThanTheWidthAfterALineFeedStaysWholeOnItsLine", "ab\ncccccccccc d", 50, 0,
     "ab\ncccccccccc \nd", 3},
    {"AWordWiderThanTheWidthAfterAnotherWordGetsItsOwnLine", "ab cccccccccc", 50, 0, "ab \ncccccccccc", 2},
    {"ABlankThatPassesTheWidthStaysBehindItsWord", "aa bb", 20, 0, "aa \nbb", 2},
    {"PunctuationStaysWithTheWordBeforeIt", "ab, cd", 30, 0, "ab, \ncd", 2},
    {"TrackingWidensEveryCharacter", "ab cd", 50, 2, "ab \ncd", 2},
    {"WithoutTrackingTheSameTextFits", "ab cd", 50, 0, "ab cd", 1},
};

void PrintTo(const WrapCase& c, std::ostream* os) { *os << c.name; }

INSTANTIATE_TEST_SUITE_P(Cases, WrapTest, ::testing::ValuesIn(kWrapCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Text files ----

TEST(TextFileTest, SavedLinesLoadBackTheSame) {
  // Save joins the lines with "\n" and writes no line feed after the last one, so an empty middle
  // line shows up as "\n\n".
  const std::string path = testsupport::TempDir() + "lines.txt";
  TextFile file;
  file.GetLines() = {"one", "", "three"};
  ASSERT_TRUE(file.Save(path));
  EXPECT_EQ(testsupport::ReadFile(path), "one\n\nthree");
  // The path constructor loads the file, so this checks the round trip through Save.
  EXPECT_EQ(TextFile(path).GetLines(), file.GetLines());
}

// A final line feed adds no empty line, "\r\n" ends a line like "\n", a file holding only "\n" is
// one empty line, and an empty file has no lines at all.
TEST(TextFileTest, ReadsLinesWithAndWithoutAFinalLineFeed) {
  const struct {
    const char* data;
    std::vector<std::string> lines;
  } cases[] = {
      {"a\nb\n", {"a", "b"}},
      {"a\nb", {"a", "b"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"\n", {""}},
      {"", {}},
      {"a\n\n", {"a", ""}},
  };
  for (const auto& c : cases) {
    // Every case rewrites the same file name, so each read sees only that case's data.
    const std::string path = testsupport::WriteTempFile("in.txt", c.data);
    EXPECT_EQ(TextFile(path).GetLines(), c.lines) << '"' << c.data << '"';
  }
}

// Load adds to the lines already held rather than replacing them.
TEST(TextFileTest, LoadAppendsAndFindsTheFileInAnyLetterCase) {
  testsupport::WriteTempFile("Sub/Lines.txt", "x\ny\n");
  TextFile file;
  file.GetLines() = {"first"};
  // The file was written as Sub/Lines.txt, yet this path, differing in letter case and using a
  // backslash, still finds it.
  file.Load(testsupport::TempDir() + "sub\\LINES.TXT");
  EXPECT_EQ(file.GetLines(), (std::vector<std::string>{"first", "x", "y"}));
}

// Saving no lines still succeeds and cuts an existing file down to nothing.
TEST(TextFileTest, NoLinesWriteAnEmptyFile) {
  const std::string path = testsupport::WriteTempFile("old.txt", "old contents");
  EXPECT_TRUE(TextFile().Save(path));
  EXPECT_TRUE(plat::FileExists(path));
  EXPECT_EQ(testsupport::ReadFile(path), "");
}

// With an empty path, Save falls back to the name set by SetFileName.
TEST(TextFileTest, AnEmptyPathSavesUnderTheFileName) {
  TextFile file;
  file.GetLines() = {"a", "b"};
  file.SetFileName(testsupport::TempDir() + "named.txt");
  EXPECT_TRUE(file.Save(""));
  EXPECT_EQ(testsupport::ReadFile(testsupport::TempDir() + "named.txt"), "a\nb");
  EXPECT_FALSE(TextFile().Save(""));  // no name at all: nothing written, and said so
}

// A file that does not exist gives no lines and no failure from the constructor.
TEST(TextFileTest, AMissingFileLoadsNothing) {
  EXPECT_TRUE(TextFile(testsupport::TempDir() + "none.txt").GetLines().empty());
}

}  // namespace
