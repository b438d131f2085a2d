// Player profiles: settings captured at creation and on deactivation,
// applied on activation; the profile manager's list; the level-screen rule
// that decides when the save file is written.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "support/GameManagerTestSupport.h"
#include "support/HeadlessEngineFixture.h"

namespace {

class PlayerProfiles : public gametest::GameScriptTest {
 protected:
  void SetUp() override {
    GameScriptTest::SetUp();
    // The audio manager is taken from the test engine only after the base SetUp; the tests set and
    // read live volumes through it to see what profiles capture and apply.
    audio = engine.UseAudio();
  }
  entitytest::TestEngine engine;
  AudioManager* audio = nullptr;
};

// One display case: windowed goes into the engine options, and customCursor is set on the profile
// manager before the profile is made.
struct CaptureCase {
  const char* name;
  bool windowed;
  bool customCursor;
};
// Lets gtest print a case by its name in failure messages rather than as raw bytes.
void PrintTo(const CaptureCase& c, std::ostream* out) { *out << c.name; }

// The profiles over an engine in the case's display mode, which the game
// reads through the engine front.
class CaptureAtCreation : public WithHeadlessEngine<PlayerProfiles, HeadlessEngine>,
                          public ::testing::WithParamInterface<CaptureCase> {
 protected:
  // Set in the constructor so that the option is already in place when the base SetUp runs.
  CaptureAtCreation() { engineOptions.windowed = GetParam().windowed; }
  void SetUp() override {
    WithHeadlessEngine::SetUp();
    // When the headless engine failed to come up, the game is not wired to it and the test stops
    // on that failure.
    if (HasFatalFailure()) return;
    engine.SetKES(kes);
  }
  void TearDown() override {
    engine.SetKES(nullptr);  // the engine is the fixture's to end
    WithHeadlessEngine::TearDown();
  }
};

// Ann is made after the live volumes (0.7 and 0.25), the engine's mode and the cursor flag are
// set, so each value read back must have been captured at creation; a new profile is not active.
TEST_P(CaptureAtCreation, ANewProfileStartsWithTheGamesSettings) {
  audio->SetSoundVolume(0.7f);
  audio->SetMusicVolume(0.25f, false);
  Profiles()->SetCustomCursorFlag(GetParam().customCursor);
  ASSERT_TRUE(Profiles()->AddNewProfile("Ann"));
  const CPointer<CProfile> ann = Profiles()->GetProfile("Ann");
  EXPECT_FLOAT_EQ(ann->GetSoundVolume(), 0.7f);
  EXPECT_FLOAT_EQ(ann->GetMusicVolume(), 0.25f);
  EXPECT_EQ(ann->IsFullScreenModeEnabled(), !GetParam().windowed);
  EXPECT_EQ(ann->IsCustomCursorEnabled(), GetParam().customCursor);
  EXPECT_FALSE(ann->IsActive());
}

INSTANTIATE_TEST_SUITE_P(Profile, CaptureAtCreation,
                         ::testing::Values(CaptureCase{"WindowedWithCustomCursor", true, true},
                                           CaptureCase{"FullScreenWithoutCustomCursor", false, false}),
                         [](const ::testing::TestParamInfo<CaptureCase>& info) {
                           return std::string(info.param.name);
                         });

// X is current while the live volumes become 0.9 and 0.6. Switching to Y must first store those in
// X and deactivate it, then apply Y's stored 0.2 and 0.3 to the audio manager.
TEST_F(PlayerProfiles, SwitchingStoresTheLiveSettingsInTheOldProfileThenAppliesTheNewOnes) {
  ASSERT_TRUE(Profiles()->AddNewProfile("X"));
  ASSERT_TRUE(Profiles()->AddNewProfile("Y"));
  Profiles()->GetProfile("Y")->SetSoundVolume(0.2f);
  Profiles()->GetProfile("Y")->SetMusicVolume(0.3f);
  ASSERT_TRUE(Profiles()->SetCurrentProfile("X"));
  audio->SetSoundVolume(0.9f);
  audio->SetMusicVolume(0.6f, false);

  ASSERT_TRUE(Profiles()->SetCurrentProfile("Y"));
  EXPECT_FLOAT_EQ(Profiles()->GetProfile("X")->GetSoundVolume(), 0.9f);
  EXPECT_FLOAT_EQ(Profiles()->GetProfile("X")->GetMusicVolume(), 0.6f);
  EXPECT_FALSE(Profiles()->GetProfile("X")->IsActive());
  EXPECT_FLOAT_EQ(audio->GetSoundVolume(), 0.2f);
  EXPECT_FLOAT_EQ(audio->GetMusicVolume(), 0.3f);
  EXPECT_EQ(Profiles()->GetCurrentProfile()->GetName(), "Y");
}

// X is already active, so SetActive(true) must not apply its stored 0.1, and the live volume stays
// 1.0. Deactivating then captures that live 1.0 over the 0.1.
TEST_F(PlayerProfiles, ActivatingAnActiveProfileAppliesNothing) {
  ASSERT_TRUE(Profiles()->AddNewProfile("X"));
  ASSERT_TRUE(Profiles()->SetCurrentProfile("X"));
  Run("local p = GetGameManager():GetProfileManager():GetProfile('X'); p:SetSoundVolume(0.1); p:SetActive(true)");
  EXPECT_FLOAT_EQ(audio->GetSoundVolume(), 1.0f);
  Run("GetGameManager():GetProfileManager():GetProfile('X'):SetActive(false)");
  EXPECT_FLOAT_EQ(Profiles()->GetProfile("X")->GetSoundVolume(), 1.0f);  // captured on the way out
  EXPECT_TRUE(Errors().empty());
}

// The profile's own text (scripts get statements rebuilt from it instead:
// LevelStateDumpTest).
TEST_F(PlayerProfiles, TheDumpWithoutSavingBreaksTheLineAfterEverySemicolon) {
  // The three parts are joined with a line break after each semicolon: 'a;b', 'c', 'd;' gives
  // "a;\nbcd;\n". When the first part is empty the dump is empty, whatever the other two parts
  // hold.
  ASSERT_TRUE(Profiles()->AddNewProfile("X"));
  const CPointer<CProfile> p = Profiles()->GetProfile("X");
  Run("p = GetGameManager():GetProfileManager():GetProfile('X')");
  EXPECT_EQ(p->GetLastLevelStateDump(false), "");
  Run("p:SetLastLevelStateDump('a;b', 'c', 'd;')");
  EXPECT_EQ(p->GetLastLevelStateDump(false), "a;\nbcd;\n");
  Run("p:SetLastLevelStateDump('', 'c;', 'd')");
  EXPECT_EQ(p->GetLastLevelStateDump(false), "");
  EXPECT_EQ(EvalText("p:GetLastLevelStateDump(false)"), "");
  EXPECT_TRUE(Errors().empty());
}

// Names match with letter case: 'ALICE' finds neither profile, so the lookup, the switch and the
// delete all fail. The name list keeps the order in which the profiles were added.
TEST_F(PlayerProfiles, NamesDifferingInLetterCaseAreDifferentProfiles) {
  Run("pm = GetGameManager():GetProfileManager()");
  EXPECT_EQ(EvalText("pm:HasProfiles()"), "false");
  EXPECT_EQ(EvalText("pm:AddNewProfile('alice')"), "true");
  EXPECT_EQ(EvalText("pm:AddNewProfile('Alice')"), "true");
  EXPECT_EQ(EvalText("pm:AddNewProfile('Alice')"), "false");
  EXPECT_EQ(EvalText("pm:HasProfile('ALICE')"), "false");
  EXPECT_EQ(EvalText("pm:GetProfile('ALICE')"), "nil");
  EXPECT_EQ(EvalText("pm:SetCurrentProfile('ALICE')"), "false");
  EXPECT_EQ(EvalText("pm:DeleteProfile('ALICE')"), "false");
  EXPECT_EQ(Profiles()->GetProfileNames(), (std::vector<std::string>{"alice", "Alice"}));
}

// Deleting the current profile leaves no current one. The deleted profile stays readable through
// the script's reference until garbage collection drops it.
TEST_F(PlayerProfiles, DeletingTheActiveProfileLeavesNoneActiveAndAScriptsReferenceValid) {
  Run("pm = GetGameManager():GetProfileManager(); pm:AddNewProfile('A'); pm:AddNewProfile('B')");
  Run("pm:SetCurrentProfile('B'); held = pm:GetCurrentProfile()");
  EXPECT_EQ(EvalText("pm:DeleteProfile('B')"), "true");
  EXPECT_EQ(EvalText("pm:GetCurrentProfile()"), "nil");
  EXPECT_EQ(EvalText("pm:HasProfile('B')"), "false");
  // The script's own reference keeps the deleted profile readable.
  EXPECT_EQ(EvalText("held:GetName() .. ' ' .. tostring(held:IsActive())"), "B true");
  Run("held = nil; collectgarbage(); collectgarbage()");
  EXPECT_EQ(Profiles()->GetProfileNames(), std::vector<std::string>{"A"});
  EXPECT_TRUE(Errors().empty());
}

// ---------------------------------------------------------------------------
// The level-screen rule. "+X": level screen X is created; "-X": X is
// destroyed (its destructor sets no level screen, then reports itself);
// "0": the shut-down sets no level screen. Each step writes the file ('W')
// or not ('-').

struct LevelCase {
  const char* name;
  // Tokens as in the notation above: "+X", "-X" or "0".
  std::vector<std::string> steps;
  // One character per step, 'W' or '-', in step order.
  std::string writes;
  char current;  // 0 for none
};
void PrintTo(const LevelCase& c, std::ostream* out) { *out << c.name; }

// Gives each letter a distinct address that stays the same across calls, taken from a static
// array, so that cases can compare level-screen pointers. Letters must be 'A' to 'Z'.
CLevelScreen* Level(char letter) {
  static char slots[26];
  return reinterpret_cast<CLevelScreen*>(&slots[letter - 'A']);
}

class LevelScreenRule : public PlayerProfiles, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(LevelScreenRule, WritesTheFileAndKeepsTheFieldsAsTheRuleSays) {
  const std::string file = testsupport::TempDir() + "profiles.lua";
  // Pointing the manager at a temporary file lets the test tell a write by whether the file
  // exists.
  Profiles()->SetFilePath(file);
  ASSERT_TRUE(Profiles()->AddNewProfile("P"));
  std::string writes;
  for (const std::string& step : GetParam().steps) {
    // Removed before each step, so a file present afterwards was written by that step alone.
    std::remove(file.c_str());
    if (step == "0") {
      Profiles()->SetCurrentLevelScreen(nullptr);
    } else if (step[0] == '+') {
      Profiles()->SetCurrentLevelScreen(Level(step[1]));
    } else {
      // Same order as a level screen's destructor: the current level screen is cleared first, then
      // the destruction is reported.
      Profiles()->SetCurrentLevelScreen(nullptr);
      Profiles()->OnLevelScreenDestroyed(Level(step[1]));
    }
    writes += plat::FileExists(file) ? 'W' : '-';
  }
  EXPECT_EQ(writes, GetParam().writes);
  EXPECT_EQ(Profiles()->GetCurrentLevelScreen(), GetParam().current ? Level(GetParam().current) : nullptr);
}

// For example, "+A", "+B", "-A": the first two steps each write. At "-A" the manager is set to
// none and then told that A is gone, which writes nothing, and B stays current, giving "WW-".
INSTANTIATE_TEST_SUITE_P(
    Profile, LevelScreenRule,
    ::testing::Values(
        LevelCase{"ALevelStarts", {"+A"}, "W", 'A'},
        LevelCase{"ALevelEndsToTheMenu", {"+A", "-A"}, "WW", 0},
        LevelCase{"ASecondLevelWhileTheFirstExistsAndTheFirstGoes", {"+A", "+B", "-A"}, "WW-", 'B'},
        LevelCase{"ASecondLevelFromTheMenuAndItsEnd", {"+A", "-A", "+B", "-B"}, "WWW-", 0},
        LevelCase{"BothLevelsEndOneAfterTheOther", {"+A", "+B", "-A", "-B"}, "WW-W", 0},
        LevelCase{"ShutDownWithoutALevel", {"0"}, "-", 0},
        LevelCase{"ShutDownDuringALevel", {"+A", "0"}, "WW", 0},
        LevelCase{"ShutDownAfterALevelEnded", {"+A", "-A", "0"}, "WW-", 0}),
    [](const ::testing::TestParamInfo<LevelCase>& info) { return std::string(info.param.name); });

}  // namespace
