// The game manager: the current-screen rule, the texture cache, the hidden
// modes and its construction (data folder, script wave, start-up script).
#include <gtest/gtest.h>

#include <luabind/adopt_policy.hpp>
#include <luabind/luabind.hpp>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <ostream>
#include <string>
#include <vector>

#include "framework/AudioManager.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "support/GameManagerTestSupport.h"
#include "support/HeadlessEngineFixture.h"
#include "engine/kesAnimation.h"
#include "support/audio_fixtures.h"

namespace {

using gametest::GameScriptTest;

// ---------------------------------------------------------------------------
// The current screen: "+X" adds screen X, "-X" removes it.

struct ScreenCase {
  // name becomes the generated test name, and steps are applied in order.
  const char* name;
  std::vector<std::string> steps;
  char current;  // 0 for none
};
// Prints the case as its name in gtest's messages.
void PrintTo(const ScreenCase& c, std::ostream* out) { *out << c.name; }

// Distinct stand-in screens; the manager only compares the pointers.
VuskScreen* StandIn(char letter) {
  // The index letter - 'A' covers 'A' to 'Z' only. The static array gives each letter the same
  // address in every call, so StandIn('B') in a step and in the expected value compare equal.
  static char slots[26];
  return reinterpret_cast<VuskScreen*>(&slots[letter - 'A']);
}

// Runs on a GameScriptTest fixture, whose Manager() supplies the game manager.
class CurrentScreenRule : public GameScriptTest, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(CurrentScreenRule, LeavesTheExpectedScreenCurrent) {
  GameManager* manager = Manager();
  for (const std::string& step : GetParam().steps) {
    // The first character selects add ('+') or remove (anything else), and the second is the
    // letter. Every step must therefore have at least two characters.
    if (step[0] == '+')
      manager->AddScreen(StandIn(step[1]));
    else
      manager->RemoveScreen(StandIn(step[1]));
  }
  // A current of 0 expects no current screen (nullptr).
  EXPECT_EQ(manager->GetCurrentScreen(), GetParam().current ? StandIn(GetParam().current) : nullptr);
}

// For example, "+A +B +C -B -C": removing B leaves C current, and removing C then falls back to A,
// the last screen left on the stack.
INSTANTIATE_TEST_SUITE_P(
    GameManager, CurrentScreenRule,
    ::testing::Values(ScreenCase{"TheNewestScreenIsCurrent", {"+A", "+B"}, 'B'},
                      ScreenCase{"RemovingAnOtherScreenKeepsTheCurrentOne", {"+A", "+B", "-A"}, 'B'},
                      ScreenCase{"RemovingTheLastScreenLeavesNone", {"+A", "+B", "-A", "-B"}, 0},
                      ScreenCase{"RemovingTheCurrentOneGoesToTheLastOfTheStack", {"+A", "+B", "+C", "-C"}, 'B'},
                      ScreenCase{"RemovingAMiddleScreenKeepsTheCurrentOne", {"+A", "+B", "+C", "-B"}, 'C'},
                      ScreenCase{"AfterAMiddleOneWentTheLastOfTheStackFollows",
                                 {"+A", "+B", "+C", "-B", "-C"},
                                 'A'},
                      ScreenCase{"RemovingAScreenNeverAddedChangesNothing", {"+A", "-B"}, 'A'},
                      ScreenCase{"NoScreenMeansNone", {}, 0}),
    [](const ::testing::TestParamInfo<ScreenCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// The texture cache, over a headless engine.

class TextureCache : public gametest::StartedEngineTest {
 protected:
  // Writes a w × h TGA to the temp folder and clears the path cache so that the next lookup sees
  // the new file.
  std::string Image(const std::string& name, int w = 8, int h = 4) {
    const std::string path = testsupport::WriteTempFile(name, Tga(w, h));
    plat::ClearPathCache();
    return path;
  }
  // A texture counts as live while its width reads above zero. Once it is freed, that width is no
  // longer positive.
  bool IsLive(HTEXTURE texture) { return kes->Texture_GetWidth(texture, true) > 0; }

};

// Two requests for one path share a handle and count 2. The first release drops the count to 1 and
// leaves the texture alive; the second drops it to 0 and frees it.
TEST_F(TextureCache, CountsUsesAndFreesTheTextureWithTheLastRelease) {
  const std::string path = Image("pic.tga");
  GameManager* manager = Manager();
  const HTEXTURE first = manager->GetTexture(path, "");
  const HTEXTURE second = manager->GetTexture(path, "");
  ASSERT_NE(first, 0u);
  EXPECT_EQ(second, first);
  EXPECT_EQ(manager->GetTextureUseCount(path), 2);

  manager->ReleaseTexture(first);
  EXPECT_EQ(manager->GetTextureUseCount(path), 1);
  EXPECT_TRUE(IsLive(first));
  manager->ReleaseTexture(first);
  EXPECT_EQ(manager->GetTextureUseCount(path), 0);
  EXPECT_FALSE(IsLive(first));

  // A third request loads it anew.
  const HTEXTURE again = manager->GetTexture(path, "");
  EXPECT_TRUE(IsLive(again));
  EXPECT_EQ(manager->GetTextureUseCount(path), 1);
  EXPECT_TRUE(Warnings().empty());
}

TEST_F(TextureCache, APathTheLoaderResolvesToAnotherFileStillHits) {
  Image("pic.tga");
  // The request has no extension, yet it resolves to pic.tga. The use count is kept under the
  // request string as given.
  const std::string request = testsupport::TempDir() + "pic";  // no extension
  GameManager* manager = Manager();
  const HTEXTURE first = manager->GetTexture(request, "");
  ASSERT_NE(first, 0u);
  EXPECT_EQ(manager->GetTexture(request, ""), first);
  EXPECT_EQ(manager->GetTextureUseCount(request), 2);
}

TEST_F(TextureCache, AMissingFileThrowsAndIsCachedNowhere) {
  const std::string path = testsupport::TempDir() + "none.tga";
  // A failed load throws std::runtime_error and leaves the use count at 0.
  EXPECT_THROW(Manager()->GetTexture(path, ""), std::runtime_error);
  EXPECT_EQ(Manager()->GetTextureUseCount(path), 0);
  // Still missing: it throws again rather than answering a cached entry.
  EXPECT_THROW(Manager()->GetTexture(path, ""), std::runtime_error);
}

TEST_F(TextureCache, ReleasingATextureNotInTheCacheOnlyWarns) {
  const std::string path = Image("pic.tga");
  const HTEXTURE texture = Manager()->GetTexture(path, "");
  // This texture is made directly through kes, not through the manager. Releasing it only warns,
  // leaves both it and the cached texture alive, and the test frees it itself at the end.
  const HTEXTURE stranger = kes->Texture_Create(4, 4);
  Manager()->ReleaseTexture(stranger);
  EXPECT_EQ(Warnings(), std::vector<std::string>{"GameManager::ReleaseTexture : Texture is not in the cache"});
  EXPECT_GT(kes->Texture_GetWidth(stranger), 0);
  EXPECT_EQ(Manager()->GetTextureUseCount(path), 1);
  EXPECT_TRUE(IsLive(texture));
  kes->Texture_Free(stranger);
}

TEST_F(TextureCache, CreateAnimationByPathTwiceCountsFourUses) {
  const std::string path = Image("pic.tga", 12, 6);
  Run("a = CreateAnimationByPath('" + path + "'); b = CreateAnimationByPath('" + path + "')");
  // Two animations on one path give four uses, two per CreateAnimationByPath call, and two entries
  // in the animation path map.
  EXPECT_EQ(Manager()->GetTextureUseCount(path), 4);
  EXPECT_EQ(EvalText("a:GetWidth() .. 'x' .. a:GetHeight() .. ' ' .. a:GetFrames()"), "12x6 1");
  EXPECT_EQ(Manager()->GetAnimationPaths().size(), 2u);
  EXPECT_TRUE(Errors().empty());
}

TEST_F(TextureCache, CreateAnimationTakesItsFrameFromTheCachedTexture) {
  const std::string path = Image("strip.tga", 16, 4);
  // The two calls give width 4, 3 frames and speed 10, and width 8, 2 frames and speed 5. Each
  // call adds one use, for 2 in all.
  Run("a = CreateAnimation('" + path + "', 4, 0, 4, 4, 3, 10)");
  Run("m = CreateAnimation('" + path + "', '', 0, 0, 8, 4, 2, 5)");
  EXPECT_EQ(EvalText("a:GetWidth() .. ' ' .. a:GetFrames() .. ' ' .. a:GetSpeed()"), "4 3 10");
  EXPECT_EQ(EvalText("m:GetWidth() .. ' ' .. m:GetFrames() .. ' ' .. m:GetSpeed()"), "8 2 5");
  EXPECT_EQ(Manager()->GetTextureUseCount(path), 2);
  EXPECT_TRUE(Errors().empty());
}

TEST_F(TextureCache, AMissingTextureIsAScriptError) {
  const std::string path = testsupport::TempDir() + "none.tga";
  // Setting a = 1 first shows that the failed call never assigned: a still reads "1" afterwards.
  Run("a = 1; a = CreateAnimationByPath('" + path + "')");
  EXPECT_EQ(EvalText("a"), "1");
  ASSERT_FALSE(Errors().empty());
  // The last error must begin with "Lua error: ".
  EXPECT_EQ(Errors().back().rfind("Lua error: ", 0), 0u) << Errors().back();
  EXPECT_EQ(Manager()->GetTextureUseCount(path), 0);
}

// A dropped animation is the collector's to free (LeakSanitizer checks that
// nothing is left); one that C++ adopts outlives the script's reference.
// Each gives its texture uses back, and leaves the path map, as it goes.
TEST_F(TextureCache, ADroppedAnimationIsCollectedAndAnAdoptedOneSurvives) {
  const std::string path = Image("pic.tga");
  // Two collect passes after dropping the only reference must return every use and empty the path
  // map.
  Run("local a = CreateAnimationByPath('" + path + "'); a = nil; collectgarbage(); collectgarbage()");
  EXPECT_EQ(Manager()->GetTextureUseCount(path), 0);
  EXPECT_TRUE(Manager()->GetAnimationPaths().empty());
  Run("kept = CreateAnimationByPath('" + path + "')");
  // A binding that keeps an animation adopts it, as the play field's will.
  static kesAnimation* adopted;
  adopted = nullptr;
  struct Keeper {
    static void Keep(kesAnimation* animation) { adopted = animation; }
  };
  // adopt(_1) hands ownership of the argument to C++, so the collector no longer frees the
  // animation once "kept" is cleared.
  luabind::module(State())[luabind::def("Keep", &Keeper::Keep, luabind::adopt(_1))];
  Run("Keep(kept)");
  ASSERT_NE(adopted, nullptr);
  Run("kept = nil; collectgarbage(); collectgarbage()");
  EXPECT_EQ(adopted->GetFrames(), 1);  // still alive: C++ owns it now
  // The adopted animation still holds its two uses and its map entry until C++ deletes it.
  EXPECT_EQ(Manager()->GetTextureUseCount(path), 2);
  EXPECT_EQ(Manager()->GetAnimationPaths().count(adopted), 1u);
  // Deleting it returns both uses and removes it from the path map.
  delete adopted;
  EXPECT_EQ(Manager()->GetTextureUseCount(path), 0);
  EXPECT_TRUE(Manager()->GetAnimationPaths().empty());
  EXPECT_TRUE(Warnings().empty());
}

// ---------------------------------------------------------------------------
// The hidden modes.

struct ModeCase {
  const char* name;
  // When profile is null, the tester name is added but not made current.
  const char* profile;  // null: no current profile
  bool tester;
  bool cheat;
};
void PrintTo(const ModeCase& c, std::ostream* out) { *out << c.name; }

class HiddenModes : public GameScriptTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(HiddenModes, FollowTheCurrentProfilesName) {
  if (GetParam().profile) {
    ASSERT_TRUE(Profiles()->AddNewProfile(GetParam().profile));
    ASSERT_TRUE(Profiles()->SetCurrentProfile(GetParam().profile));
  } else {
    // The name exists but is not current, so both modes must stay off: they follow only the
    // current profile.
    ASSERT_TRUE(Profiles()->AddNewProfile("TaViKtEsT"));  // present, but not current
  }
  // The cases show the match is exact and case-sensitive: other letter case or a longer name
  // switches nothing.
  EXPECT_EQ(IsTesterMode(), GetParam().tester);
  EXPECT_EQ(IsCheatMode(), GetParam().cheat);
}

INSTANTIATE_TEST_SUITE_P(
    GameManager, HiddenModes,
    ::testing::Values(ModeCase{"TheTesterCodeSwitchesBothOn", "TaViKtEsT", true, true},
                      ModeCase{"TheCheatCodeSwitchesCheatModeOn", "NelaChe77", false, true},
                      ModeCase{"TheTesterCodeInOtherLetterCaseSwitchesNothing", "tavikTEST", false, false},
                      ModeCase{"TheCheatCodeInOtherLetterCaseSwitchesNothing", "NELACHE77", false, false},
                      ModeCase{"ALongerNameSwitchesNothing", "TaViKtEsT2", false, false},
                      ModeCase{"AnOrdinaryNameSwitchesNothing", "Alice", false, false},
                      ModeCase{"NoCurrentProfileSwitchesNothing", nullptr, false, false}),
    [](const ::testing::TestParamInfo<ModeCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Construction.

class Construction : public luatest::LuaTest {  // no wave beforehand
 protected:
  // Destroying both managers before the Lua teardown lets each test build a new manager through
  // GetInstance.
  void TearDown() override {
    GameManager::Destroy();
    CProfileManager::Destroy();
    luatest::LuaTest::TearDown();
  }
  // A program folder of the test's own with the given start-up script.
  std::string ProgramFolder(const std::string& gameInit) {
    // Writes the start-up script under program/data/Scripts in the temp folder, clears the path
    // cache, and returns the folder without a trailing slash.
    testsupport::WriteTempFile("program/data/Scripts/GameInit.lua", gameInit);
    plat::ClearPathCache();
    return testsupport::TempDir() + "program";
  }
};

TEST_F(Construction, TheDataFolderIsTheUsersWritableSaveFolder) {
  // The manager is first built inside this scope, with the working folder set to the test's
  // program folder.
  gametest::WorkingFolderScope scope(ProgramFolder(""));
  ASSERT_TRUE(scope.Changed());
  // The expected folder must exist, and no file named writetest.dat may be left in it.
  const std::string expected = plat::UserDataFolder() + "Tavik Works/Wayloft/";
  EXPECT_EQ(GameManager::GetInstance()->GetDataFolder(), expected);
  EXPECT_TRUE(plat::FolderExists(expected));
  EXPECT_FALSE(plat::FileExists(expected + "writetest.dat"));
  EXPECT_TRUE(Warnings().empty());
}

TEST_F(Construction, WithoutAWritableFolderTheDataFolderFallsBack) {
  // Every base folder lies below a regular file, so no level can be made.
  const std::string blocker = testsupport::WriteTempFile("blocker", "x");
  const std::string below = blocker + "/below";
  testsupport::EnvScope user("XDG_DATA_HOME", below.c_str());
  testsupport::EnvScope common("XDG_DATA_DIRS", below.c_str());
  testsupport::EnvScope local("XDG_STATE_HOME", below.c_str());
  gametest::WorkingFolderScope scope(ProgramFolder(""));
  // With no base folder usable, the data folder is "." and exactly one warning is logged.
  EXPECT_EQ(GameManager::GetInstance()->GetDataFolder(), ".");
  EXPECT_EQ(Warnings(), std::vector<std::string>{"Unable to find suitable folder to save data."});
}

TEST_F(Construction, TheStartUpScriptRunsAfterTheWaveAndCanReachTheManager) {
  gametest::WorkingFolderScope scope(ProgramFolder(
      "Log(ColorARGB(1, 2, 3, 4))\n"
      "Log(tostring(GetGameManager():GetProfileManager():HasProfiles()))\n"
      "GTimerDoString(\"Log('later')\", 0.5)\n"));
  GameManager* manager = GameManager::GetInstance();
  // ColorARGB(1, 2, 3, 4) logs one byte per argument in order, 0x01020304. HasProfiles is false
  // because no profile exists yet, and the timed call has not run.
  EXPECT_EQ(Infos(), (std::vector<std::string>{"Lua: 0x01020304", "Lua: false"}));
  // The delay runs out in the first update; the call comes in the next.
  manager->GetTimer()->Update(0.5f);
  EXPECT_EQ(Infos().back(), "Lua: false");
  // A zero-length update is enough to deliver the call whose delay ran out in the previous update.
  manager->GetTimer()->Update(0.0f);
  EXPECT_EQ(Infos().back(), "Lua: later");
  EXPECT_TRUE(Errors().empty());
}

TEST_F(Construction, ABrokenStartUpScriptIsReportedAndTheManagerStands) {
  // The script logs once and then fails to parse.
  gametest::WorkingFolderScope scope(ProgramFolder("Log('before')\nthis is not lua\n"));
  GameManager* manager = GameManager::GetInstance();
  ASSERT_NE(manager, nullptr);
  // Exactly one error is reported, beginning with "Lua error: ".
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_EQ(Errors()[0].rfind("Lua error: ", 0), 0u);
  // The bindings registered before the start-up script are still present after its failure.
  EXPECT_EQ(EvalText("type(GTimerDoString) .. ' ' .. type(Vector)"), "function userdata");
  // A second GetInstance returns the same manager rather than building a new one.
  EXPECT_EQ(GameManager::GetInstance(), manager);
}

// The shipped start-up script over a real audio manager.
class ShippedGameInit : public luatest::LuaTest {
 protected:
  void TearDown() override {
    GameManager::Destroy();
    CProfileManager::Destroy();
    luatest::LuaTest::TearDown();
  }
};

// The shipped script must add all six sounds, each at volume 0.999, and log its start line only.
TEST_F(ShippedGameInit, AddsTheProgramsSoundsAndSchedulesItsRow) {
  entitytest::TestEngine engine;
  AudioManager* audio = engine.UseAudio();
  GameManager* manager = GameManager::GetInstance();
  for (const char* name : {"OnWindow", "OnButtonPress", "MouseOver", "L99S12", "L99S13", "OnTitleLetterAppear"}) {
    ASSERT_NE(audio->FindSound(name), nullptr) << name;
    EXPECT_FLOAT_EQ(audio->FindSound(name)->GetVolume(), 0.999f) << name;
  }
  EXPECT_EQ(Infos(), std::vector<std::string>{"Lua: GameInit.lua: start"});
  // After eleven updates of 0.1 s (1.1 s in all), the timer's line is the last info.
  for (int i = 0; i < 11; ++i) manager->GetTimer()->Update(0.1f);
  EXPECT_EQ(Infos().back(), "Lua: GameInit.lua: the global timer runs");
  EXPECT_TRUE(Errors().empty());
  EXPECT_TRUE(Warnings().empty());
}

}  // namespace
