// The application string table with its built-in entries, the engine string
// table, and the choice of the engine table's file from the engine ini.
#include <gtest/gtest.h>

#include <string>

#include "support/HeadlessEngineFixture.h"
#include "engine/kesStringTable.h"
#include "framework/StringManager.h"
#include "framework/StringTableManager.h"
#include "support/test_support.h"

namespace {

using StringTablesTest = HeadlessEngineFixture;

// Defines WARNING and NO_SOUND_CARD, which the built-in texts must still win over, and HELLO,
// which only the file provides.
const char kAppTable[] =
    "[KESSTRINGTABLE]\n"
    "WARNING = \"Achtung\"\n"
    "NO_SOUND_CARD = \"No audio\"\n"
    "HELLO = \"Hello there\"\n";

struct AppLookup {
  const char* name;
  // The file is written with forward slashes under the temp root; each test then loads it through
  // a backslashed path.
  const char* file;  // content of data/Text/English.txt; null: no file
  const char* key;
  std::string text;
};

class AppStringTableTest : public HeadlessEngineFixture, public ::testing::WithParamInterface<AppLookup> {};

// The path given to Load differs from the written one in slashes and letter case, yet the file
// must still be found.
TEST_P(AppStringTableTest, AnswersTheKeysText) {
  const AppLookup& c = GetParam();
  if (c.file) testsupport::WriteTempFile("data/Text/English.txt", c.file);
  StringTableManager table;
  table.Load("data\\text\\english.txt");  // the letter case of the disk does not matter
  EXPECT_EQ(table.GetString(c.key), c.text);
}

// Built-in keys keep their own text whether or not a file is loaded. Any other key missing from
// the table answers "$ NO STRING $" followed by the key, matched case-sensitively.
const AppLookup kAppLookups[] = {
    {"WithoutFileTheBuiltInWarningExists", nullptr, "WARNING", "Warning!"},
    {"WithoutFileAnyOtherKeyIsMarked", nullptr, "HELLO", "$ NO STRING $HELLO"},
    {"AFileCannotReplaceTheBuiltInWarning", kAppTable, "WARNING", "Warning!"},
    {"AFileCannotReplaceTheBuiltInSoundCardText", kAppTable, "NO_SOUND_CARD",
     "Sound card not detected. The game will continue without audio."},
    {"AFileEntryIsFound", kAppTable, "HELLO", "Hello there"},
    {"AKeyMissingFromTheFileIsMarked", kAppTable, "GOODBYE", "$ NO STRING $GOODBYE"},
    {"KeysAreCaseSensitive", kAppTable, "hello", "$ NO STRING $hello"},
    {"TheFullScreenTextHasTwoLines", nullptr, "FORCING_FULLSCREEN",
     "Your screen resolution is not supported for windowed game mode.\n"
     "Game will be automatically switched to full screen."},
    {"TheWindowedTextHasTwoLines", nullptr, "CANNOT_SWITCH_WINDOWED",
     "The game cannot be switched to windowed mode\nbecause your screen resolution is not supported."},
};

void PrintTo(const AppLookup& c, std::ostream* os) { *os << c.name; }

INSTANTIATE_TEST_SUITE_P(Cases, AppStringTableTest, ::testing::ValuesIn(kAppLookups),
                         [](const auto& info) { return std::string(info.param.name); });

// Before any Load even built-in keys are absent, and the marker comes without the key appended.
TEST_F(StringTablesTest, BeforeAnyLoadNothingIsThere) {
  StringTableManager table;
  EXPECT_FALSE(table.HasString("WARNING"));
  EXPECT_EQ(table.GetString("WARNING"), "$ NO STRING $");
}

TEST_F(StringTablesTest, HasStringSeesFileAndBuiltInKeys) {
  testsupport::WriteTempFile("data/Text/English.txt", kAppTable);
  StringTableManager table;
  table.Load("data\\Text\\English.txt");
  EXPECT_TRUE(table.HasString("HELLO"));
  EXPECT_TRUE(table.HasString("CANNOT_SWITCH_WINDOWED"));
  EXPECT_FALSE(table.HasString("GOODBYE"));
}

// The second Load drops A from the first file, while the built-in WARNING is still answered.
TEST_F(StringTablesTest, ALaterLoadReplacesTheTable) {
  testsupport::WriteTempFile("a.txt", "[KESSTRINGTABLE]\nA = \"first\"\n");
  testsupport::WriteTempFile("b.txt", "[KESSTRINGTABLE]\nB = \"second\"\n");
  StringTableManager table;
  table.Load("a.txt");
  table.Load("b.txt");
  EXPECT_EQ(table.GetString("A"), "$ NO STRING $A");
  EXPECT_EQ(table.GetString("B"), "second");
  EXPECT_EQ(table.GetString("WARNING"), "Warning!");
}

// The engine table has no built-in entries, and a missing key gives null. Loading a missing file
// still leaves a table, but an empty one.
TEST_F(StringTablesTest, TheEngineTableAnswersItsFilesKeysOnly) {
  testsupport::WriteTempFile("data/Text/English.txt", kAppTable);
  StringManager strings;
  EXPECT_EQ(strings.GetTable(), nullptr);
  strings.Load("data\\TEXT\\english.TXT");
  ASSERT_NE(strings.GetTable(), nullptr);
  EXPECT_STREQ(strings.GetTable()->GetString("WARNING"), "Achtung");  // no built-in entries here
  EXPECT_EQ(strings.GetTable()->GetString("GOODBYE"), nullptr);
  strings.Load("data\\Text\\Missing.txt");
  ASSERT_NE(strings.GetTable(), nullptr);
  EXPECT_EQ(strings.GetTable()->GetString("WARNING"), nullptr);
}

struct LanguageCase {
  const char* name;
  const char* ini;  // null: no ini file
  const char* file;
};

class LanguageFileTest : public HeadlessEngineFixture, public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(LanguageFileTest, ComesFromTheLanguageNumber) {
  const LanguageCase& c = GetParam();
  if (c.ini) testsupport::WriteTempFile("app.ini", c.ini);
  // The ini path is set even when no file was written, so GetLanguageFile must cope with the file
  // being absent.
  kes->System_SetStateString(KES_INIFILE, "app.ini");
  EXPECT_EQ(StringManager::GetLanguageFile(kes), c.file);
}

// Language=2 picks the entry "2". A number with no entry falls back to the English path, not to
// entry 0. With no Language key, entry 0 is used.
const LanguageCase kLanguageCases[] = {
    {"WithoutIniTheEnglishFile", nullptr, "data\\Text\\English.txt"},
    {"TheNumberedEntryOfTheLanguage", "[SYSTEM]\nLanguage=2\n[LANGUAGES]\n0=data\\Text\\English.txt\n"
                                      "2=data\\Text\\German.txt\n",
     "data\\Text\\German.txt"},
    {"ALanguageWithoutEntryFallsBackToEnglish", "[SYSTEM]\nLanguage=3\n[LANGUAGES]\n0=data\\Text\\Other.txt\n",
     "data\\Text\\English.txt"},
    {"WithoutLanguageTheEntryZero", "[SYSTEM]\nWindowed=1\n[LANGUAGES]\n0=data\\Text\\Zero.txt\n",
     "data\\Text\\Zero.txt"},
};

void PrintTo(const LanguageCase& c, std::ostream* os) { *os << c.name; }

INSTANTIATE_TEST_SUITE_P(Cases, LanguageFileTest, ::testing::ValuesIn(kLanguageCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
