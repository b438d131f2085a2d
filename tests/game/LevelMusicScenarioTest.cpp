// The levels' music in the running program at 20 ms frames: the study
// plays one of the four level pieces, drawn at random; the kitchen, reached
// from the won study or continued from a save, plays its own waltz.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "framework/AudioManager.h"
#include "framework/Engine.h"
#include "framework/MusicTrack.h"
#include "platform/Paths.h"
#include "support/LevelScenario.h"

namespace {

using namespace levelscenario;

std::string CurrentMusic() {
  OrvexFramework::CEngine* engine = OrvexFramework::GetGlobalEngine();
  AudioManager* audio = engine ? engine->GetAudioManager() : nullptr;
  OrvexFramework::CMusicTrack* track = audio ? audio->GetCurrentMusic() : nullptr;
  return track ? track->GetName() : std::string();
}

// The sounds of the read-back that play on repeat from that file.
int LoopsPlaying(const Result& r, int frame, const std::string& file) {
  int n = 0;
  for (const plat::AudioTraceDevice& device : r.frames.at(frame).audio)
    for (const plat::AudioTraceSound& sound : device.sounds)
      n += sound.file == file && sound.playing && sound.repeat;
  return n;
}

const char kKitchenFile[] = "data/Music/kitchen.ogg";

TEST(LevelMusicScenarioTest, TheStudyPlaysALevelPieceAndTheKitchenItsOwnWaltz) {
  std::remove((plat::UserDataFolder() + "Tavik Works/Nela Tarrow/profiles.lua").c_str());
  constexpr int kInStudy = 5, kWin = 10, kYes = 45, kInKitchen = 90, kQuit = 92;
  std::string studyMusic, kitchenMusic, levelMusicName;
  {
    Scenario s;
    StartLevel(s, kLevel1, kCheatPlayer);
    s.Lua(2, "GetGameApp():SetCustomCursorVisible(false)");
    s.Call(kInStudy, [&] { studyMusic = CurrentMusic(); });
    s.SnapshotAfter(kInStudy);
    // F8 wins the study in cheat mode; "YES" to its question goes on to the
    // kitchen.
    s.KeyPress(kWin, SDLK_F8);
    Click(s, kYes, 402, 484);
    s.Call(kInKitchen, [&] {
      kitchenMusic = CurrentMusic();
      levelMusicName = luatest::Eval("playField:GetLevelScreen():GetMusic()");
    });
    s.SnapshotAfter(kInKitchen);
    s.Lua(kQuit, "GetGameApp():Shutdown(true)");
    s.FrameLimit(kQuit + 4);
    const Result r = s.Run();
    ASSERT_EQ(r.exitCode, 0);
    for (const std::string& e : r.Rows("Error")) ADD_FAILURE() << e;
    ASSERT_TRUE(Has(SceneRows(r, "Level2.lua"), "OnSceneLoad false")) << "the kitchen was reached";
    const std::vector<std::string> levelPieces = {"music1", "music2", "music3", "music4"};
    EXPECT_NE(std::find(levelPieces.begin(), levelPieces.end(), studyMusic), levelPieces.end())
        << "the study plays a level piece, not \"" << studyMusic << "\"";
    EXPECT_EQ(LoopsPlaying(r, kInStudy, kKitchenFile), 0);
    EXPECT_EQ(kitchenMusic, "kitchenMusic");
    EXPECT_EQ(levelMusicName, "kitchenMusic");
    EXPECT_EQ(LoopsPlaying(r, kInKitchen, kKitchenFile), 1) << "the waltz streams on repeat";
  }
  // The saved kitchen continued: its waltz again, not a random piece. A
  // piece named once the level stands plays at once; a name the audio
  // manager does not know changes nothing.
  {
    Scenario s;
    s.FrameMs(kFrameMs).WithoutFirstScreen();
    s.Lua(1, MakePlayer(kCheatPlayer));
    s.Lua(1, "load_level('" + std::string(kLevel2) + "', true)");
    std::vector<std::string> heard;
    const auto listen = [&] { heard.push_back(CurrentMusic()); };
    s.Call(5, listen);
    s.Lua(6, "playField:GetLevelScreen():SetMusic('nothingByThatName')");
    s.Call(7, listen);
    s.Lua(8, "playField:GetLevelScreen():SetMusic('music2')");
    s.Call(9, listen);
    s.FrameLimit(10);
    const Result r = s.Run();
    for (const std::string& e : r.Rows("Error")) ADD_FAILURE() << e;
    EXPECT_TRUE(Has(SceneRows(r, "Level2.lua"), "OnSceneLoad true"));
    EXPECT_EQ(heard, (std::vector<std::string>{"kitchenMusic", "kitchenMusic", "music2"}));
  }
}

}  // namespace
