// Cyclic sound playback, heard through a manual output: the assistant
// keeps listed sounds going at their own volume times the sound volume,
// restarts them in the frame after they end, starts a name as soon as its
// track exists, and stops for good when a name is taken off. There is one
// assistant per process and it is never made again once destroyed, so the
// whole story is one test.
#include <gtest/gtest.h>

#include <algorithm>

#include "framework/AudioManager.h"
#include "game/base/CyclicSoundPlaybackAssistant.h"
#include "support/EntityTestSupport.h"
#include "support/audio_fixtures.h"

namespace {

using Assistant = CCyclicSoundPlaybackAssistant;

// One frame as the engine front runs it (its audio manager on a manual
// output), with the mixer pulled as far.
void Frame(entitytest::TestEngine& engine, int frames = 735) {
  engine.PullAudio(frames);
  engine.GetEntityManager()->Update(float(frames) / 44100.0f);
  engine.GetAudioManager()->Update(float(frames) / 44100.0f);
}

const plat::AudioTraceSound& Trace(const std::string& file) {
  static std::vector<plat::AudioTraceDevice> trace;
  trace = plat::GetAudioTrace();
  for (const auto& s : trace.at(0).sounds)
    if (s.file == file) return s;
  static plat::AudioTraceSound none;
  ADD_FAILURE() << "no sound " << file;
  return none;
}

TEST(CyclicSoundPlayback, KeepsListedSoundsGoingUntilTheyAreTakenOff) {
  ASSERT_EQ(OrvexFramework::GetGlobalEngine(), nullptr);
  EXPECT_EQ(Assistant::GetInstance(), nullptr);  // nothing to own it yet

  auto engine = std::make_unique<entitytest::TestEngine>();
  AudioManager& audio = *engine->UseManualAudio();
  EntityManager& manager = *engine->GetEntityManager();

  // Listed before its track exists: it starts in the frame after AddSound.
  Assistant::AddSound("wind");
  Assistant* assistant = Assistant::GetInstance();
  ASSERT_NE(assistant, nullptr);
  EXPECT_EQ(Assistant::GetInstance(), assistant);
  EXPECT_EQ(assistant->GetName(), "CyclicSoundPlaybackAssistant");
  EXPECT_EQ(assistant->GetParent(), nullptr);
  Frame(*engine);
  const std::string wind = testsupport::WriteTempFile(
      "wind.wav", testsupport::Wav16(1, 44100, std::vector<int16_t>(44100, 4096)));
  ASSERT_TRUE(audio.AddSound("wind", wind, 0.5f));
  EXPECT_FALSE(Trace(wind).playing);
  Frame(*engine);
  EXPECT_TRUE(Trace(wind).playing);
  EXPECT_EQ(Trace(wind).volume, 0.5f);
  EXPECT_FALSE(audio.FindSound("wind")->IsLooping());

  // The volume follows the sound volume in the next frame, at the track's
  // own volume times the sound volume; a new track volume holds too.
  audio.SetSoundVolume(0.5f);
  Frame(*engine);
  EXPECT_EQ(Trace(wind).volume, 0.5f * 0.5f);
  audio.SetSoundVolume(1.0f);
  Frame(*engine);
  EXPECT_EQ(Trace(wind).volume, 0.5f);
  audio.FindSound("wind")->SetVolume(0.8f);
  audio.SetSoundVolume(0.25f);
  Frame(*engine);
  EXPECT_EQ(Trace(wind).volume, 0.8f * 0.25f);
  EXPECT_EQ(audio.FindSound("wind")->GetVolume(), 0.8f);
  audio.SetSoundVolume(1.0f);

  // A short sound starts again in the frame after it ends.
  const std::string blip = testsupport::WriteTempFile(
      "blip.wav", testsupport::Wav16(1, 44100, std::vector<int16_t>(500, 4096)));
  ASSERT_TRUE(audio.AddSound("blip", blip, 0.999f));
  Assistant::AddSound("blip");
  Assistant::AddSound("blip");  // listed once
  Frame(*engine);
  EXPECT_EQ(Trace(blip).starts, 1);
  engine->PullAudio(735);  // the mixer reaches its end
  EXPECT_FALSE(Trace(blip).playing);
  Frame(*engine);
  EXPECT_TRUE(Trace(blip).playing);
  EXPECT_EQ(Trace(blip).starts, 2);

  // What "StopSound" does: stop the track, take the name off. One removal
  // ends it for good.
  audio.FindSound("blip")->Stop();
  Assistant::RemoveSound("blip");
  EXPECT_FALSE(Assistant::Contains("blip"));
  for (int i = 0; i < 5; ++i) Frame(*engine);
  EXPECT_FALSE(Trace(blip).playing);
  EXPECT_EQ(Trace(blip).starts, 2);
  EXPECT_TRUE(Trace(wind).playing);

  // Destroying a screen does not take the assistant along.
  auto* screen = new entitytest::ProbeScreen("Level");
  manager.AddEntity(screen);
  manager.PushScreen(screen);
  Frame(*engine);
  screen->Destroy();
  Frame(*engine);
  Frame(*engine);
  const auto live = manager.GetEntities();
  EXPECT_EQ(std::count(live.begin(), live.end(), screen), 0);
  EXPECT_EQ(std::count(live.begin(), live.end(), assistant), 1);
  EXPECT_EQ(Assistant::GetInstance(), assistant);

  // Once destroyed it is never made again; the names stay listed.
  assistant->Destroy();
  Frame(*engine);
  EXPECT_EQ(Assistant::GetInstance(), nullptr);
  EXPECT_EQ(Assistant::GetInstance(), nullptr);
  EXPECT_TRUE(Assistant::Contains("wind"));
  audio.FindSound("wind")->Stop();
  Frame(*engine);
  EXPECT_FALSE(Trace(wind).playing);  // nothing keeps it going any more

  engine.reset();
  EXPECT_EQ(OrvexFramework::CTrack::GetLiveCount(), 0);
  Assistant::RemoveSound("wind");
}

}  // namespace
