// The audio manager and its tracks, heard through a manual output device:
// volumes and their clamps, sound tracks by name, looping, the music
// cross-fade frame by frame, removing and releasing tracks, the run without
// a device, and the count of live tracks.
#include <gtest/gtest.h>

#include <cmath>

#include "framework/AudioManager.h"
#include "support/audio_fixtures.h"
#include "support/test_support.h"

namespace {

using OrvexFramework::CMusicTrack;
using OrvexFramework::CSoundTrack;
using OrvexFramework::CTrack;
using testsupport::EnvScope;
using testsupport::Wav16;
using testsupport::WriteTempFile;

// A constant 16-bit level as a WAV file of `frames` frames at 44.1 kHz.
std::string ConstantWav(const std::string& name, int frames, int16_t level = 8192) {
  // Every sample equals `level`, so the sound has no silent start or end. The returned path is the
  // one TraceOf later matches against the device trace.
  return WriteTempFile(name, Wav16(1, 44100, std::vector<int16_t>(size_t(frames), level)));
}

// Searches every device in the trace for the sound whose file equals `file`. It returns null when
// none holds it, which tests use to see that a removed track has left the device.
const plat::AudioTraceSound* TraceOf(const std::string& file) {
  // The trace lives in a static vector so the returned pointer outlives the call. Each call
  // overwrites it, so a pointer from one TraceOf must not be used after the next.
  static std::vector<plat::AudioTraceDevice> trace;
  trace = plat::GetAudioTrace();
  for (const auto& d : trace)
    for (const auto& s : d.sounds)
      if (s.file == file) return &s;
  return nullptr;
}

// Each test gets a manual device at 44100 frames per second attached to the fixture's manager.
// Sound advances only when Pull asks for frames, so positions and fades depend on the test's
// pulls, not on a clock.
class AudioManagerTest : public testing::Test {
 protected:
  void SetUp() override {
    device = plat::OpenManualAudioDevice(44100);
    ASSERT_TRUE(audio.SetDevice(device));
  }
  void TearDown() override {
    // ReleaseAll runs before the live-count check, so even a test that leaves tracks playing must
    // end with no CTrack alive.
    audio.ReleaseAll();
    EXPECT_EQ(CTrack::GetLiveCount(), 0);
  }
  void Pull(int frames) {
    // The buffer holds two floats per frame. The pulled samples are discarded; only the device's
    // position and trace matter.
    std::vector<float> out(size_t(frames) * 2);
    device->PullAudio(out.data(), frames);
  }

  plat::AudioDevicePtr device;
  AudioManager audio;
};

// ---- Volumes ----

struct ClampCase {
  // `given` goes to the setter and `kept` is what the getter must report. `name` becomes the test
  // name through the instantiation's lambda and PrintTo.
  const char* name;
  float given, kept;
};

class TrackVolumeClamp : public AudioManagerTest, public testing::WithParamInterface<ClampCase> {};

TEST_P(TrackVolumeClamp, KeepsTheTrackVolumeWithinItsRange) {
  const ClampCase& c = GetParam();
  const std::string file = ConstantWav("s.wav", 100);
  // A global sound volume of 0.5 makes the stream level differ from the track level. For a given
  // value of 2.0 the track keeps 0.999 and the stream gets 0.999 * 0.5 = 0.4995.
  audio.SetSoundVolume(0.5f);
  ASSERT_TRUE(audio.AddSound("s", file, c.given));
  CSoundTrack* s = audio.FindSound("s");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->GetVolume(), c.kept);
  EXPECT_EQ(s->GetStream()->GetVolume(), c.kept * 0.5f);
  // Setting the same value after creation must clamp exactly as AddSound did.
  s->SetVolume(c.given);
  EXPECT_EQ(s->GetVolume(), c.kept);
}

// Failure messages show the case name instead of a byte dump of the struct.
void PrintTo(const ClampCase& c, std::ostream* os) { *os << c.name; }

INSTANTIATE_TEST_SUITE_P(
    Cases, TrackVolumeClamp,
    testing::Values(ClampCase{"AboveOneBecomes0999", 2.0f, 0.999f}, ClampCase{"OneBecomes0999", 1.0f, 0.999f},
                    ClampCase{"ZeroBecomes0001", 0.0f, 0.001f}, ClampCase{"NegativeBecomes0001", -1.0f, 0.001f},
                    ClampCase{"HalfStaysHalf", 0.5f, 0.5f}, ClampCase{"LowestStays", 0.001f, 0.001f}),
    [](const testing::TestParamInfo<ClampCase>& info) { return std::string(info.param.name); });

class ManagerVolumeClamp : public AudioManagerTest, public testing::WithParamInterface<ClampCase> {};

// The global volumes clamp to 0..1, unlike a track's range, so zero is allowed here.
TEST_P(ManagerVolumeClamp, KeepsBothGlobalVolumesWithinZeroAndOne) {
  const ClampCase& c = GetParam();
  audio.SetSoundVolume(c.given);
  audio.SetMusicVolume(c.given, true);
  EXPECT_EQ(audio.GetSoundVolume(), c.kept);
  EXPECT_EQ(audio.GetMusicVolume(), c.kept);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ManagerVolumeClamp,
    testing::Values(ClampCase{"AboveOneBecomesOne", 1.5f, 1.0f}, ClampCase{"NegativeBecomesZero", -0.5f, 0.0f},
                    ClampCase{"ZeroStays", 0.0f, 0.0f}, ClampCase{"InsideStays", 0.3f, 0.3f}),
    [](const testing::TestParamInfo<ClampCase>& info) { return std::string(info.param.name); });

TEST_F(AudioManagerTest, StartsWithFullSoundAndFourFifthsMusic) {
  // A separate manager is used because the fixture's manager already has a device attached.
  AudioManager fresh;
  EXPECT_EQ(fresh.GetSoundVolume(), 1.0f);
  EXPECT_EQ(fresh.GetMusicVolume(), 0.8f);
  EXPECT_EQ(fresh.GetDevice(), nullptr);
}

// ---- Sound tracks ----

TEST_F(AudioManagerTest, OnePlaySoundStartsEveryTrackOfTheNameOnlyOnce) {
  // Two files are added under the same name "click", and file b is added a second time under
  // "Click".
  const std::string a = ConstantWav("a.wav", 1000), b = ConstantWav("b.wav", 1000);
  ASSERT_TRUE(audio.AddSound("click", a, 0.5f));
  ASSERT_TRUE(audio.AddSound("click", b, 0.5f));
  ASSERT_TRUE(audio.AddSound("Click", b, 0.5f));  // another name: case counts
  // With the default sound volume of 1.0, the stream level equals the track's 0.5. FindSound
  // returns the same track on every call for a name with two tracks.
  EXPECT_EQ(audio.FindSound("click")->GetStream()->GetVolume(), 0.5f);
  EXPECT_EQ(audio.FindSound("click"), audio.FindSound("click"));
  audio.PlaySound("click", false);
  EXPECT_TRUE(audio.FindSound("click")->IsPlaying());
  Pull(300);
  // The test expects trace entries in the order the tracks were added: a and b under "click", then
  // b under "Click", which PlaySound("click") must leave silent.
  const auto trace = plat::GetAudioTrace()[0].sounds;
  ASSERT_EQ(trace.size(), 3u);
  EXPECT_TRUE(trace[0].playing);
  EXPECT_TRUE(trace[1].playing);
  EXPECT_FALSE(trace[2].playing);

  // Playing again does not restart a playing sound.
  audio.PlaySound("click", false);
  // A position of 300 equals the frames pulled so far. A restart would reset the position and
  // raise `starts` above 1.
  EXPECT_EQ(audio.FindSound("click")->GetStream()->GetPosition(), 300);
  EXPECT_EQ(TraceOf(a)->starts, 1);

  audio.PlaySound("unknown", false);  // nothing happens
}

TEST_F(AudioManagerTest, ALoopedSoundStartsAgainInTheUpdateAfterItsEnd) {
  // The 100-frame sound ends within the 150 frames pulled below. The device does not repeat it;
  // Update restarts it, which is why `starts` becomes 2.
  const std::string file = ConstantWav("loop.wav", 100);
  ASSERT_TRUE(audio.AddSound("loop", file, 0.999f));
  audio.PlaySound("loop", true);
  Pull(150);
  EXPECT_FALSE(audio.FindSound("loop")->IsPlaying());
  audio.Update(0.016f);
  EXPECT_TRUE(audio.FindSound("loop")->IsPlaying());
  EXPECT_EQ(TraceOf(file)->starts, 2);

  // Stopping all sounds ends the loop for good.
  audio.StopAllSounds();
  // StopAllSounds also clears the looping flag, so the Update after the next end does not start
  // the sound again.
  EXPECT_FALSE(audio.FindSound("loop")->IsLooping());
  Pull(150);
  audio.Update(0.016f);
  EXPECT_FALSE(audio.FindSound("loop")->IsPlaying());
}

TEST_F(AudioManagerTest, SoundVolumeReachesAOneShotSoundAtItsNextPlay) {
  // The sound is 200 frames, so the 300 frames pulled below end it. The new product, 0.5 * 0.4 =
  // 0.2, is applied only when PlaySound starts it again.
  const std::string file = ConstantWav("s.wav", 200);
  ASSERT_TRUE(audio.AddSound("s", file, 0.5f));
  audio.PlaySound("s", false);
  audio.SetSoundVolume(0.4f);
  EXPECT_EQ(TraceOf(file)->volume, 0.5f);  // playing on at its level
  Pull(300);
  audio.PlaySound("s", false);
  EXPECT_EQ(TraceOf(file)->volume, 0.5f * 0.4f);
}

TEST_F(AudioManagerTest, FilesThatCannotBePlayedAddNothing) {
  // Neither a non-audio file nor a missing path adds a track. The failed attempts leave no CTrack
  // alive.
  const std::string text = WriteTempFile("notes.txt", "not audio");
  EXPECT_FALSE(audio.AddSound("a", text, 0.5f));
  EXPECT_FALSE(audio.AddSound("b", testsupport::TempDir() + "missing.ogg", 0.5f));
  EXPECT_FALSE(audio.AddMusic("c", text, 0.5f));
  EXPECT_EQ(audio.FindSound("a"), nullptr);
  EXPECT_EQ(audio.FindMusic("c"), nullptr);
  EXPECT_EQ(CTrack::GetLiveCount(), 0);
}

TEST_F(AudioManagerTest, LongNamesAreKeptWholeAndComparedExactly) {
  const std::string file = ConstantWav("s.wav", 100);
  const std::string longName(300, 'x');
  ASSERT_TRUE(audio.AddSound(longName, file, 0.5f));
  ASSERT_NE(audio.FindSound(longName), nullptr);
  EXPECT_EQ(audio.FindSound(longName)->GetName(), longName);
  // A lookup with the 127-character prefix finds nothing, so the 300-character name is not cut
  // short. The extra-character lookup shows that the match is exact.
  EXPECT_EQ(audio.FindSound(longName.substr(0, 127)), nullptr);
  EXPECT_EQ(audio.FindSound(longName + "x"), nullptr);
}

TEST_F(AudioManagerTest, ARemovedPlayingSoundIsStoppedAndGone) {
  // Two tracks share one file and one name. RemoveSound takes out both, as the live count of zero
  // shows. The Pull and Update afterwards must run without reaching the freed tracks.
  const std::string file = ConstantWav("s.wav", 5000);
  ASSERT_TRUE(audio.AddSound("s", file, 0.5f));
  ASSERT_TRUE(audio.AddSound("s", file, 0.5f));
  audio.PlaySound("s", true);
  Pull(100);
  audio.RemoveSound("s");
  EXPECT_EQ(audio.FindSound("s"), nullptr);
  EXPECT_EQ(TraceOf(file), nullptr);
  EXPECT_EQ(CTrack::GetLiveCount(), 0);
  Pull(100);
  audio.Update(0.016f);
}

// ---- Music ----

class MusicTest : public AudioManagerTest {
 protected:
  void SetUp() override {
    AudioManagerTest::SetUp();
    // Both tracks last 20 seconds, longer than any test's frames, so neither ends by itself. The
    // two levels tell the tracks apart on the device.
    one = ConstantWav("one.wav", 44100 * 20, 1000);
    two = ConstantWav("two.wav", 44100 * 20, 2000);
    ASSERT_TRUE(audio.AddMusic("music1", one, 0.999f));
    ASSERT_TRUE(audio.AddMusic("music2", two, 0.999f));
  }
  // Reads the stream's level, which is the track volume times the music volume plus any fade in
  // progress.
  float VolumeOf(const char* name) { return audio.FindMusic(name)->GetStream()->GetVolume(); }
  bool Playing(const char* name) { return audio.FindMusic(name)->GetStream()->IsPlaying(); }
  // Frames of 0.1 s: the mixer moves as far as the update.
  void Frame() {
    // 4410 frames at 44100 per second are 0.1 s, the same span the Update is given.
    Pull(4410);
    audio.Update(0.1f);
  }

  std::string one, two;
  // The default music volume of 0.8 times the track's 0.999 gives 0.7992.
  const float settled = 0.8f * 0.999f;
};

TEST_F(MusicTest, CrossFadeMovesBothTracksByAFifthPerSecond) {
  // A fade moves 0.2 per second, so 0.02 per frame. Fifty frames (5 s) reach 0.7992 from 0.001,
  // which takes about 40 frames.
  audio.PlayMusic("music2", true);
  EXPECT_EQ(VolumeOf("music2"), 0.001f);  // fades in from silence
  for (int i = 0; i < 50; ++i) Frame();
  EXPECT_FLOAT_EQ(VolumeOf("music2"), settled);

  audio.PlayMusic("music1", true);
  EXPECT_EQ(audio.GetCurrentMusic(), audio.FindMusic("music1"));
  EXPECT_EQ(VolumeOf("music1"), 0.001f);
  EXPECT_TRUE(TraceOf(one)->repeat);
  // Forty-five frames run past frame 40, where both fades end.
  for (int frame = 1; frame <= 45; ++frame) {
    SCOPED_TRACE(frame);
    Frame();
    // At frame 10 the rising level is 0.001 + 0.2 = 0.201, and from frame 40 (0.801) it is capped
    // at 0.7992. The falling level at frame 39 is 0.7992 - 0.78 = 0.0192, and at frame 40 it would
    // drop below zero, so it is held at 0.001.
    const float rising = std::min(0.001f + 0.02f * float(frame), settled);
    const float falling = std::max(settled - 0.02f * float(frame), 0.001f);
    EXPECT_NEAR(VolumeOf("music1"), rising, 1e-5);
    EXPECT_NEAR(VolumeOf("music2"), falling, 1e-5);
    // The old track stops in the frame that brings it to silence: after
    // four seconds.
    EXPECT_EQ(Playing("music2"), frame < 40);
  }
  EXPECT_FLOAT_EQ(VolumeOf("music1"), settled);
  EXPECT_TRUE(audio.FindMusic("music1")->IsPlaying());
  EXPECT_FALSE(audio.FindMusic("music2")->IsPlaying());
  EXPECT_FALSE(audio.FindMusic("music2")->IsStopping());
}

TEST_F(MusicTest, WithoutFadeTheVolumesJumpInTheNextUpdate) {
  // Without a fade the level still changes only in Update, not in PlayMusic.
  audio.PlayMusic("music2", false);
  Frame();
  EXPECT_EQ(VolumeOf("music2"), settled);
  audio.PlayMusic("music1", false);
  Frame();
  EXPECT_EQ(VolumeOf("music1"), settled);
  EXPECT_FALSE(Playing("music2"));
}

TEST_F(MusicTest, PlayingTheCurrentTrackAgainDoesNotRestartIt) {
  audio.PlayMusic("music1", true);
  // Ten frames leave music1 partway up its fade, at about 0.201, so a restart would be visible as
  // a drop in level.
  for (int i = 0; i < 10; ++i) Frame();
  const float level = VolumeOf("music1");
  const int64_t position = audio.FindMusic("music1")->GetStream()->GetPosition();
  audio.PlayMusic("music1", true);
  EXPECT_EQ(VolumeOf("music1"), level);
  EXPECT_EQ(audio.FindMusic("music1")->GetStream()->GetPosition(), position);
  Frame();
  EXPECT_GT(VolumeOf("music1"), level);  // still fading in
  EXPECT_EQ(TraceOf(one)->starts, 1);
  audio.PlayMusic("unknown", true);  // nothing happens
  EXPECT_EQ(audio.GetCurrentMusic(), audio.FindMusic("music1"));
}

TEST_F(MusicTest, StopMusicFadesOutAndLeavesNoCurrentMusic) {
  audio.PlayMusic("music1", false);
  Frame();
  // Stopping a track that is not current leaves the current music alone.
  audio.StopMusic("music2", true);  // not the current one
  EXPECT_EQ(audio.GetCurrentMusic(), audio.FindMusic("music1"));
  // The current track is cleared and IsPlaying turns false at once, while the stream keeps fading.
  // One frame later it is at 0.7992 - 0.02, and after 41 frames in all it is silent and stopped.
  audio.StopMusic("music1", true);
  EXPECT_EQ(audio.GetCurrentMusic(), nullptr);
  EXPECT_FALSE(audio.FindMusic("music1")->IsPlaying());
  Frame();
  EXPECT_NEAR(VolumeOf("music1"), settled - 0.02f, 1e-5);
  for (int i = 0; i < 40; ++i) Frame();
  EXPECT_FALSE(Playing("music1"));

  // Without fade it stops in the next update.
  audio.PlayMusic("music2", false);
  Frame();
  audio.StopMusic("music2", false);
  Frame();
  EXPECT_FALSE(Playing("music2"));
}

TEST_F(MusicTest, MusicVolumeMovesWithAndWithoutFade) {
  audio.PlayMusic("music1", false);
  Frame();
  audio.SetMusicVolume(0.4f, true);
  // 0.4 * 0.999 = 0.3996. Going from 0.7992 down to 0.3996 takes 0.3996 / 0.02 = 19.98 steps, so
  // 20 frames, and the last step lands exactly on the target. The cap of 100 keeps a stalled fade
  // from looping forever.
  const float target = 0.4f * 0.999f;
  int frames = 0;
  while (VolumeOf("music1") > target && frames < 100) {
    Frame();
    ++frames;
  }
  EXPECT_EQ(frames, 20);  // 0.4 at a fifth per second: two seconds
  EXPECT_EQ(VolumeOf("music1"), target);

  // Without a fade, the next Update sets 1.0 * 0.999 at once.
  audio.SetMusicVolume(1.0f, false);
  Frame();
  EXPECT_EQ(VolumeOf("music1"), 0.999f);
}

TEST_F(MusicTest, RemovingTheCurrentMusicStopsAndForgetsIt) {
  audio.PlayMusic("music1", false);
  Frame();
  audio.RemoveMusic("music1");
  EXPECT_EQ(audio.GetCurrentMusic(), nullptr);
  EXPECT_EQ(audio.FindMusic("music1"), nullptr);
  EXPECT_EQ(TraceOf(one), nullptr);
  // Only music2 is still alive after music1 is removed.
  EXPECT_EQ(CTrack::GetLiveCount(), 1);
  audio.PlayMusic("music2", true);  // no old track to fade out
  Frame();
  EXPECT_TRUE(Playing("music2"));
}

TEST_F(MusicTest, ReleaseAllStopsAndDeletesEveryTrack) {
  const std::string click = ConstantWav("click.wav", 50000);
  ASSERT_TRUE(audio.AddSound("click", click, 0.5f));
  audio.PlaySound("click", true);
  audio.PlayMusic("music1", true);
  Frame();
  // Three tracks are alive: the click and the fixture's two music tracks.
  EXPECT_EQ(CTrack::GetLiveCount(), 3);
  audio.ReleaseAll();
  EXPECT_EQ(CTrack::GetLiveCount(), 0);
  EXPECT_EQ(audio.GetCurrentMusic(), nullptr);
  EXPECT_EQ(audio.FindSound("click"), nullptr);
  EXPECT_TRUE(plat::GetAudioTrace()[0].sounds.empty());
  Frame();
  // The manager goes on working with new tracks.
  ASSERT_TRUE(audio.AddMusic("music1", one, 0.999f));
  audio.PlayMusic("music1", false);
  Frame();
  EXPECT_TRUE(Playing("music1"));
}

TEST_F(MusicTest, DestroyingTheManagerFreesItsTracks) {
  {
    // A second manager shares the fixture's device. With its one track, three tracks are alive in
    // all.
    AudioManager other;
    ASSERT_TRUE(other.SetDevice(device));
    ASSERT_TRUE(other.AddMusic("m", one, 0.5f));
    other.PlayMusic("m", false);
    EXPECT_EQ(CTrack::GetLiveCount(), 3);
    EXPECT_FALSE(other.SetDevice(nullptr));  // not while it has tracks
  }
  // Destroying `other` frees only its own track. The Frame afterwards pulls the shared device with
  // that track gone.
  EXPECT_EQ(CTrack::GetLiveCount(), 2);
  Frame();
}

// ---- No device ----

TEST(AudioManagerWithoutDevice, AddsSucceedFindsAnswerNothingPlaysAreSilentAndVolumesAreKeptClamped) {
  // An unknown driver name makes OpenDevice fail. Every call below must then run without a device.
  EnvScope driver("SDL_AUDIODRIVER", "no_such_driver");
  AudioManager audio;
  EXPECT_FALSE(audio.OpenDevice());
  EXPECT_EQ(audio.GetDevice(), nullptr);
  const std::string file = ConstantWav("s.wav", 100);
  // Without a device, adds report success even for a missing file, but they store nothing: the
  // finds return null, and no track is left alive.
  EXPECT_TRUE(audio.AddSound("s", file, 0.5f));
  EXPECT_TRUE(audio.AddSound("t", "missing.ogg", 0.5f));
  EXPECT_TRUE(audio.AddMusic("m", file, 0.5f));
  EXPECT_EQ(audio.FindSound("s"), nullptr);
  EXPECT_EQ(audio.FindMusic("m"), nullptr);
  audio.PlaySound("s", true);
  audio.PlayMusic("m", true);
  EXPECT_EQ(audio.GetCurrentMusic(), nullptr);
  audio.StopMusic("m", true);
  audio.StopAllSounds();
  audio.Update(0.1f);
  audio.RemoveSound("s");
  audio.RemoveMusic("m");
  audio.SetSoundVolume(0.25f);
  audio.SetMusicVolume(2.0f, true);
  EXPECT_EQ(audio.GetSoundVolume(), 0.25f);
  EXPECT_EQ(audio.GetMusicVolume(), 1.0f);
  audio.ReleaseAll();
  EXPECT_EQ(CTrack::GetLiveCount(), 0);
  EXPECT_TRUE(plat::GetAudioTrace().empty());
}

TEST(AudioManagerDevice, OpensTheRealOutputFollowingTheWindowFocus) {
  // The dummy driver opens a real, non-manual device without sound hardware. Losing window focus
  // mutes it, and regaining focus is set before the music is added.
  EnvScope driver("SDL_AUDIODRIVER", "dummy");
  AudioManager audio;
  ASSERT_TRUE(audio.OpenDevice());
  ASSERT_NE(audio.GetDevice(), nullptr);
  EXPECT_EQ(audio.GetDevice()->Driver(), "dummy");
  plat::SetAudioWindowFocus(false);
  EXPECT_TRUE(audio.GetDevice()->IsMuted());
  plat::SetAudioWindowFocus(true);
  EXPECT_TRUE(audio.AddMusic("music1", testsupport::SourceDir() + "data/Music/music_1.ogg", 0.999f));
  EXPECT_TRUE(audio.GetDevice()->IsManual() == false);
}

}  // namespace
