/*
 * Checks the free helpers. It covers path splitting and file lookup, turning relative paths into
 * program-folder paths, number and hex text conversion under a comma-decimal global locale, string
 * comparison and line-end conversion, URL launching through an override, and the instance
 * counter's report. Most tests are tables, each row giving an input and its exact expected output,
 * with SCOPED_TRACE or a streamed message naming the failing row.
 */
#include <gtest/gtest.h>

#include <locale>
#include <string>
#include <utility>
#include <vector>

#include "base/Utils.h"
#include "platform/Launch.h"
#include "platform/Paths.h"
#include "support/test_support.h"

namespace {

struct PathCase {
  const char* path;
  const char* extension;
  const char* baseName;
  const char* directory;
};

TEST(PathHelpers, SplitPathsWithEitherSeparator) {
  // The extension comes only from the last path component, after its last dot, so a dot in a
  // folder name gives none. Either slash separates components. The directory keeps the input's own
  // separators and drops the final one, and a trailing separator leaves an empty base name.
  const PathCase cases[] = {
      {"a/b.txt", "txt", "b", "a"},
      {"a.b/c", "", "c", "a.b"},
      {"dir.v2\\file", "", "file", "dir.v2"},
      {"file", "", "file", ""},
      {"c:\\a\\b.tar.gz", "gz", "b.tar", "c:\\a"},
      {"name.txt", "txt", "name", ""},
      {"a/b\\c.txt", "txt", "c", "a/b"},
      {"a\\b/c.txt", "txt", "c", "a\\b"},
      {"dir/", "", "", "dir"},
      {"a.b\\", "", "", "a.b"},
      {"a/.hidden", "hidden", "", "a"},
      {"archive.", "", "archive", ""},
      {"", "", "", ""},
  };
  for (const PathCase& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(GetPathExtension(c.path), c.extension);
    EXPECT_EQ(GetPathBaseName(c.path), c.baseName);
    EXPECT_EQ(GetPathDirectory(c.path), c.directory);
  }
}

// FileExists accepts any letter case and backslashes, and is false for a directory.
TEST(PathHelpers, FileExistsMatchesRegularFilesInAnyLetterCase) {
  const std::string file = testsupport::WriteTempFile("Data/Scripts/Init.lua", "x");
  const std::string dir = testsupport::TempDir();
  EXPECT_TRUE(FileExists(file));
  EXPECT_TRUE(FileExists(dir + "data/scripts/INIT.LUA"));
  EXPECT_TRUE(FileExists(dir + "data\\scripts\\init.lua"));
  EXPECT_FALSE(FileExists(dir + "Data/Scripts"));
  EXPECT_FALSE(FileExists(dir + "Data/Scripts/Missing.lua"));
}

TEST(PathHelpers, ExecutablePathPutsTheProgramFolderBeforeRelativePaths) {
  // GetExecutablePath rewrites its argument in place: backslashes become forward slashes,
  // drive-letter and leading-slash paths keep their text, and any other path gets ProgramFolder in
  // front.
  const std::string program = plat::ProgramFolder();
  const struct {
    const char* in;
    std::string out;
  } cases[] = {
      {"C:\\data\\x.xml", "C:/data/x.xml"},
      {"/var/x.xml", "/var/x.xml"},
      {"data/x.xml", program + "data/x.xml"},
      {"data\\sub\\x.xml", program + "data/sub/x.xml"},
      {"x", program + "x"},
  };
  for (const auto& c : cases) {
    std::string path = c.in;
    GetExecutablePath(path);
    EXPECT_EQ(path, c.out) << c.in;
  }
}

// A locale that writes decimal commas and groups thousands, as many user
// locales do; the helpers must not be affected by it.
struct UtilsCommaPunct : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  // Groups of three digits, so a locale-aware stream would print 1234567 as 1.234.567.
  std::string do_grouping() const override { return "\3"; }
};

class CommaLocale : public testing::Test {
 protected:
  // The new locale takes ownership of the facet; the previous global locale is returned, kept in
  // old_ and restored in TearDown.
  void SetUp() override { old_ = std::locale::global(std::locale(std::locale::classic(), new UtilsCommaPunct)); }
  void TearDown() override { std::locale::global(old_); }
  std::locale old_;
};

TEST_F(CommaLocale, ToStringUsesDefaultStreamFormattingInTheCLocale) {
  EXPECT_EQ(ToString("abc"), "abc");
  EXPECT_EQ(ToString(std::string("x y")), "x y");
  const struct {
    int value;
    const char* text;
  } ints[] = {{0, "0"}, {-5, "-5"}, {1234567, "1234567"}, {-2147483647 - 1, "-2147483648"}};
  // No grouping separators appear even though the global locale defines them.
  for (const auto& c : ints) EXPECT_EQ(ToString(c.value), c.text);
  // Floats print with six significant digits and switch to exponent form outside that range:
  // 1234567 becomes 1.23457e+06 and 0.00001 becomes 1e-05, while 123456 and 0.0001 stay plain.
  const struct {
    float value;
    const char* text;
  } floats[] = {{1.5f, "1.5"},
                {0.1f, "0.1"},
                {100.0f, "100"},
                {-0.25f, "-0.25"},
                {1234567.0f, "1.23457e+06"},
                {123456.0f, "123456"},
                {0.0001f, "0.0001"},
                {0.00001f, "1e-05"}};
  for (const auto& c : floats) EXPECT_EQ(ToString(c.value), c.text);
}

TEST_F(CommaLocale, StringToFloatReadsDegreesAndPlainNumbers) {
  // A trailing d reads the number as degrees and returns radians, so 90d gives pi / 2. A d
  // followed by more text is not taken as degrees, so 9d0d is plain 9. Text that is not a number
  // gives 0.
  const struct {
    const char* text;
    float value;
  } cases[] = {
      {"90d", 1.5707963f}, {"90", 90.0f},    {"-180d", -3.1415927f}, {"1.5", 1.5f}, {"0.5d", 0.0087266f},
      {"9d0d", 9.0f},      {"2.5e1", 25.0f}, {"abc", 0.0f},          {"d", 0.0f},   {"", 0.0f},
  };
  for (const auto& c : cases) EXPECT_NEAR(StringToFloat(c.text), c.value, 1e-5) << c.text;
}

// Skips leading spaces, takes a sign, and stops at the first non-digit; no digits gives 0.
TEST(NumberHelpers, FromStringReadsALeadingInteger) {
  const struct {
    const char* text;
    int32_t value;
  } cases[] = {{"42", 42}, {" -7x", -7}, {"+3", 3}, {"abc", 0}, {"", 0}, {"12.9", 12}};
  for (const auto& c : cases) EXPECT_EQ(FromString(c.text), c.value) << c.text;
}

TEST(NumberHelpers, ParseHexDigitRules) {
  // Letter case does not matter, letters beyond f read as the top digit (g, zz), and the 32-bit
  // result keeps only the last eight digits.
  const struct {
    const char* text;
    uint32_t value;
  } cases[] = {
      {"1f", 31},
      {"1F", 31},
      {"g", 15},
      {"zz", 0xFF},
      {"", 0},
      {"ff00ff00", 0xFF00FF00u},
      {"123456789", 0x23456789u},  // high digits are shifted out
      {"0x1f", 0x0F1F},            // no prefix handling: 'x' counts as 15
      {"80FFFFFF", 0x80FFFFFFu},
      {"-1", 0x01},  // below '0' counts as 0
  };
  for (const auto& c : cases) EXPECT_EQ(uint32_t(ParseHex(c.text)), c.value) << c.text;
}

TEST(NumberHelpers, ToHexStringIsEightUpperCaseDigits) {
  EXPECT_EQ(ToHexString(0), "0x00000000");
  EXPECT_EQ(ToHexString(255), "0x000000FF");
  EXPECT_EQ(ToHexString(0xDEADBEEFu), "0xDEADBEEF");
  // The round trip skips the two-character 0x prefix, which ParseHex does not handle.
  EXPECT_EQ(uint32_t(ParseHex(ToHexString(0xA1B2C3D4u).c_str() + 2)), 0xA1B2C3D4u);
}

// Comparison is exact and case-sensitive, and a string that is a prefix of the other does not
// match.
TEST(TextHelpers, StringsEqualComparesThroughTheTerminator) {
  EXPECT_TRUE(StringsEqual("abc", "abc"));
  EXPECT_TRUE(StringsEqual("", ""));
  EXPECT_FALSE(StringsEqual("abc", "abcd"));
  EXPECT_FALSE(StringsEqual("abcd", "abc"));
  EXPECT_FALSE(StringsEqual("abc", "ABC"));
}

TEST(TextHelpers, ToCrLfPutsACarriageReturnBeforeEveryLineFeed) {
  // The row with an embedded NUL shows the conversion runs over the string's full length rather
  // than stopping at the first NUL.
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"no line end", "no line end"},
      {"a\nb\n", "a\r\nb\r\n"},
      {"\n\n", "\r\n\r\n"},
      // A line end that already has its CR gets another: the texts given
      // are written with LF only.
      {"a\r\n", "a\r\r\n"},
      {std::string("a\0\nb", 4), std::string("a\0\r\nb", 5)},
  };
  for (const auto& c : cases) EXPECT_EQ(ToCrLf(c.first), c.second) << testing::PrintToString(c.first);
}

TEST(TextHelpers, OpenUrlHandsTheTargetOverUnchanged) {
  std::vector<std::string> opened;
  // The override records each target and reports success instead of launching anything.
  plat::SetLaunchOverride([&](const std::string& target) {
    opened.push_back(target);
    return true;
  });
  const std::string target = "http://example.invalid/a b?x=1&y=$(touch z);'q'";
  EXPECT_TRUE(OpenURL(target));
  // Removed before the assertions, so a failing ASSERT cannot leave the override set for later
  // tests.
  plat::SetLaunchOverride(nullptr);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], target);
}

TEST(InstanceCounter, ReportListsBothMapsInAddressOrderAndMarksUnmatched) {
  CInstanceCounter counter;
  // The addresses are integers cast to pointers, so the report's order and hex text are fixed in
  // advance.
  const void* a = reinterpret_cast<const void*>(uintptr_t(0x20));
  const void* b = reinterpret_cast<const void*>(uintptr_t(0x10));
  const void* high = reinterpret_cast<const void*>(uintptr_t(0x7fffab12cd00ull));
  const void* gone = reinterpret_cast<const void*>(uintptr_t(0x30));
  counter.Add(a, "CSprite");
  counter.Add(b, "CTimer");
  counter.Add(b, "CEntity");  // the same address reused: newest first
  counter.Add(high, "CFont");
  counter.Remove(b, "CTimer");
  counter.Remove(b, "CEntity");  // oldest first
  counter.Remove(gone, "CTask");
  // Each heading counts addresses, not names (4 creations over 3 addresses), and addresses are
  // listed in ascending numeric order. A star marks a name with no counterpart in the other list:
  // CSprite and CFont were never removed, and CTask was never added.
  EXPECT_EQ(counter.Report(),
            "Created (3):\n"
            "0x10 : CEntity, CTimer\n"
            "0x20 : CSprite*\n"
            "0x7fffab12cd00 : CFont*\n"
            "\n"
            "Destroyed (2):\n"
            "0x10 : CTimer, CEntity\n"
            "0x30 : CTask*\n");
}

TEST(InstanceCounter, EmptyReportAndSingleInstance) {
  CInstanceCounter counter;
  // An empty counter still prints both headings, each with a zero count.
  EXPECT_EQ(counter.Report(), "Created (0):\n\nDestroyed (0):\n");
  // GetInstance returns the same object on each call.
  EXPECT_EQ(CInstanceCounter::GetInstance(), CInstanceCounter::GetInstance());
}

}  // namespace
