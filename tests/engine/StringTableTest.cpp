// String-table files read through the engine: header, comments, entries,
// escapes, values over several lines, and the format message.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/kes.h"
#include "engine/kesStringTable.h"
#include "support/HeadlessEngine.h"
#include "support/test_support.h"

namespace {

// A value of null means: the name must not be found.
using Lookups = std::vector<std::pair<const char*, const char*>>;

// Builds a string from a char array literal and keeps any zero bytes inside it. N counts the
// literal's closing zero, so N - 1 drops it: Bytes("a\0b") has N = 4 and gives 3 bytes, where a
// plain const char* would stop after 1.
template <size_t N>
std::string Bytes(const char (&text)[N]) {
  return std::string(text, N - 1);
}

// One file case: the text written to disk, the name/value lookups to check, and whether loading
// must log the format message.
struct TableCase {
  const char* title;
  std::string file;
  Lookups lookups;
  bool formatMessage;
};

// Entries read before a format error stay, so MissingEqualsStopsReading still finds A but not B or
// C. Each title becomes a test name through the generator passed to INSTANTIATE_TEST_SUITE_P, so
// titles must be unique and use only letters, digits and underscores.
const TableCase kTables[] = {
    {"Entries",
     "[KESSTRINGTABLE]\nTitle = \"Hello\"\nName=\"x\"\n  Spaced   =   \"a  b\"  \n",
     {{"Title", "Hello"}, {"Name", "x"}, {"Spaced", "a  b"}, {"TITLE", nullptr}, {"Titl", nullptr}},
     false},
    {"CrLfFile", "[KESSTRINGTABLE]\r\nA = \"1\"\r\nB = \"2\"\r\n", {{"A", "1"}, {"B", "2"}}, false},
    {"ValueOverTwoLines",
     "[KESSTRINGTABLE]\nFox = \"the quick brown   \n        fox\"\n",
     {{"Fox", "the quick brown fox"}},
     false},
    {"BlankLinesAndCrLfInsideAValue",
     "[KESSTRINGTABLE]\nV = \"one\t\r\n\r\n   two\r\nthree \"",
     {{"V", "one two three "}},
     false},
    {"LineBreakAtTheStartOfAValue", "[KESSTRINGTABLE]\nV = \"\n   text\"", {{"V", " text"}}, false},
    {"Escapes", "[KESSTRINGTABLE]\nE = \"a\\nb \\\"q\\\" \\\\ \\t\"\n", {{"E", "a\nb \"q\" \\ t"}}, false},
    // White space before a line break goes with it, whether written as is
    // or made by an escape; escapes elsewhere stay.
    {"EscapedWhiteSpaceBeforeALineBreakGoes",
     "[KESSTRINGTABLE]\nE = \"first\\n\\ \n     second\\n third\"",
     {{"E", "first second\n third"}},
     false},
    {"HeaderFollowedByAComment",
     "[KESSTRINGTABLE]\n; comment = \"no\"\nA = \"1\" ; trailing\n;last",
     {{"A", "1"}, {";", nullptr}, {"comment", nullptr}},
     false},
    {"SemicolonInsideAValueIsText", "[KESSTRINGTABLE]\nA = \"x ; y\"", {{"A", "x ; y"}}, false},
    {"LastDefinitionWins", "[KESSTRINGTABLE]\nK = \"old\"\nK = \"new\"\n", {{"K", "new"}}, false},
    {"UnclosedValueTakesTheRest",
     "[KESSTRINGTABLE]\nA = \"1\"\nB = \"rest of\nthe file",
     {{"A", "1"}, {"B", "rest of the file"}},
     false},
    {"BackslashAtTheVeryEnd", "[KESSTRINGTABLE]\nB = \"x\\", {{"B", "x"}}, false},
    {"MissingEqualsStopsReading",
     "[KESSTRINGTABLE]\nA = \"1\"\nB \"2\"\nC = \"3\"",
     {{"A", "1"}, {"B", nullptr}, {"C", nullptr}},
     true},
    {"MissingQuoteStopsReading",
     "[KESSTRINGTABLE]\nA = \"1\"\nB = 2\nC = \"3\"",
     {{"A", "1"}, {"C", nullptr}},
     true},
    {"NameAtTheEnd", "[KESSTRINGTABLE]\nA = \"1\"\nB", {{"A", "1"}}, true},
    {"WrongHeader", "[KESSTRINGTABLE\nA = \"1\"", {{"A", nullptr}}, true},
    {"HeaderFollowedByAnotherCharacter", "[KESSTRINGTABLE]]\nA = \"1\"\n", {{"A", "1"}}, false},
    {"LowerCaseHeader", "[kesstringtable]\nA = \"1\"\n", {{"A", nullptr}}, true},
    {"HeaderOnly", "[KESSTRINGTABLE]", {{"A", nullptr}}, false},
    {"CharacterAfterTheHeaderIsSkipped", "[KESSTRINGTABLE]XA = \"1\"", {{"A", "1"}, {"XA", nullptr}}, false},
    {"EmptyFile", "", {{"A", nullptr}}, true},
    {"TextEndsAtAZeroByte",
     Bytes("[KESSTRINGTABLE]\nA = \"1\"\0B = \"2\""),
     {{"A", "1"}, {"B", nullptr}},
     false},
    {"WindowsCharactersKept",
     "[KESSTRINGTABLE]\nW = \"caf\xE9 \x93quoted\x94\"",
     {{"W", "caf\xE9 \x93quoted\x94"}},
     false},
};

class StringTableTest : public HeadlessEngineTest {
 protected:
  // The appended newline makes a match end where a logged line ends, so a message that is only the
  // start of a longer logged line does not count.
  bool Logged(const std::string& line) const {
    return Log().find(line + "\n") != std::string::npos;
  }
};

// Cases print as their titles, not as dumps of their bytes.
void PrintTo(const TableCase& c, std::ostream* out) { *out << c.title; }

// Parameterised form of the fixture: GetParam gives the TableCase of the current instance.
class StringTableFiles : public StringTableTest, public testing::WithParamInterface<TableCase> {};

TEST_P(StringTableFiles, ReadsTheFile) {
  const TableCase& c = GetParam();
  const std::string path = testsupport::WriteTempFile("Text/table.txt", c.file);
  kesStringTable table(path.c_str());
  // Even badly formatted or empty files count as loaded: EmptyFile expects IsLoaded and the format
  // message together.
  EXPECT_TRUE(table.IsLoaded());
  for (const auto& [name, value] : c.lookups) {
    const char* found = table.GetString(name);
    // A null expected value means the name must be absent. Otherwise ASSERT_NE stops this instance
    // before comparing the text.
    if (!value) {
      EXPECT_EQ(found, nullptr) << name;
    } else {
      ASSERT_NE(found, nullptr) << name;
      EXPECT_STREQ(found, value) << name;
    }
  }
  // The check runs both ways: the message must appear exactly when the case expects it and must be
  // absent otherwise.
  EXPECT_EQ(Logged("String table " + path + " has incorrect format."), c.formatMessage);
}

INSTANTIATE_TEST_SUITE_P(Files, StringTableFiles, testing::ValuesIn(kTables),
                         [](const testing::TestParamInfo<TableCase>& info) { return info.param.title; });

// A missing file leaves the table unloaded with no entries and no format message. This differs
// from EmptyFile, which is loaded and logs the message.
TEST_F(StringTableTest, MissingFileGivesAnEmptyTable) {
  const std::string path = testsupport::TempDir() + "none.txt";
  kesStringTable table(path.c_str());
  EXPECT_FALSE(table.IsLoaded());
  EXPECT_EQ(table.GetString("A"), nullptr);
  EXPECT_FALSE(Logged("String table " + path + " has incorrect format."));
}

// A name longer than kMaxName keeps only its first kMaxName characters. The full 70-character name
// is not found, the cut one is, and reading goes on to the next entry.
TEST_F(StringTableTest, LongNamesKeepTheirFirstCharacters) {
  const std::string name(70, 'n');
  const std::string path =
      testsupport::WriteTempFile("t.txt", "[KESSTRINGTABLE]\n" + name + " = \"long\"\nshort = \"s\"\n");
  kesStringTable table(path.c_str());
  // This is the substring constructor: it takes at most kMaxName characters from position 0.
  const std::string first(name, 0, kesStringTable::kMaxName);
  EXPECT_STREQ(table.GetString(first.c_str()), "long");
  EXPECT_EQ(table.GetString(name.c_str()), nullptr);
  EXPECT_STREQ(table.GetString("short"), "s");
}

// Strings added with AddString win over file entries of the same name. A null name finds nothing.
TEST_F(StringTableTest, AddedStringsShadowEarlierOnes) {
  const std::string path = testsupport::WriteTempFile("t.txt", "[KESSTRINGTABLE]\nA = \"file\"\n");
  kesStringTable table(path.c_str());
  table.AddString("A", "added");
  table.AddString("B", "b");
  EXPECT_STREQ(table.GetString("A"), "added");
  EXPECT_STREQ(table.GetString("B"), "b");
  EXPECT_EQ(table.GetString(nullptr), nullptr);
}

TEST_F(StringTableTest, TableFromMemory) {
  const char text[] = "[KESSTRINGTABLE]\nA = \"1\"\nB = x";
  // The length passed is sizeof text - 1, because sizeof counts the closing zero. The third
  // argument is the name the log message uses, and "B = x" lacks its quote, so the message names
  // "memory".
  kesStringTable table(text, sizeof text - 1, "memory");
  EXPECT_STREQ(table.GetString("A"), "1");
  EXPECT_TRUE(Logged("String table memory has incorrect format."));
}

}  // namespace
