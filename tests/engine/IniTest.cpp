// The ini file: reading and writing private-profile files, and the
// engine's Ini_* operations over the file named by KES_INIFILE.
#include <gtest/gtest.h>
#include <locale.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/IniFile.h"
#include "engine/kes.h"
#include "platform/Files.h"
#include "support/HeadlessEngine.h"
#include "support/test_support.h"

namespace {

// Mixes CRLF and LF line ends, blanks, quotes and an empty value, and repeats the section as
// "[system]". The reads expect Windowed=1 from the first SYSTEM section, never the later 99.
const char kSample[] =
    "; settings\r\n"
    "[SYSTEM]\r\n"
    "Windowed=1\r\n"
    "  SoundVolume = 80  \r\n"
    "Title=\"  quoted  \"\r\n"
    "Empty=\r\n"
    "Mixed=12abc\r\n"
    "\r\n"
    "[Languages]\n"
    "1=english.txt\n"
    "Windowed=7\n"
    "[system]\n"
    "Windowed=99\n";

// One lookup: the arguments for IniReadString and the text it must leave in the buffer.
struct ReadRow {
  const char* section;
  const char* key;
  const char* def;
  const char* expected;
};

TEST(IniFileTest, ReadsValuesByCaseInsensitiveNames) {
  std::string path = testsupport::WriteTempFile("app.ini", kSample);
  const ReadRow rows[] = {
      {"SYSTEM", "Windowed", "d", "1"},
      {"system", "WINDOWED", "d", "1"},        // names ignore case; the first section wins
      {"SYSTEM", "SoundVolume", "d", "80"},    // blanks around key and value trimmed
      {"SYSTEM", "Title", "d", "  quoted  "},  // one pair of quotes removed, inside kept
      {"SYSTEM", "Empty", "d", ""},            // an empty value is a value
      {"SYSTEM", "Mixed", "d", "12abc"},
      {"SYSTEM", "Missing", "fallback", "fallback"},
      {"LANGUAGES", "1", "d", "english.txt"},  // LF line ends read as well
      {"Languages", "Windowed", "d", "7"},     // keys belong to their own section
      {"Nowhere", "Windowed", "d", "d"},
      {"SYSTEM", "; settings", "d", "d"},  // comments are no keys
      {"SYSTEM", "Missing", nullptr, ""},
  };
  // The returned count must equal strlen of the expected text, so it leaves out the terminator.
  // The last row shows that a null default reads back as an empty string.
  for (const ReadRow& row : rows) {
    char buf[256];
    size_t n = kes::IniReadString(path, row.section, row.key, row.def, buf, sizeof buf);
    EXPECT_STREQ(buf, row.expected) << row.section << "/" << row.key;
    EXPECT_EQ(n, std::strlen(row.expected));
  }
}

TEST(IniFileTest, MissingFileGivesTheDefault) {
  char buf[16];
  kes::IniReadString(testsupport::TempDir() + "none.ini", "A", "b", "def", buf, sizeof buf);
  EXPECT_STREQ(buf, "def");
}

TEST(IniFileTest, LongValuesAndDefaultsAreCutToTheBuffer) {
  std::string value(600, 'v');
  std::string path = testsupport::WriteTempFile("long.ini", "[S]\r\nk=" + value + "\r\n");
  // One byte beyond the size passed is prefilled with 'X', so a write past the 256 given bytes
  // would show there. The 600 characters come back as 255 plus the terminator.
  char buf[257];
  std::memset(buf, 'X', sizeof buf);
  size_t n = kes::IniReadString(path, "S", "k", "", buf, 256);
  EXPECT_EQ(n, 255u);
  EXPECT_EQ(std::string(buf), value.substr(0, 255));
  EXPECT_EQ(buf[256], 'X');  // nothing written past the buffer

  // Defaults are cut the same way: a 10-byte buffer yields 9 characters.
  n = kes::IniReadString(path, "S", "missing", value.c_str(), buf, 10);
  EXPECT_EQ(n, 9u);
  EXPECT_STREQ(buf, "vvvvvvvvv");
}

TEST(IniFileTest, WriteCreatesFileSectionAndKeyWithCrLf) {
  std::string path = testsupport::TempDir() + "new.ini";
  // The missing file is created. A later key of SYSTEM goes under Windowed, and a new section is
  // appended last, with each line ending in CRLF.
  ASSERT_TRUE(kes::IniWriteString(path, "SYSTEM", "Windowed", "1"));
  EXPECT_EQ(testsupport::ReadFile(path), "[SYSTEM]\r\nWindowed=1\r\n");
  ASSERT_TRUE(kes::IniWriteString(path, "SYSTEM", "Language", "en"));
  ASSERT_TRUE(kes::IniWriteString(path, "Other", "x", "y"));
  EXPECT_EQ(testsupport::ReadFile(path), "[SYSTEM]\r\nWindowed=1\r\nLanguage=en\r\n[Other]\r\nx=y\r\n");
}

TEST(IniFileTest, WriteKeepsTheRestOfTheFile) {
  const char before[] =
      "; keep me\n"
      "[A]\n"
      "one=1\n"
      "Two = 2\n"
      "\n"
      "[B]\r\n"
      "three=3";
  std::string path = testsupport::WriteTempFile("keep.ini", before);
  // Matching ignores case, and the replaced line takes the key as spelled in the call. It drops
  // the blanks around "=" but keeps its LF. Added lines end in CRLF: "four" lands above the blank
  // line, and "three=3" gains a CRLF before "five=5".
  ASSERT_TRUE(kes::IniWriteString(path, "a", "TWO", "22"));  // replaced in place, line end kept
  ASSERT_TRUE(kes::IniWriteString(path, "A", "four", "4"));  // after the section's last line
  ASSERT_TRUE(kes::IniWriteString(path, "B", "five", "5"));  // after a last line without line end
  EXPECT_EQ(testsupport::ReadFile(path),
            "; keep me\n"
            "[A]\n"
            "one=1\n"
            "TWO=22\n"
            "four=4\r\n"
            "\n"
            "[B]\r\n"
            "three=3\r\n"
            "five=5\r\n");
}

TEST(IniFileTest, NullValueRemovesKeyAndNullKeyRemovesSection) {
  std::string path = testsupport::WriteTempFile("del.ini", "[A]\r\nx=1\r\ny=2\r\n[B]\r\nz=3\r\n");
  // A null value removes that key's line. A null key removes A's header and its remaining keys,
  // leaving B untouched.
  ASSERT_TRUE(kes::IniWriteString(path, "A", "x", nullptr));
  EXPECT_EQ(testsupport::ReadFile(path), "[A]\r\ny=2\r\n[B]\r\nz=3\r\n");
  ASSERT_TRUE(kes::IniWriteString(path, "A", nullptr, nullptr));
  EXPECT_EQ(testsupport::ReadFile(path), "[B]\r\nz=3\r\n");
}

TEST(IniFileTest, LineBreaksInAValueCannotAddLines) {
  // The value is cut at its first line break, so "[Evil]" never becomes a section.
  std::string text = kes::IniUpdate("", "S", "k", "abc\r\n[Evil]\r\nx=1");
  EXPECT_EQ(text, "[S]\r\nk=abc\r\n");
  std::string value;
  EXPECT_FALSE(kes::IniFind(text, "Evil", "x", &value));
}

TEST(IniFileTest, WriteIntoAMissingFolderFailsWithoutCreatingIt) {
  EXPECT_FALSE(kes::IniWriteString(testsupport::TempDir() + "no/such/dir/a.ini", "S", "k", "v"));
}

TEST(IniFileTest, NumbersAsTheCLibraryReadsThem) {
  struct Row {
    const char* text;
    int asInt;
    double asFloat;
  } rows[] = {
      {"12abc", 12, 12.0},
      {"  -7", -7, -7.0},
      {"+3", 3, 3.0},
      {"abc", 0, 0.0},
      {"1.5", 1, 1.5},
      {"2,5", 2, 2.0},
      {"99999999999", 2147483647, 99999999999.0},
      {"-99999999999", -2147483647 - 1, -99999999999.0},
      {"1e3", 1, 1000.0},
  };
  // Leading blanks and a sign are accepted, and parsing stops at the first character that does not
  // fit: "2,5" gives 2, and the int read stops at "." or "e". Ints saturate at 2147483647 and
  // -2147483648, while the double keeps the full value.
  for (const Row& row : rows) {
    EXPECT_EQ(kes::IniParseInt(row.text), row.asInt) << row.text;
    EXPECT_DOUBLE_EQ(kes::IniParseFloat(row.text), row.asFloat) << row.text;
  }
  EXPECT_EQ(kes::IniFormatInt(-42), "-42");
  // Six decimals, as printf's %f gives them: 0.5f becomes "0.500000".
  EXPECT_EQ(kes::IniFormatFloat(0.5f), "0.500000");
  EXPECT_EQ(kes::IniFormatFloat(-1234.25), "-1234.250000");
}

// Switches LC_NUMERIC to a locale that writes a decimal comma for one test.
class GermanNumbers {
 public:
  GermanNumbers() {
    // setlocale with a null locale only queries. The name is copied because a later setlocale call
    // may overwrite the returned string.
    const char* old = setlocale(LC_NUMERIC, nullptr);
    saved_ = old ? old : "C";
    // Two common names are tried in turn; active_ records whether either was accepted.
    active_ = setlocale(LC_NUMERIC, "de_DE.UTF-8") || setlocale(LC_NUMERIC, "de_DE");
  }
  ~GermanNumbers() { setlocale(LC_NUMERIC, saved_.c_str()); }
  // A locale can be accepted without using a decimal comma, so only a comma reported by localeconv
  // counts as active.
  bool active() const { return active_ && std::strcmp(localeconv()->decimal_point, ",") == 0; }

 private:
  std::string saved_;
  bool active_;
};

TEST(IniFileTest, FloatsUseTheCLocaleWhateverTheUserLocale) {
  GermanNumbers german;
  if (!german.active()) GTEST_SKIP() << "no German locale installed";
  // The process locale would write "2,500000", yet the ini functions keep the decimal point.
  EXPECT_EQ(kes::IniFormatFloat(2.5), "2.500000");
  EXPECT_DOUBLE_EQ(kes::IniParseFloat("2.5"), 2.5);
}

}  // namespace

// ---- The engine's ini operations on the file of KES_INIFILE ----

namespace {

class EngineIniTest : public HeadlessEngineTest {
 protected:
  void SetUp() override {
    HeadlessEngineTest::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    // The engine reads this file only after UseIni sets KES_INIFILE to it.
    path_ = testsupport::TempDir() + "app.ini";
  }
  void TearDown() override {
    kes->System_SetStateString(KES_INIFILE, nullptr);
    HeadlessEngineTest::TearDown();
  }
  // Each call rewrites the same path_, replacing the whole file before pointing the engine at it.
  void UseIni(const std::string& text) {
    testsupport::WriteTempFile("app.ini", text);
    kes->System_SetStateString(KES_INIFILE, path_.c_str());
  }

  std::string path_;
};

TEST_F(EngineIniTest, ReadsWithDefaults) {
  UseIni(
      "[SYSTEM]\r\n"
      "Windowed=1\r\n"
      "Mixed=12abc\r\n"
      "Empty=\r\n"
      "Volume=0.75\r\n"
      "Text=  hello  \r\n"
      "Word=abc\r\n");
  struct Row {
    const char* key;
    int asInt;
    float asFloat;
    const char* asString;
  } rows[] = {
      {"Windowed", 1, 1.0f, "1"},    {"Mixed", 12, 12.0f, "12abc"}, {"Empty", -5, -5.0f, ""},
      {"Volume", 0, 0.75f, "0.75"},  {"Text", 0, 0.0f, "hello"},    {"Word", 0, 0.0f, "abc"},
      {"Missing", -5, -5.0f, "def"},
  };
  // Number reads give the default only for the empty value and the missing key; "abc" and "  hello
  // " give 0, and "12abc" gives 12. The string read trims "  hello  " and returns "" rather than
  // "def" for the empty value.
  for (const Row& row : rows) {
    EXPECT_EQ(kes->Ini_GetInt("system", row.key, -5), row.asInt) << row.key;
    EXPECT_EQ(kes->Ini_GetFloat("SYSTEM", row.key, -5.0f), row.asFloat) << row.key;
    EXPECT_STREQ(kes->Ini_GetString("System", row.key, "def"), row.asString) << row.key;
  }
}

TEST_F(EngineIniTest, MissingFileAndNoFileGiveDefaults) {
  kes->System_SetStateString(KES_INIFILE, (testsupport::TempDir() + "none.ini").c_str());
  EXPECT_EQ(kes->Ini_GetInt("S", "k", 7), 7);
  EXPECT_STREQ(kes->Ini_GetString("S", "k", "d"), "d");

  kes->System_SetStateString(KES_INIFILE, nullptr);
  EXPECT_EQ(kes->Ini_GetInt("S", "k", 8), 8);
  EXPECT_EQ(kes->Ini_GetFloat("S", "k", 1.5f), 1.5f);
  std::string longDefault(400, 'd');
  // Without a path, the 400-character default is cut to 255 characters, and the Ini_SetInt below
  // writes nothing.
  EXPECT_EQ(std::string(kes->Ini_GetString("S", "k", longDefault.c_str())), longDefault.substr(0, 255));
  kes->Ini_SetInt("S", "k", 1);  // nothing to write to
  EXPECT_EQ(testsupport::ReadFile(path_), "");
}

TEST_F(EngineIniTest, WritesAndReadsBack) {
  UseIni("; first line\r\n[SYSTEM]\r\nLanguage=en\r\n");
  kes->Ini_SetInt("SYSTEM", "Windowed", -3);
  kes->Ini_SetFloat("SYSTEM", "MusicVolume", 0.5f);
  kes->Ini_SetString("Other", "Name", "Player One");
  // The setters use the IniFormat* forms, so 0.5f is written as "0.500000". The leading comment
  // stays first, and the reads ignore the case of names.
  EXPECT_EQ(testsupport::ReadFile(path_),
            "; first line\r\n[SYSTEM]\r\nLanguage=en\r\nWindowed=-3\r\nMusicVolume=0.500000\r\n"
            "[Other]\r\nName=Player One\r\n");
  EXPECT_EQ(kes->Ini_GetInt("SYSTEM", "Windowed", 0), -3);
  EXPECT_EQ(kes->Ini_GetFloat("SYSTEM", "MusicVolume", 0), 0.5f);
  EXPECT_STREQ(kes->Ini_GetString("other", "name", ""), "Player One");
}

TEST_F(EngineIniTest, ALongIniPathReachesItsOwnFile) {
  // Two ini files whose paths agree far beyond 260 characters.
  const std::string folder =
      testsupport::TempDir() + std::string(200, 'a') + "/" + std::string(200, 'b') + "/";
  // The "keep" file shares the nested folder with both ini files. Their paths run past 400
  // characters and differ only at the end.
  testsupport::WriteTempFile(std::string(200, 'a') + "/" + std::string(200, 'b') + "/keep", "");
  const std::string first = folder + "settings-first.ini", second = folder + "settings-second.ini";
  for (const std::string& path : {first, second}) {
    kes->System_SetStateString(KES_INIFILE, path.c_str());
    // The stored path must come back whole, and each value must land in that path's own file.
    EXPECT_EQ(std::string(kes->System_GetStateString(KES_INIFILE)), path);
    kes->Ini_SetString("S", "file", path == first ? "first" : "second");
  }
  EXPECT_EQ(testsupport::ReadFile(first), "[S]\r\nfile=first\r\n");
  EXPECT_EQ(testsupport::ReadFile(second), "[S]\r\nfile=second\r\n");
  EXPECT_STREQ(kes->Ini_GetString("S", "file", ""), "second");
  std::vector<std::string> names = plat::ListFolder(folder);
  // Sorted so that listing order does not matter; exactly three names means no file was made under
  // another name.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"keep", "settings-first.ini", "settings-second.ini"}))
      << "no file under a shortened name";
}

TEST_F(EngineIniTest, LongValuesAreCutTo255Characters) {
  std::string value(300, 'x');
  UseIni("[S]\r\nk=" + value + "\r\n");
  EXPECT_EQ(std::string(kes->Ini_GetString("S", "k", "")), value.substr(0, 255));
  UseIni("[S]\r\nk=" + std::string(300, '7') + "\r\n");
  // The 255 sevens read by Ini_GetInt overflow int and saturate.
  EXPECT_EQ(kes->Ini_GetInt("S", "k", 0), 2147483647);  // the first 255 digits, saturated
}

TEST_F(EngineIniTest, FloatsKeepTheDecimalPointUnderAGermanLocale) {
  GermanNumbers german;
  if (!german.active()) GTEST_SKIP() << "no German locale installed";
  UseIni("[S]\r\nf=1.25\r\n");
  EXPECT_EQ(kes->Ini_GetFloat("S", "f", 0), 1.25f);
  kes->Ini_SetFloat("S", "g", 2.5f);
  // The existing "f=1.25" line is kept as written, and the new key is appended with a decimal
  // point.
  EXPECT_EQ(testsupport::ReadFile(path_), "[S]\r\nf=1.25\r\ng=2.500000\r\n");
}

}  // namespace
