// The profile save file: its bytes, its checksum, the escaping of names and
// level-state dumps, loading either line end, the sandbox the file runs in,
// and what happens to files that fail and saves that cannot be made.
#include <gtest/gtest.h>
#include <lua.hpp>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "base/Utils.h"
#include "framework/StringTableManager.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "game/base/ProfileSaveText.h"
#include "platform/CloseSignals.h"
#include "support/GameManagerTestSupport.h"
#include "support/HostileSaveTexts.h"

namespace {

std::string Fixture(const std::string& name) {
  return testsupport::ReadFile(testsupport::SourceDir() + "tests/fixtures/profiles/" + name);
}

std::string WithoutCarriageReturns(const std::string& bytes) {
  std::string out;
  for (char c : bytes)
    if (c != '\r') out += c;
  return out;
}

// A file of the script: a closing comment line holds the checksum
// character, as in the files the game writes.
std::string WithChecksum(const std::string& script) {
  const std::string text = script + "\n-- ";
  return text + static_cast<char>(SaveFileChecksum(text, text.size()));
}

class SaveFile : public gametest::GameScriptTest {
 protected:
  void SetUp() override {
    GameScriptTest::SetUp();
    audio = engine.UseAudio();
    Manager();  // the start-up script has run before anything is saved
    path = testsupport::TempDir() + "profiles.lua";
    Profiles()->SetFilePath(path);
  }
  // The profile manager as the program starts it again, on the same file.
  void Restart() {
    CProfileManager::Destroy();
    Profiles()->SetFilePath(path);
  }
  void WriteFile(const std::string& bytes) {
    ASSERT_TRUE(plat::ReplaceFile(path, bytes));
    plat::ClearPathCache();
  }
  std::string Saved() const { return testsupport::ReadFile(path); }
  std::string Bad() const { return testsupport::ReadFile(path + ".bad"); }
  bool HasBad() const { return plat::FileExists(path + ".bad"); }

  // "Alice": sound 0.75, music 0.5, windowed, custom cursor on, no level.
  void MakeAlice() {
    audio->SetSoundVolume(0.75f);
    audio->SetMusicVolume(0.5f, false);
    ASSERT_TRUE(Profiles()->AddNewProfile("Alice"));
    ASSERT_TRUE(Profiles()->SetCurrentProfile("Alice"));
  }

  static const char* KeptAside() {
    return "CProfileManager::LoadProfiles : The profile file could not be loaded and was kept as profiles.lua.bad";
  }
  // Writes `bytes` as the file and loads it: refused for `reason`, kept
  // aside as it was with the one Warning that says so, no player in the
  // game, and nothing of the run left in the script state's memory.
  void ExpectRefusedAndKeptAside(const std::string& bytes, const std::string& reason) {
    lua_State* state = CScriptManager::GetInstance()->GetLuaState();
    const int kilobytesBefore = lua_gc(state, LUA_GCCOUNT, 0);
    WriteFile(bytes);
    EXPECT_TRUE(Profiles()->LoadProfiles());
    EXPECT_FALSE(Profiles()->HasProfiles());
    EXPECT_EQ(Bad(), bytes);
    EXPECT_EQ(Warnings(), std::vector<std::string>{KeptAside()});
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].find(reason), std::string::npos) << Errors()[0];
    EXPECT_LT(lua_gc(state, LUA_GCCOUNT, 0), kilobytesBefore + 4096);
  }

  entitytest::TestEngine engine;
  AudioManager* audio = nullptr;
  std::string path;
};

// ---------------------------------------------------------------------------
// The bytes written.

TEST_F(SaveFile, OneActiveProfileIsWrittenByteForByte) {
  MakeAlice();
  ASSERT_TRUE(Profiles()->SaveProfiles());
  const std::string bytes = Saved();
  EXPECT_EQ(bytes.size(), 839u);
  ASSERT_FALSE(bytes.empty());
  EXPECT_EQ(static_cast<unsigned char>(bytes.back()), 0xE7);
  EXPECT_EQ(bytes, Fixture("one.lua"));
}

TEST_F(SaveFile, TwoProfilesWithADumpAreWrittenByteForByte) {
  MakeAlice();
  CPointer<CProfile> alice = Profiles()->GetProfile("Alice");
  alice->SetLastLevelName("L03");
  alice->SetLastLevelStateDump("obj1=1;obj2=0;it's", "task=2;\nnext", "");
  ASSERT_TRUE(Profiles()->AddNewProfile("Bob"));
  CPointer<CProfile> bob = Profiles()->GetProfile("Bob");
  bob->SetSoundVolume(1.0f);
  bob->SetMusicVolume(0.4f);
  bob->SetFullScreenModeEnabled(true);
  bob->SetCustomCursorEnabled(false);
  bob->SetLastLevelName("L01");
  bob->SetLastLevelStateDump("", "ignored;", "ignored");
  ASSERT_TRUE(Profiles()->SaveProfiles());
  EXPECT_EQ(Saved(), Fixture("two.lua"));
}

TEST_F(SaveFile, NoProfilesGiveAnEmptyFileThatLoadsNothing) {
  WriteFile("old");
  ASSERT_TRUE(Profiles()->SaveProfiles());
  EXPECT_TRUE(plat::FileExists(path));
  EXPECT_EQ(Saved(), "");
  Restart();
  EXPECT_TRUE(Profiles()->LoadProfiles());
  EXPECT_FALSE(Profiles()->HasProfiles());
  EXPECT_FALSE(HasBad());
  EXPECT_TRUE(Warnings().empty());
}

TEST_F(SaveFile, ProfilesWithoutAnActiveOneLoadWithNoneCurrent) {
  ASSERT_TRUE(Profiles()->AddNewProfile("A"));
  ASSERT_TRUE(Profiles()->AddNewProfile("B"));
  ASSERT_TRUE(Profiles()->SaveProfiles());
  EXPECT_NE(WithoutCarriageReturns(Saved()).find("SetCurrentProfile('');\nend\n"), std::string::npos);
  Restart();
  Profiles()->LoadProfiles();
  EXPECT_EQ(Profiles()->GetProfileNames(), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(Profiles()->GetCurrentProfile().Get(), nullptr);
  EXPECT_FALSE(HasBad());
  EXPECT_TRUE(Errors().empty());
}

// ---------------------------------------------------------------------------
// Loading.

struct LineEndCase {
  const char* name;
  bool crlf;
};
void PrintTo(const LineEndCase& c, std::ostream* out) { *out << c.name; }

class LineEnds : public SaveFile, public ::testing::WithParamInterface<LineEndCase> {};

TEST_P(LineEnds, TheSavedProfilesComeBack) {
  const std::string bytes = Fixture("two.lua");
  WriteFile(GetParam().crlf ? bytes : WithoutCarriageReturns(bytes));
  audio->SetSoundVolume(0.1f);
  EXPECT_TRUE(Profiles()->LoadProfiles());
  EXPECT_EQ(Profiles()->GetProfileNames(), (std::vector<std::string>{"Alice", "Bob"}));
  const CPointer<CProfile> alice = Profiles()->GetCurrentProfile();
  ASSERT_TRUE(alice);
  EXPECT_EQ(alice->GetName(), "Alice");
  EXPECT_FLOAT_EQ(alice->GetSoundVolume(), 0.75f);
  EXPECT_FLOAT_EQ(audio->GetSoundVolume(), 0.75f);  // applied as it became current
  EXPECT_EQ(alice->GetLastLevelName(), "L03");
  EXPECT_EQ(alice->GetLastLevelStateDump(false), "obj1=1;\nobj2=0;\nit'stask=2;\n\nnext");
  const CPointer<CProfile> bob = Profiles()->GetProfile("Bob");
  EXPECT_FLOAT_EQ(bob->GetSoundVolume(), 1.0f);
  EXPECT_FLOAT_EQ(bob->GetMusicVolume(), 0.4f);
  EXPECT_TRUE(bob->IsFullScreenModeEnabled());
  EXPECT_FALSE(bob->IsCustomCursorEnabled());
  EXPECT_FALSE(bob->IsActive());
  EXPECT_EQ(bob->GetLastLevelStateDump(false), "");
  EXPECT_FALSE(HasBad());
  EXPECT_TRUE(Errors().empty());
}

INSTANTIATE_TEST_SUITE_P(ProfileFile, LineEnds,
                         ::testing::Values(LineEndCase{"CarriageReturnLineFeed", true},
                                           LineEndCase{"LineFeedOnly", false}),
                         [](const ::testing::TestParamInfo<LineEndCase>& info) {
                           return std::string(info.param.name);
                         });

struct EndByteCase {
  const char* name;
  unsigned char checksum;
  const char* diskEnding;
};
void PrintTo(const EndByteCase& c, std::ostream* out) { *out << c.name; }

class EndBytes : public SaveFile, public ::testing::WithParamInterface<EndByteCase> {};

// A level name is varied until the file's checksum is the byte wanted.
TEST_P(EndBytes, AFileEndingInAnyChecksumByteLoads) {
  MakeAlice();
  CPointer<CProfile> alice = Profiles()->GetProfile("Alice");
  static const std::string kLetters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  bool found = false;
  std::string level;
  for (char a : kLetters) {
    for (char b : kLetters) {
      for (char c : kLetters) {
        level = std::string(1, a) + b + c;
        alice->SetLastLevelName(level);
        const std::string text = Profiles()->BuildSaveText();
        if (static_cast<unsigned char>(text.back()) == GetParam().checksum) found = true;
        if (found) break;
      }
      if (found) break;
    }
    if (found) break;
  }
  ASSERT_TRUE(found);
  ASSERT_TRUE(Profiles()->SaveProfiles());
  const std::string bytes = Saved();
  const std::string ending = GetParam().diskEnding;
  ASSERT_GE(bytes.size(), ending.size());
  EXPECT_EQ(bytes.substr(bytes.size() - ending.size()), ending);

  Restart();
  EXPECT_TRUE(Profiles()->LoadProfiles());
  ASSERT_TRUE(Profiles()->GetCurrentProfile());
  EXPECT_EQ(Profiles()->GetCurrentProfile()->GetLastLevelName(), level);
  EXPECT_FALSE(HasBad());
  EXPECT_TRUE(Errors().empty());
}

INSTANTIATE_TEST_SUITE_P(ProfileFile, EndBytes,
                         ::testing::Values(EndByteCase{"EndOfFileCharacter", 26, "file\x1a"},
                                           EndByteCase{"LineFeedWrittenAsCarriageReturnLineFeed", 10, "file\r\n"},
                                           EndByteCase{"CarriageReturn", 13, "file\r"}),
                         [](const ::testing::TestParamInfo<EndByteCase>& info) {
                           return std::string(info.param.name);
                         });

// ---------------------------------------------------------------------------
// Escaping.

struct EscapeCase {
  const char* name;
  std::string part;
  std::string escaped;
};
void PrintTo(const EscapeCase& c, std::ostream* out) { *out << c.name; }

class DumpEscaping : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(DumpEscaping, GivesTheLiteralBody) { EXPECT_EQ(EscapeForSaveFile(GetParam().part), GetParam().escaped); }

std::string Repeat(const std::string& piece, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += piece;
  return out;
}

std::string Mixed(int count) {
  std::string out;
  static const std::string kPieces[] = {";", "\n", "'", "\\", "\r", std::string(1, '\0'), "x", "\r\n", "]]", "\xFF"};
  for (int i = 0; i < count; ++i) out += kPieces[(i * 7 + i / 10) % 10];
  return out;
}

INSTANTIATE_TEST_SUITE_P(
    ProfileFile, DumpEscaping,
    ::testing::Values(
        EscapeCase{"PlainTextStays", "abc 123", "abc 123"},
        EscapeCase{"ASemicolonBreaksTheLiteral", "a;b", "a;'..\n'b"},
        EscapeCase{"ALineFeedBecomesAnEscapeAndABreak", "a\nb", "a\\n'..\n'b"},
        EscapeCase{"AQuoteIsEscaped", "it's", "it\\'s"},
        EscapeCase{"ABackslashIsEscaped", "a\\b", "a\\\\b"},
        EscapeCase{"ACarriageReturnIsEscaped", "a\rb", "a\\rb"},
        EscapeCase{"ThirtyBreaksAtTheEndGetNoGroupBreak", Repeat("x;", 30), Repeat("x;'..\n'", 30)},
        EscapeCase{"TheThirtyFirstBreakOpensAGroupBeforeTheNextCharacter", Repeat("x;", 31) + "y",
                   Repeat("x;'..\n'", 30) + "'\n)..\n(\n'" + "x;'..\n'y"},
        // A hundred and twenty groups are still one chain, as files have
        // always been written.
        EscapeCase{"AHundredAndTwentyGroupsStayOneChain", Repeat(Repeat("x\n", 30), 120),
                   Repeat(Repeat("x\\n'..\n'", 30) + "'\n)..\n(\n'", 119) + Repeat("x\\n'..\n'", 30)}),
    [](const ::testing::TestParamInfo<EscapeCase>& info) { return std::string(info.param.name); });

// What a save file hands the game is counted as the bytes it takes in the
// file written back: the count of a text is what the file holds on disk,
// escaped, in every form (a chain of groups, a tree of pieces).
TEST(SavedSize, IsWhatTheFileHoldsOnDisk) {
  const std::string texts[] = {"",
                               "plain",
                               std::string(3000, '\0'),
                               Repeat("x;", 31) + "y",
                               Repeat(";", 30),
                               Repeat("\n", 3601),
                               Repeat("'\\\r", 5000),
                               Mixed(100000)};
  for (const std::string& text : texts) {
    SCOPED_TRACE(text.substr(0, 40));
    EXPECT_EQ(SavedSizeOfStatePart(text), ToCrLf(EscapeForSaveFile(text)).size());
    EXPECT_EQ(SavedSizeOfLiteral(text), ToCrLf(EscapeLuaLiteral(text)).size());
  }
}

TEST_F(SaveFile, ANamesCountIsWhatItAddsToTheFile) {
  const std::string name = std::string("O'\0\n;x", 6) + Repeat("\\", 100);
  std::string sizes[2];
  for (int i = 0; i < 2; ++i) {
    Restart();
    ASSERT_TRUE(Profiles()->AddNewProfile(i == 0 ? std::string() : name));
    ASSERT_TRUE(Profiles()->SetCurrentProfile(i == 0 ? std::string() : name));
    sizes[i] = ToCrLf(Profiles()->BuildSaveText());
  }
  EXPECT_EQ(sizes[1].size() - sizes[0].size(), SavedSizeOfName(name));
}

TEST_F(SaveFile, AnEmptyFirstPartWritesThreeEmptyParts) {
  MakeAlice();
  Profiles()->GetProfile("Alice")->SetLastLevelStateDump("", "b;", "c");
  ASSERT_TRUE(Profiles()->SaveProfiles());
  EXPECT_NE(Saved().find("profile:SetLastLevelStateDump('', '', '');\r\n"), std::string::npos);
}

// The file `bytes` (checksum included) with `from` replaced by `to` and its
// checksum made again.
std::string Edited(const std::string& bytes, const std::string& from, const std::string& to) {
  std::string text = bytes.substr(0, bytes.size() - 1);
  const size_t at = text.find(from);
  if (at == std::string::npos) return std::string();
  text.replace(at, from.size(), to);
  return text + static_cast<char>(SaveFileChecksum(text, text.size()));
}

constexpr const char* kNoLevel = "\t\t\tprofile:SetLastLevelName('');\r\n";

// A player who has finished the story has the story's end as his last
// level, with no saved state: the file is the one of a player without a
// level but for that name, and it reads back as finished.
TEST_F(SaveFile, AFinishedStoryIsWrittenAsTheLastLevelNameInTheFilesLayout) {
  MakeAlice();
  Profiles()->GetProfile("Alice")->SetLastLevelName(CProfile::kStoryEndLevelName);
  ASSERT_TRUE(Profiles()->SaveProfiles());
  const std::string expected =
      Edited(Fixture("one.lua"), kNoLevel, "\t\t\tprofile:SetLastLevelName('TheEnd');\r\n");
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(Saved(), expected);

  Restart();
  Profiles()->LoadProfiles();
  ASSERT_TRUE(Profiles()->GetProfile("Alice"));
  EXPECT_TRUE(Profiles()->GetProfile("Alice")->IsStoryFinished());
  EXPECT_FALSE(Profiles()->GetProfile("Alice")->HasLastLevelState());
  EXPECT_FALSE(HasBad());
  EXPECT_TRUE(Errors().empty());
}

// The end of the story carries no level state: one that a file gives it
// is dropped when the file is read, and the file is written back as a
// finished story's.
TEST_F(SaveFile, AFinishedStorysLevelStateIsDroppedWhenTheFileIsRead) {
  const std::string noState = "\t\t\tprofile:SetLastLevelStateDump('', '', '');\r\n";
  const std::string bytes =
      Edited(Fixture("one.lua"), std::string(kNoLevel) + noState,
             "\t\t\tprofile:SetLastLevelName('TheEnd');\r\n\t\t\tprofile:SetLastLevelStateDump('return {}', "
             "'return {cubes = {}}', 'return {tasks = {}}');\r\n");
  ASSERT_FALSE(bytes.empty());
  WriteFile(bytes);
  Profiles()->LoadProfiles();
  const CPointer<CProfile> alice = Profiles()->GetProfile("Alice");
  ASSERT_TRUE(alice);
  EXPECT_TRUE(alice->IsStoryFinished());
  EXPECT_EQ(alice->GetSavedSceneState() + alice->GetSavedPanelState() + alice->GetSavedTaskState(), "");
  EXPECT_FALSE(HasBad());
  EXPECT_TRUE(Errors().empty());
  ASSERT_EQ(Warnings().size(), 1u);
  EXPECT_NE(Warnings()[0].find("\"Alice\" has played the story to its end"), std::string::npos) << Warnings()[0];
  ASSERT_TRUE(Profiles()->SaveProfiles());
  EXPECT_EQ(Saved(), Edited(Fixture("one.lua"), kNoLevel, "\t\t\tprofile:SetLastLevelName('TheEnd');\r\n"));
}

// A file of the earlier version noted a finished story on a line of its
// own after the level state. It still loads: without a level the story's
// end becomes the last level; a saved level (a new game after the end)
// is the player's progress and stays. The next save writes the file's own
// layout again, without that line.
struct OldFileCase {
  const char* name;
  const char* earlier;  // Alice's level and state in the earlier file
  bool finished;
  const char* written;  // and in the file written afterwards
};
void PrintTo(const OldFileCase& c, std::ostream* os) { *os << c.name; }

class OldFinishedStory : public SaveFile, public ::testing::WithParamInterface<OldFileCase> {};

TEST_P(OldFinishedStory, LoadsAndIsWrittenBackInTheFilesLayout) {
  const OldFileCase& c = GetParam();
  const std::string noState = "\t\t\tprofile:SetLastLevelStateDump('', '', '');\r\n";
  const std::string earlier = Edited(Fixture("one.lua"), std::string(kNoLevel) + noState,
                                     std::string(c.earlier) + "\t\t\tprofile:SetStoryFinished(true);\r\n");
  ASSERT_FALSE(earlier.empty());
  WriteFile(earlier);
  Restart();
  Profiles()->LoadProfiles();
  CPointer<CProfile> alice = Profiles()->GetProfile("Alice");
  ASSERT_TRUE(alice);
  EXPECT_EQ(alice->IsStoryFinished(), c.finished);
  EXPECT_FALSE(HasBad());
  EXPECT_TRUE(Errors().empty());

  ASSERT_TRUE(Profiles()->SaveProfiles());
  const std::string saved = Saved();
  EXPECT_EQ(saved.find("SetStoryFinished"), std::string::npos);
  EXPECT_EQ(saved, Edited(Fixture("one.lua"), std::string(kNoLevel) + noState, c.written)) << saved;
}

constexpr const char* kSavedLevel =
    "\t\t\tprofile:SetLastLevelName('L01');\r\n"
    "\t\t\tprofile:SetLastLevelStateDump(''..\r\n(\r\n'a=1'\r\n),\r\n(\r\n'b'\r\n),\r\n(\r\n'c'\r\n) ..'');\r\n";

INSTANTIATE_TEST_SUITE_P(
    SaveFile, OldFinishedStory,
    ::testing::Values(OldFileCase{"without_a_level",
                                  "\t\t\tprofile:SetLastLevelName('');\r\n"
                                  "\t\t\tprofile:SetLastLevelStateDump('', '', '');\r\n",
                                  true,
                                  "\t\t\tprofile:SetLastLevelName('TheEnd');\r\n"
                                  "\t\t\tprofile:SetLastLevelStateDump('', '', '');\r\n"},
                      OldFileCase{"with_a_saved_level", kSavedLevel, false, kSavedLevel}),
    [](const ::testing::TestParamInfo<OldFileCase>& info) { return std::string(info.param.name); });

TEST_F(SaveFile, NamesLevelsAndDumpsWithAwkwardCharactersSurviveASaveAndALoad) {
  const std::vector<std::string> names = {"O'Brien", "back\\slash", "two\nlines", "car\rriage",
                                          std::string("nul\0" "7", 5), "--]]",
                                          "Zo\xEB", "\x8A\xE9\x9C\xD6\xFF"};
  for (const std::string& name : names) ASSERT_TRUE(Profiles()->AddNewProfile(name));
  CPointer<CProfile> first = Profiles()->GetProfile(names[0]);
  first->SetLastLevelName("level 'one'\\\r\n");
  const std::string part1 = "a;b\\;c'd\re\nf" + Repeat(";", 70) + "end";
  first->SetLastLevelStateDump(part1, "\\", "'");
  ASSERT_TRUE(Profiles()->SetCurrentProfile(names[2]));
  ASSERT_TRUE(Profiles()->SaveProfiles());

  Restart();
  Profiles()->LoadProfiles();
  EXPECT_EQ(Profiles()->GetProfileNames(), names);
  ASSERT_TRUE(Profiles()->GetCurrentProfile());
  EXPECT_EQ(Profiles()->GetCurrentProfile()->GetName(), names[2]);
  first = Profiles()->GetProfile(names[0]);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->GetLastLevelName(), "level 'one'\\\r\n");
  Run("d1, d2, d3 = nil; local p = GetGameManager():GetProfileManager():GetProfile(\"O'Brien\")");
  // The parts read back exactly: the dump for saving runs as Lua again.
  Run("local p = GetGameManager():GetProfileManager():GetProfile(\"O'Brien\")\n"
      "local f = load('return ' .. \"'\" .. p:GetLastLevelStateDump(true) .. \"'\")\n"
      "d1, d2, d3 = f()");
  EXPECT_EQ(EvalText("d1") , part1);
  EXPECT_EQ(EvalText("d2 .. '|' .. d3"), "\\|'");
  // The comment line never breaks: CR and LF there are blanks.
  EXPECT_NE(Saved().find("-- Profile: 'two lines' ---"), std::string::npos);
  EXPECT_FALSE(HasBad());
  EXPECT_TRUE(Errors().empty());
}

TEST_F(SaveFile, AVolumeThatIsNotAFiniteNumberIsSavedAsSilenceAndTheFileLoads) {
  ASSERT_TRUE(Profiles()->AddNewProfile("A"));
  Run("local p = GetGameManager():GetProfileManager():GetProfile('A')\n"
      "p:SetSoundVolume(0/0) p:SetMusicVolume(math.huge)");
  ASSERT_TRUE(Profiles()->SaveProfiles());
  Restart();
  Profiles()->LoadProfiles();
  ASSERT_TRUE(Profiles()->GetProfile("A"));
  EXPECT_EQ(Profiles()->GetProfile("A")->GetSoundVolume(), 0.0f);
  EXPECT_EQ(Profiles()->GetProfile("A")->GetMusicVolume(), 0.0f);
  EXPECT_FALSE(HasBad());
}

// ---------------------------------------------------------------------------
// Files that fail are kept aside.

TEST_F(SaveFile, AWrongChecksumKeepsTheFileAsideAndTheNextSaveLeavesIt) {
  std::string bytes = Fixture("one.lua");
  ASSERT_FALSE(bytes.empty());
  bytes.back() = static_cast<char>(bytes.back() + 1);
  WriteFile(bytes);
  EXPECT_TRUE(Profiles()->LoadProfiles());
  EXPECT_FALSE(Profiles()->HasProfiles());
  EXPECT_FALSE(plat::FileExists(path));
  EXPECT_EQ(Bad(), bytes);
  EXPECT_EQ(Warnings(), std::vector<std::string>{KeptAside()});

  ASSERT_TRUE(Profiles()->AddNewProfile("New"));
  ASSERT_TRUE(Profiles()->SaveProfiles());
  EXPECT_EQ(Bad(), bytes);
  EXPECT_NE(Saved().find("'New'"), std::string::npos);
}

// A refused file leaves nothing of what it did before it was refused,
// whatever refused it: the players it added go, a player there before
// gets back what he held (the current one among them, with the game's
// settings), and the next save writes the game's players only, never the
// file's again.
TEST_F(SaveFile, ARefusedFileLeavesNothingOfWhatItDid) {
  const std::string before =
      "local pm = GetGameManager():GetProfileManager()\n"
      "pm:AddNewProfile('Early') pm:GetProfile('Early'):SetLastLevelName('L1')\n"
      "pm:GetProfile('Early'):SetMusicVolume(0.125)\n"
      "pm:GetProfile('Alice'):SetLastLevelName('Forged') pm:GetProfile('Alice'):SetSoundVolume(0.25)\n"
      "pm:SetCurrentProfile('Early')\n";
  const struct {
    const char* what;
    std::string then;
    const char* reported;
    double seconds;  // small where time is to stop the run
  } cases[] = {
      {"a failing assertion", "assert(false, 'broken save')", "broken save", 60},
      {"a run past its time budget", "while true do end", "budget", 0.2},
      {"texts past what it may hand over",
       "local s = 'x' for i = 1, 23 do s = s .. s end pm:GetProfile('Early'):SetLastLevelStateDump(s, '', '')",
       "texts of more than its budget of 4 MB", 60},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Restart();
    std::remove((path + ".bad").c_str());
    ProfileLoadBudget budget;
    budget.seconds = c.seconds;
    Profiles()->SetLoadBudget(budget);
    MakeAlice();
    Profiles()->GetProfile("Alice")->SetLastLevelName("L0");
    ASSERT_TRUE(Profiles()->SaveProfiles());
    const std::string expected = Saved();
    const size_t errorsBefore = Errors().size();
    const std::string bytes = WithChecksum(before + c.then);
    WriteFile(bytes);
    EXPECT_TRUE(Profiles()->LoadProfiles());
    EXPECT_EQ(Profiles()->GetProfileNames(), std::vector<std::string>{"Alice"});
    ASSERT_TRUE(Profiles()->GetCurrentProfile());
    EXPECT_EQ(Profiles()->GetCurrentProfile()->GetName(), "Alice");
    EXPECT_EQ(Profiles()->GetProfile("Alice")->GetLastLevelName(), "L0");
    EXPECT_EQ(Bad(), bytes);
    ASSERT_EQ(Errors().size(), errorsBefore + 1);
    EXPECT_NE(Errors().back().find(c.reported), std::string::npos) << Errors().back();
    ASSERT_TRUE(Profiles()->SaveProfiles());
    EXPECT_EQ(Saved(), expected) << "the game's players and settings as they were";
  }
}

// The file's calls only record their values: a player it switches on and
// off brings no volume into the game, and a player's saved level it asks
// for is neither read nor written as statements (each read would cost a
// budget of its own). The player current at the end brings his settings
// once the file is accepted; a refused file leaves the game's as they were.
TEST_F(SaveFile, AFilesCallsOnlyRecordTheirValues) {
  const std::string player =
      "local pm = GetGameManager():GetProfileManager()\n"
      "pm:AddNewProfile('Loud') local p = pm:GetProfile('Loud') p:SetSoundVolume(0.125) p:SetMusicVolume(0.25)\n"
      "p:SetLastLevelName('L1') p:SetLastLevelStateDump('while true do end', 'return {}', 'return {}')\n";
  const struct {
    const char* what;
    std::string then;
    bool accepted;
    float sound, music;  // the game's afterwards
  } cases[] = {
      {"a player switched on and off, then a failure", "p:SetActive(true) p:SetActive(false) assert(false, 'refused')",
       false, 0.5f, 0.75f},
      {"the level's statements asked for, again and again",
       "for i = 1, 3 do assert(p:GetLastLevelStateDump(false) == '') end pm:SetCurrentProfile('Loud')", true, 0.125f,
       0.25f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Restart();
    std::remove((path + ".bad").c_str());
    ProfileLoadBudget budget;
    budget.seconds = 0.2;
    Profiles()->SetLoadBudget(budget);
    audio->SetSoundVolume(0.5f);
    audio->SetMusicVolume(0.75f, false);
    const size_t warningsBefore = Warnings().size();
    const size_t errorsBefore = Errors().size();
    WriteFile(WithChecksum(player + c.then));
    EXPECT_TRUE(Profiles()->LoadProfiles());
    EXPECT_EQ(HasBad(), !c.accepted);
    EXPECT_EQ(Profiles()->HasProfiles(), c.accepted);
    EXPECT_FLOAT_EQ(audio->GetSoundVolume(), c.sound);
    EXPECT_FLOAT_EQ(audio->GetMusicVolume(), c.music);
    EXPECT_EQ(Errors().size(), errorsBefore + (c.accepted ? 0 : 1));
    EXPECT_EQ(Warnings().size(), warningsBefore + (c.accepted ? 0 : 1)) << "only the file kept aside";
  }
}

// A file far larger than any the game writes is refused before it is read
// whole, and kept aside as a damaged file is.
TEST_F(SaveFile, AFileLargerThanItsBudgetIsKeptAsideUnread) {
  const std::string bytes = Fixture("one.lua");
  for (const bool fits : {true, false}) {
    SCOPED_TRACE(fits ? "a file of the budget's size" : "a file one byte larger");
    Restart();
    std::remove((path + ".bad").c_str());
    ProfileLoadBudget budget;
    budget.fileBytes = bytes.size() - (fits ? 0 : 1);
    Profiles()->SetLoadBudget(budget);
    const size_t errorsBefore = Errors().size();
    WriteFile(bytes);
    EXPECT_TRUE(Profiles()->LoadProfiles());
    EXPECT_EQ(Profiles()->HasProfiles(), fits);
    EXPECT_EQ(HasBad(), !fits);
    ASSERT_EQ(Errors().size(), errorsBefore + (fits ? 0 : 1));
    if (!fits) {
      EXPECT_EQ(Errors().back(), "CProfileManager::LoadProfiles : The profile file is larger than its budget of " +
                                     std::to_string(bytes.size() - 1) +
                                     " bytes, far larger than any the game writes: it is not read");
    }
  }
}

TEST_F(SaveFile, AScriptThatDoesNotCompileIsKeptAside) {
  WriteFile(WithChecksum("function LoadProfiles(\n"));
  EXPECT_TRUE(Profiles()->LoadProfiles());
  EXPECT_TRUE(HasBad());
  EXPECT_EQ(Warnings(), std::vector<std::string>{KeptAside()});
  EXPECT_EQ(Errors().size(), 1u);
}

TEST_F(SaveFile, ADamagedFileWhoseUsualNameIsTakenIsKeptUnderTheNextFreeName) {
  std::string bytes = Fixture("one.lua");
  ASSERT_FALSE(bytes.empty());
  bytes.back() = static_cast<char>(bytes.back() + 1);
  const std::string prefix =
      "CProfileManager::LoadProfiles : The profile file could not be loaded and ";
  const struct {
    const char* name;
    std::vector<std::string> folders;  // in the way
    std::vector<std::string> files;    // kept earlier, not to be lost
    std::string keptAs;
  } cases[] = {
      {"a folder on the usual name", {".bad"}, {}, ".bad1"},
      {"a folder and an older kept file", {".bad"}, {".bad1"}, ".bad2"},
      {"a folder on a numbered name", {".bad", ".bad2"}, {".bad1"}, ".bad3"},
  };
  int folder = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case in a save folder of its own.
    const std::string saveFolder = testsupport::TempDir() + "save" + std::to_string(++folder);
    ASSERT_TRUE(plat::CreateFolders(saveFolder));
    path = saveFolder + "/profiles.lua";
    Restart();
    const size_t earlierWarnings = Warnings().size();
    for (const std::string& folder : c.folders) ASSERT_TRUE(plat::CreateFolders(path + folder + "/inside"));
    for (const std::string& file : c.files) ASSERT_TRUE(plat::ReplaceFile(path + file, "older " + file));
    WriteFile(bytes);
    EXPECT_TRUE(Profiles()->LoadProfiles());
    ASSERT_EQ(Warnings().size(), earlierWarnings + 1);
    EXPECT_EQ(Warnings().back(), prefix + "was kept as profiles.lua" + c.keptAs);
    EXPECT_EQ(testsupport::ReadFile(path + c.keptAs), bytes);
    for (const std::string& file : c.files) EXPECT_EQ(testsupport::ReadFile(path + file), "older " + file);
    for (const std::string& folder : c.folders) EXPECT_TRUE(plat::FolderExists(path + folder + "/inside"));
    // The next save writes a new file and leaves the kept one.
    ASSERT_TRUE(Profiles()->AddNewProfile("New"));
    ASSERT_TRUE(Profiles()->SaveProfiles());
    EXPECT_EQ(testsupport::ReadFile(path + c.keptAs), bytes);
  }
}

TEST_F(SaveFile, ADamagedFileThatCannotBeKeptAsideIsReportedSo) {
  std::string bytes = Fixture("one.lua");
  bytes.back() = static_cast<char>(bytes.back() + 1);
  ASSERT_TRUE(plat::CreateFolders(path + ".bad/inside"));
  for (int n = 1; n <= 99; ++n) ASSERT_TRUE(plat::CreateFolders(path + ".bad" + std::to_string(n) + "/inside"));
  WriteFile(bytes);
  EXPECT_TRUE(Profiles()->LoadProfiles());
  EXPECT_EQ(Warnings(), std::vector<std::string>{"CProfileManager::LoadProfiles : The profile file could not be "
                                                 "loaded and could not be kept aside; the next save replaces it"});
  EXPECT_EQ(Saved(), bytes);
}

TEST_F(SaveFile, AnAssertionOnADuplicateNameStopsTheLoad) {
  ASSERT_TRUE(Profiles()->AddNewProfile("Alice"));
  WriteFile(Fixture("two.lua"));
  Profiles()->LoadProfiles();
  EXPECT_EQ(Profiles()->GetProfileNames(), std::vector<std::string>{"Alice"});
  EXPECT_TRUE(HasBad());
}

TEST_F(SaveFile, WithoutAScriptStateTheFileIsLeftAsItIs) {
  WriteFile(Fixture("one.lua"));
  CScriptManager::Shutdown();
  EXPECT_TRUE(Profiles()->LoadProfiles());
  EXPECT_FALSE(Profiles()->HasProfiles());
  EXPECT_EQ(Saved(), Fixture("one.lua"));
  EXPECT_FALSE(HasBad());
}

// ---------------------------------------------------------------------------
// The sandbox: a correctly summed file reaches nothing but the profiles.

struct SandboxCase {
  const char* name;
  std::string script;  // VICTIM stands for the path of a file that must stay
};
void PrintTo(const SandboxCase& c, std::ostream* out) { *out << c.name; }

class Sandbox : public SaveFile, public ::testing::WithParamInterface<SandboxCase> {};

TEST_P(Sandbox, AForgedFileDoesNothingButItsErrorRow) {
  const std::string victim = testsupport::WriteTempFile("victim.txt", "keep me");
  std::string script = GetParam().script;
  const size_t at = script.find("VICTIM");
  if (at != std::string::npos) script.replace(at, 6, victim);
  WriteFile(WithChecksum(script));
  EXPECT_TRUE(Profiles()->LoadProfiles());
  EXPECT_EQ(testsupport::ReadFile(victim), "keep me");
  EXPECT_EQ(EvalText("forged"), "nil");
  EXPECT_FALSE(Profiles()->HasProfiles());
  EXPECT_EQ(Errors().size(), 1u);
  EXPECT_TRUE(HasBad());
}

std::string Bytecode(const std::string& source) {
  lua_State* L = luaL_newstate();
  std::string out;
  if (luaL_loadstring(L, source.c_str()) == LUA_OK)
    lua_dump(
        L,
        [](lua_State*, const void* p, size_t size, void* user) {
          static_cast<std::string*>(user)->append(static_cast<const char*>(p), size);
          return 0;
        },
        &out);
  lua_close(L);
  return out;
}

INSTANTIATE_TEST_SUITE_P(
    ProfileFile, Sandbox,
    ::testing::Values(SandboxCase{"RemovingAFile", "os.remove('VICTIM')"},
                      SandboxCase{"OpeningAFileForWriting", "io.open('VICTIM', 'w'):write('gone')"},
                      SandboxCase{"SettingARealGlobal", "_G.forged = 1"},
                      SandboxCase{"LoadingMoreCode", "load(\"forged = 1\")()"},
                      SandboxCase{"Bytecode", Bytecode("forged = 1 GetGameManager():GetProfileManager():AddNewProfile('X')")}),
    [](const ::testing::TestParamInfo<SandboxCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// The budget: a correctly summed file can neither hang nor exhaust the game.

struct RunawayCase {
  const char* name;
  std::string script;
  const char* reported;  // a piece of the Error row
  // The time budget: small to keep the cases short (the game's is about a
  // second), larger where another budget is to be reached first.
  double seconds = 0.2;
};
void PrintTo(const RunawayCase& c, std::ostream* out) { *out << c.name; }

class Runaway : public SaveFile, public ::testing::WithParamInterface<RunawayCase> {};

TEST_P(Runaway, IsKeptAsideAndTheGameStartsWithoutIt) {
  ProfileLoadBudget budget;
  budget.seconds = GetParam().seconds;
  Profiles()->SetLoadBudget(budget);
  ExpectRefusedAndKeptAside(WithChecksum(GetParam().script), GetParam().reported);
  if (HasFatalFailure()) return;
  // The script state is as before: its own allocator, no hook, the
  // strings' methods back.
  EXPECT_EQ(lua_gethook(CScriptManager::GetInstance()->GetLuaState()), nullptr);
  EXPECT_EQ(EvalText("('ab'):rep(2)"), "abab");
}

INSTANTIATE_TEST_SUITE_P(
    ProfileFile, Runaway,
    ::testing::Values(
        // Instructions or time, whichever is spent first on this machine.
        RunawayCase{"AnEndlessLoop", "while true do end", "budget"},
        RunawayCase{"AStringRepeatedEightHundredMillionTimes", "(\"x\"):rep(800000000)", "method 'rep'"},
        RunawayCase{"AStringDoubledWithoutEnd", "local s = 'x' while true do s = s .. s end",
                    "profiles.lua: the file needed more than its memory budget of 128 MB", 60},
        RunawayCase{"ATableGrownWithoutEnd", "local t = {} local i = 0 while true do i = i + 1 t[i] = i end",
                    "budget"},
        // A search that backtracks for hours in one instruction.
        RunawayCase{"APatternSearchThatBacktracks",
                    "local s = '" + std::string(60, 'a') + "' s:find('.-.-.-.-.-.-.-.-.-.-b')", "method 'find'"}),
    [](const ::testing::TestParamInfo<RunawayCase>& info) { return std::string(info.param.name); });

// Files that hand the game's own objects more than a file of the game
// ever holds: refused and kept aside, with nothing of them left, so the
// next save writes no copy of them.
class Handed : public SaveFile, public ::testing::WithParamInterface<hostilesave::HandedShape> {};

TEST_P(Handed, IsRefusedKeptAsideAndNeverWrittenBack) {
  // Building the texts takes time of its own on a busy machine: only the
  // budget of what is handed over may stop these files.
  ProfileLoadBudget budget = Profiles()->GetLoadBudget();
  budget.seconds = 60;
  Profiles()->SetLoadBudget(budget);
  ExpectRefusedAndKeptAside(WithChecksum("function LoadProfiles()\n" + GetParam().body + "\nend\n\nLoadProfiles();"),
                            GetParam().budget);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(Profiles()->SaveProfiles());
  EXPECT_EQ(Saved(), "") << "no player, no copy of the refused file";
}

INSTANTIATE_TEST_SUITE_P(ProfileFile, Handed, ::testing::ValuesIn(hostilesave::HandedShapes()),
                         [](const ::testing::TestParamInfo<hostilesave::HandedShape>& info) {
                           return std::string(info.param.name);
                         });

// What the budgets admit is far more than the game writes: six players,
// each with a level state of 640 KB and long names, load.
TEST_F(SaveFile, SixPlayersHandingAlmostTheWholeBudgetLoad) {
  std::string body = "local pm = GetGameManager():GetProfileManager() local s = 'x' for i = 1, 17 do s = s .. s end ";
  for (int i = 0; i < 6; ++i) {
    const std::string name = "'P" + std::to_string(i) + std::string(200, 'n') + "'";
    body += "pm:AddNewProfile(" + name + ") pm:GetProfile(" + name + "):SetLastLevelName('" + std::string(200, 'l') +
            "') pm:GetProfile(" + name + "):SetLastLevelStateDump(s .. s .. s, s, s) ";
  }
  WriteFile(WithChecksum("function LoadProfiles()\n" + body + "\nend\n\nLoadProfiles();"));
  EXPECT_TRUE(Profiles()->LoadProfiles());
  EXPECT_EQ(Profiles()->GetProfileNames().size(), 6u);
  EXPECT_TRUE(Errors().empty()) << Errors()[0];
  EXPECT_FALSE(HasBad());
}

// Texts whose single instructions, or whose compiling, cost far more than
// an instruction: only time bounds them.
std::vector<RunawayCase> TimeRunaways() {
  std::vector<RunawayCase> cases;
  for (const hostilesave::TimeShape& shape : hostilesave::TimeShapes())
    cases.push_back({shape.name, shape.text, "the file ran past its time budget of 0.2 s"});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(ProfileFileByTime, Runaway, ::testing::ValuesIn(TimeRunaways()),
                         [](const ::testing::TestParamInfo<RunawayCase>& info) { return std::string(info.param.name); });

TEST_F(SaveFile, ACloseRequestStopsTheRunAndTheFileStaysForTheNextStart) {
  // The run would go on for a minute; a close signal is noted first.
  ProfileLoadBudget budget;
  budget.seconds = 60;
  budget.instructions = 1LL << 60;
  Profiles()->SetLoadBudget(budget);
  const std::string bytes =
      WithChecksum("GetGameManager():GetProfileManager():AddNewProfile('Early')\nwhile true do end");
  WriteFile(bytes);
  plat::InstallHangupHandler();
  raise(SIGHUP);
  EXPECT_TRUE(Profiles()->LoadProfiles());
  // The request stays for the frame loop to answer.
  EXPECT_TRUE(plat::CloseSignalPending());
  plat::TakeCloseSignal();
  plat::RemoveHangupHandler();
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_NE(Errors()[0].find("the file was stopped by a close request"), std::string::npos) << Errors()[0];
  // Neither judged nor replaced: the save at the close writes nothing.
  EXPECT_FALSE(HasBad());
  EXPECT_TRUE(Profiles()->SaveProfiles());
  EXPECT_EQ(Saved(), bytes);
  ASSERT_EQ(Warnings().size(), 1u);
  EXPECT_EQ(Warnings()[0],
            "CProfileManager::SaveProfiles : A close request stopped the reading of the saved games: the profile file "
            "is kept as it is, for the next start to read it whole");
}

TEST_F(SaveFile, SixPlayersWithLongLevelStatesLoadWithinTheBudget) {
  // Level states of 150 KB each, in 1,500 entries (about as many breaks as
  // the file's format takes in one part).
  std::string part;
  for (int i = 0; i < 1500; ++i) part += "object" + std::to_string(1000 + i) + "=" + std::string(89, 'x') + ";";
  const std::vector<std::string> names = {"Ann", "Ben", "Cid", "Dee", "Eve", "Fay"};
  for (const std::string& name : names) {
    ASSERT_TRUE(Profiles()->AddNewProfile(name));
    Profiles()->GetProfile(name)->SetLastLevelName("L" + name);
    Profiles()->GetProfile(name)->SetLastLevelStateDump(part, part.substr(0, 1000), part.substr(0, 100));
  }
  ASSERT_TRUE(Profiles()->SetCurrentProfile("Fay"));
  ASSERT_TRUE(Profiles()->SaveProfiles());
  ASSERT_GT(Saved().size(), 900000u);
  Restart();
  EXPECT_TRUE(Profiles()->LoadProfiles());
  EXPECT_EQ(Profiles()->GetProfileNames(), names);
  ASSERT_TRUE(Profiles()->GetCurrentProfile());
  EXPECT_EQ(Profiles()->GetCurrentProfile()->GetName(), "Fay");
  std::string dump;  // as the profile shows it: a line end after every ';'
  for (char c : part + part.substr(0, 1000) + part.substr(0, 100)) dump += c == ';' ? std::string(";\n") : std::string(1, c);
  for (const std::string& name : names) EXPECT_EQ(Profiles()->GetProfile(name)->GetLastLevelStateDump(false), dump);
  EXPECT_FALSE(HasBad());
  EXPECT_TRUE(Errors().empty());
}

TEST_F(SaveFile, ABudgetTooSmallForTheFileKeepsItAsideAndLeavesADebugHookInPlace) {
  WriteFile(Fixture("two.lua"));
  lua_State* state = CScriptManager::GetInstance()->GetLuaState();
  const lua_Hook hook = [](lua_State*, lua_Debug*) {};
  lua_sethook(state, hook, LUA_MASKCOUNT, 1000000);
  const struct {
    const char* name;
    ProfileLoadBudget budget;
    const char* reported;
  } cases[] = {
      {"instructions", {10, size_t(128) << 20}, "instruction budget"},
      {"memory", {50000000, 1024}, "memory budget of 1024 bytes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    WriteFile(Fixture("two.lua"));
    std::remove((path + ".bad").c_str());
    const size_t errorsBefore = Errors().size();
    Profiles()->SetLoadBudget(c.budget);
    EXPECT_TRUE(Profiles()->LoadProfiles());
    EXPECT_EQ(Bad(), Fixture("two.lua"));
    ASSERT_EQ(Errors().size(), errorsBefore + 1);
    EXPECT_NE(Errors().back().find(c.reported), std::string::npos) << Errors().back();
    EXPECT_EQ(lua_gethook(state), hook);
    EXPECT_EQ(lua_gethookcount(state), 1000000);
  }
  lua_sethook(state, nullptr, 0, 0);
}

TEST_F(SaveFile, TheStartRemovesTemporaryFilesOfEndedProcessesOnly) {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  const std::string stale = path + ".tmp" + std::to_string(child) + "-0";
  const std::string live = path + ".tmp" + std::to_string(getpid()) + "-0";
  ASSERT_TRUE(plat::ReplaceFile(stale, std::string(100000, 'x')));
  ASSERT_TRUE(plat::ReplaceFile(live, "being written"));
  WriteFile(Fixture("one.lua"));
  EXPECT_TRUE(Profiles()->LoadProfiles());
  EXPECT_EQ(Profiles()->GetProfileNames(), std::vector<std::string>{"Alice"});
  EXPECT_FALSE(plat::FileExists(stale));
  EXPECT_EQ(testsupport::ReadFile(live), "being written");
  EXPECT_TRUE(Warnings().empty());
}

// ---------------------------------------------------------------------------
// Saves that cannot be made leave the old file.

TEST_F(SaveFile, ASaveThatCannotBeWrittenLeavesTheOldFile) {
  WriteFile("old contents");
  MakeAlice();
  // A dump larger than the file-size limit below: the write fails part way.
  Profiles()->GetProfile("Alice")->SetLastLevelStateDump(std::string(200000, 'x'), "", "");
  rlimit old;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  rlimit limited = old;
  limited.rlim_cur = 100000;
  const sighandler_t oldHandler = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  const bool saved = Profiles()->SaveProfiles();
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(saved);
  EXPECT_EQ(Saved(), "old contents");
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_EQ(Errors()[0].rfind("CProfileManager::SaveProfiles : ", 0), 0u) << Errors()[0];
  for (const std::string& name : plat::ListFolder(testsupport::TempDir()))
    EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
}

TEST_F(SaveFile, ASaveIntoAMissingFolderAnswersFalse) {
  Profiles()->SetFilePath(testsupport::TempDir() + "missing/profiles.lua");
  MakeAlice();
  EXPECT_FALSE(Profiles()->SaveProfiles());
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_EQ(Errors()[0].rfind("CProfileManager::SaveProfiles : ", 0), 0u);
}

// Any text the game stores writes and reads back, however many breaks it
// holds: beyond a hundred and twenty groups of 30 the groups nest as a
// tree, which Lua's parser reads without reaching its nesting limit (the
// chain of groups stopped every save at about 6,000 breaks).
struct LargeTextCase {
  const char* name;
  std::string text;
};
void PrintTo(const LargeTextCase& c, std::ostream* out) { *out << c.name; }

class LargeTexts : public SaveFile, public ::testing::WithParamInterface<LargeTextCase> {};

TEST_P(LargeTexts, AreWrittenAndReadBackForEveryPlayer) {
  WriteFile(Fixture("one.lua"));
  const std::string& text = GetParam().text;
  MakeAlice();
  Profiles()->GetProfile("Alice")->SetLastLevelName("L01");
  Profiles()->GetProfile("Alice")->SetLastLevelStateDump(text, text, text);
  ASSERT_TRUE(Profiles()->AddNewProfile("Bob"));
  Profiles()->GetProfile("Bob")->SetLastLevelName("L02");
  Profiles()->GetProfile("Bob")->SetLastLevelStateDump("a;b", "c", "d");
  ASSERT_TRUE(Profiles()->SaveProfiles()) << testing::PrintToString(Errors());
  EXPECT_TRUE(Errors().empty());

  Restart();
  EXPECT_TRUE(Profiles()->LoadProfiles());
  EXPECT_FALSE(HasBad());
  EXPECT_TRUE(Errors().empty());
  const CPointer<CProfile> alice = Profiles()->GetProfile("Alice");
  const CPointer<CProfile> bob = Profiles()->GetProfile("Bob");
  ASSERT_TRUE(alice && bob);
  EXPECT_TRUE(alice->GetSavedSceneState() == text) << "scene part of " << alice->GetSavedSceneState().size() << " bytes";
  EXPECT_TRUE(alice->GetSavedPanelState() == text);
  EXPECT_TRUE(alice->GetSavedTaskState() == text);
  EXPECT_EQ(bob->GetSavedSceneState() + bob->GetSavedPanelState() + bob->GetSavedTaskState(), "a;bcd");
}


INSTANTIATE_TEST_SUITE_P(
    ProfileFile, LargeTexts,
    ::testing::Values(LargeTextCase{"ThreeThousandSixHundredBreaksAsOneChain", Repeat("x\n", 3600)},
                      LargeTextCase{"JustPastTheChain", Repeat("x;", 3601) + "y"},
                      LargeTextCase{"FiveThousandSemicolons", Repeat("x;", 5000)},
                      LargeTextCase{"SixThousandLineFeeds", Repeat("\n", 6000)},
                      LargeTextCase{"TwoHundredThousandSemicolons", Repeat(";", 200000)},
                      LargeTextCase{"QuotesBackslashesCarriageReturnsAndNuls", Mixed(100000)},
                      LargeTextCase{"ABreakEveryThirtyFirstCharacter", Repeat(std::string(30, 'a') + ";", 5000)}),
    [](const ::testing::TestParamInfo<LargeTextCase>& info) { return std::string(info.param.name); });

// A save that cannot be written tells the player, once until a save works
// again, in words from the string tables.
TEST_F(SaveFile, ASaveThatCannotBeWrittenTellsThePlayerOnce) {
  std::vector<std::string> boxes;
  plat::SetMessageBoxOverride([&](const std::string& caption, const std::string& text, int) {
    boxes.push_back(caption + "|" + text);
    return int(plat::kIdOk);
  });
  const std::string good = path;
  MakeAlice();
  Profiles()->SetFilePath(testsupport::TempDir() + "missing/profiles.lua");
  EXPECT_FALSE(Profiles()->SaveProfiles());
  EXPECT_FALSE(Profiles()->SaveProfiles());
  ASSERT_EQ(boxes.size(), 1u);
  const StringTableManager* texts = StringTableManager::GetInstance();
  EXPECT_EQ(boxes[0], texts->GetString("MSG_SAVE_FAILED_CAPTION") + "|" + texts->GetString("MSG_SAVE_FAILED"));
  Profiles()->SetFilePath(good);
  EXPECT_TRUE(Profiles()->SaveProfiles());
  Profiles()->SetFilePath(testsupport::TempDir() + "missing/profiles.lua");
  EXPECT_FALSE(Profiles()->SaveProfiles());
  EXPECT_EQ(boxes.size(), 2u) << "told again after a save that worked";
  plat::SetMessageBoxOverride(nullptr);
}

// After a close request stopped the reading of the saved games, the saves
// of the run write nothing; once the player chose to play on rather than
// quit, he is told so, once, as of a save that cannot be written.
TEST_F(SaveFile, SavesSkippedAfterADeclinedQuitAreToldToThePlayerOnce) {
  std::vector<std::string> boxes;
  plat::SetMessageBoxOverride([&](const std::string& caption, const std::string& text, int) {
    boxes.push_back(caption + "|" + text);
    return int(plat::kIdOk);
  });
  MakeAlice();
  ASSERT_TRUE(Profiles()->SaveProfiles());
  const std::string kept = Saved();
  Profiles()->GetProfile("Alice")->SetLastLevelName("L1");
  Profiles()->KeepFileAsItIs();
  EXPECT_TRUE(Profiles()->SaveProfiles());
  EXPECT_TRUE(boxes.empty()) << "the game is closing: nothing is lost";
  Profiles()->OnQuitDeclined();
  EXPECT_TRUE(Profiles()->SaveProfiles());
  EXPECT_TRUE(Profiles()->SaveProfiles());
  const StringTableManager* texts = StringTableManager::GetInstance();
  EXPECT_EQ(boxes, std::vector<std::string>{texts->GetString("MSG_SAVE_FAILED_CAPTION") + "|" +
                                            texts->GetString("MSG_SAVE_FAILED")});
  EXPECT_EQ(Saved(), kept);
  plat::SetMessageBoxOverride(nullptr);
}

// The game closes on a close signal (taken by the frame loop): a save
// that fails, or one skipped after a declined quit, shows no box, which
// would hold the exit; a Warning row tells what the box would have.
TEST_F(SaveFile, WhileTheGameClosesOnASignalASaveThatFailsIsToldInTheLogOnly) {
  std::vector<std::string> boxes;
  plat::SetMessageBoxOverride([&](const std::string& caption, const std::string& text, int) {
    boxes.push_back(caption + "|" + text);
    return int(plat::kIdOk);
  });
  const std::string told =
      "CProfileManager::SaveProfiles : The game closes on a signal: no message box tells the "
      "player \"" +
      StringTableManager::GetInstance()->GetString("MSG_SAVE_FAILED") + "\"";
  const auto toldRows = [&] {
    size_t n = 0;
    for (const std::string& w : Warnings()) n += w == told ? 1 : 0;
    return n;
  };
  const struct {
    const char* name;
    void (*failSaves)();
  } cases[] = {
      {"a file that cannot be written",
       [] { CProfileManager::GetInstance()->SetFilePath(testsupport::TempDir() + "missing/profiles.lua"); }},
      {"saves skipped after a declined quit",
       [] {
         CProfileManager::GetInstance()->KeepFileAsItIs();
         CProfileManager::GetInstance()->OnQuitDeclined();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    MakeAlice();
    c.failSaves();
    const size_t before = toldRows();
    plat::InstallHangupHandler();
    raise(SIGHUP);
    EXPECT_TRUE(plat::TakeCloseSignal());
    Profiles()->SaveProfiles();
    Profiles()->SaveProfiles();
    plat::RemoveHangupHandler();
    EXPECT_TRUE(boxes.empty()) << boxes[0];
    EXPECT_EQ(toldRows(), before + 1) << ::testing::PrintToString(Warnings());
    boxes.clear();
  }
  plat::SetMessageBoxOverride(nullptr);
}

TEST_F(SaveFile, AnEmptySaveFolderWritesBesideTheProgram) {
  gametest::WorkingFolderScope scope(testsupport::TempDir());
  ASSERT_TRUE(scope.Changed());
  Profiles()->SetFilePath(std::string() + "profiles.lua");
  MakeAlice();
  EXPECT_TRUE(Profiles()->SaveProfiles());
  EXPECT_EQ(testsupport::ReadFile(testsupport::TempDir() + "profiles.lua"), Fixture("one.lua"));
}

}  // namespace
