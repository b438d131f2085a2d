// The audio layer: sample sources by content, the mixer's output through a
// manual device, positions, repeat seams, the focus mute, the trace, and
// the real SDL thread on the dummy driver.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <thread>
#include <utility>

#include "platform/Audio.h"
#include "platform/LibraryDiagnostics.h"
#include "support/audio_fixtures.h"
#include "support/test_support.h"

namespace {

using namespace testsupport;

// The buffer starts at 7.0f, a value no mix of in-range samples can produce, so any frame the
// device leaves unwritten shows up; there are two floats per frame because the output is
// interleaved stereo, as the tests read left at out[2*k] and right at out[2*k+1].
std::vector<float> Pull(plat::AudioDevice& device, int frames) {
  std::vector<float> out(size_t(frames) * 2, 7.0f);
  EXPECT_TRUE(device.PullAudio(out.data(), frames));
  return out;
}

// The name given here is what Name() and the trace report for the sound, and streamed picks
// between the streamed and buffered kinds; a null result records a failure but does not end the
// test.
plat::AudioSoundPtr SoundOf(plat::AudioDevice& device, const std::string& bytes, bool streamed,
                            const std::string& name = "sound") {
  auto sound = device.OpenSound(plat::OpenAudioSourceFromMemory(bytes, name), streamed);
  EXPECT_NE(sound, nullptr);
  return sound;
}

// Restores the window focus that a test takes away.
struct FocusScope {
  // Runs even when an assertion ends the test early, so later tests never start with
  // focus-following devices muted.
  ~FocusScope() { plat::SetAudioWindowFocus(true); }
};

// ---- Sources ----

struct SourceCase {
  const char* name;
  std::function<std::string()> bytes;  // null: no file at all
  // When false the source must not open, and the remaining fields stay zero and unchecked.
  bool opens;
  int channels, rate;
  // The Length() the source must report and the total frame count Read must deliver before
  // returning 0.
  int64_t frames;
};

// The inserted chunk is 12 bytes: the id, a little-endian size of 3, three data bytes and one pad
// byte, so a parser that ignores the pad lands one byte short of "fmt ".
std::string WithUnknownChunkFirst(const std::string& wav) {
  // An odd-sized chunk before "fmt ", followed by its pad byte.
  return wav.substr(0, 12) + std::string("LIST\x03\0\0\0abc\0", 12) + wav.substr(12);
}

// In WavWhoseDataRunsPastTheFileEnd, a 44-byte header plus 601 data bytes holds 300 whole 16-bit
// mono frames and one stray byte, so 300 frames are expected; in WavWithoutData, cutting at 36
// bytes keeps the format chunk but drops the data chunk.
const SourceCase kSources[] = {
    {"OggMonoAt22050", [] { return OggVorbis(1, 22050, Sine(1, 22050, 440, 11025)); }, true, 1, 22050, 11025},
    {"OggStereoAt22050", [] { return OggVorbis(2, 22050, Sine(2, 22050, 440, 5000)); }, true, 2, 22050, 5000},
    {"OggMonoAt44100", [] { return OggVorbis(1, 44100, Sine(1, 44100, 440, 44100)); }, true, 1, 44100, 44100},
    {"OggStereoAt44100", [] { return OggVorbis(2, 44100, Sine(2, 44100, 440, 20000)); }, true, 2, 44100, 20000},
    {"OggMonoAt48000", [] { return OggVorbis(1, 48000, Sine(1, 48000, 440, 12345)); }, true, 1, 48000, 12345},
    {"OggStereoAt48000", [] { return OggVorbis(2, 48000, Sine(2, 48000, 440, 48000)); }, true, 2, 48000, 48000},
    {"Wav8BitMono", [] { return Wav8(1, 11025, std::vector<uint8_t>(100, 200)); }, true, 1, 11025, 100},
    {"Wav16BitStereo", [] { return Wav16(2, 44100, Sine16(2, 44100, 300, 300)); }, true, 2, 44100, 300},
    {"WavWithAnOddChunkBeforeItsFormat", [] { return WithUnknownChunkFirst(Wav16(1, 8000, Sine16(1, 8000, 300, 50))); }, true, 1, 8000, 50},
    {"WavWhoseDataRunsPastTheFileEnd", [] { return Wav16(1, 8000, Sine16(1, 8000, 300, 1000)).substr(0, 44 + 601); }, true, 1, 8000, 300},
    {"WavCutInsideItsFormat", [] { return Wav16(1, 8000, Sine16(1, 8000, 300, 100)).substr(0, 30); }, false, 0, 0, 0},
    {"WavWithoutData", [] { return Wav16(1, 8000, {}).substr(0, 36); }, false, 0, 0, 0},
    {"WavWhoseChunkRunsPastTheEnd", [] { return std::string("RIFF\0\0\0\0WAVEjunk\xFF\xFF\xFF\x7F", 20) + Wav16(1, 8000, {1, 2}).substr(12); }, false, 0, 0, 0},
    {"WavOfFloats", [] { return WavFile(3, 1, 8000, 32, std::string(400, '\0')); }, false, 0, 0, 0},
    {"WavOfMuLaw", [] { return WavFile(7, 1, 8000, 8, std::string(400, 'x')); }, false, 0, 0, 0},
    {"WavOf24Bits", [] { return WavFile(1, 1, 8000, 24, std::string(300, '\0')); }, false, 0, 0, 0},
    {"WavWithZeroChannels", [] { return WavFile(1, 0, 8000, 16, std::string(400, '\0')); }, false, 0, 0, 0},
    {"WavWithThreeChannels", [] { return WavFile(1, 3, 8000, 16, std::string(600, '\0')); }, false, 0, 0, 0},
    {"WavWithZeroRate", [] { return WavFile(1, 1, 0, 16, std::string(400, '\0')); }, false, 0, 0, 0},
    {"OggWithoutVorbis", [] { return OggWithoutVorbis(); }, false, 0, 0, 0},
    {"OggCutAfterItsHeaders", [] { return OggVorbis(1, 22050, Sine(1, 22050, 440, 11025)).substr(0, 60); }, false, 0, 0, 0},
    {"RandomBytes", [] { std::string b; for (int i = 0; i < 4000; ++i) b += char((i * 7919 + 13) % 251); return b; }, false, 0, 0, 0},
    {"EmptyFile", [] { return std::string(); }, false, 0, 0, 0},
    {"MissingFile", nullptr, false, 0, 0, 0},
};

class AudioSourceTable : public testing::TestWithParam<SourceCase> {};

TEST_P(AudioSourceTable, AnswersItsFormatAndLengthOrNone) {
  const SourceCase& c = GetParam();
  // Through the path resolver, in another letter case than on the disk.
  if (c.bytes) WriteTempFile("Sound/Clip.bin", c.bytes());
  // The backslash separator and the changed letter case must both be mapped by the resolver onto
  // the file written as Sound/Clip.bin; with MissingFile nothing is written for this case.
  const std::string path = TempDir() + "sound\\clip.BIN";
  auto source = plat::OpenAudioSource(path);
  if (!c.opens) {
    EXPECT_EQ(source, nullptr);
    return;
  }
  ASSERT_NE(source, nullptr);
  // The name is the path as asked for, not the spelling found on disk.
  EXPECT_EQ(source->Name(), path);
  EXPECT_EQ(source->Channels(), c.channels);
  EXPECT_EQ(source->SampleRate(), c.rate);
  EXPECT_EQ(source->Length(), c.frames);
  // Decoding reaches the end at exactly the declared length, with every
  // sample in range; rewinding decodes it all again.
  for (int pass = 0; pass < 2; ++pass) {
    // Sized for 1000 frames of this case's channel count, because Read counts frames, not samples.
    std::vector<float> chunk(size_t(1000) * size_t(c.channels));
    int64_t total = 0;
    long n;
    // The loop stops at the first non-positive return; the check after it requires that return to
    // be exactly 0, not a negative error.
    while ((n = source->Read(chunk.data(), 1000)) > 0) {
      for (long i = 0; i < n * c.channels; ++i) ASSERT_LE(std::fabs(chunk[size_t(i)]), 1.0f);
      total += n;
    }
    EXPECT_EQ(n, 0);
    EXPECT_EQ(total, c.frames);
    // Checked after both passes, so the second pass also proves that a rewound source yields the
    // same frame count.
    ASSERT_TRUE(source->Rewind());
  }
}

// Lets gtest print a parameter by its name instead of dumping the struct, whose std::function
// member has no readable form.
void PrintTo(const SourceCase& c, std::ostream* os) { *os << c.name; }

INSTANTIATE_TEST_SUITE_P(Files, AudioSourceTable, testing::ValuesIn(kSources),
                         [](const testing::TestParamInfo<SourceCase>& info) { return std::string(info.param.name); });

// ---- Output ----

TEST(AudioMixer, OutputAtTheDeviceRateIsTheSampleTimesTheVolume) {
  // Output comes only from PullAudio calls here, so each test decides exactly how many frames are
  // mixed.
  auto device = plat::OpenManualAudioDevice(44100);
  // The extremes show the scale is 1/32768: -32768 maps to exactly -1.0 before the volume is
  // applied.
  const std::vector<int16_t> mono = {0, 1000, -1000, 32767, -32768, 12345};
  auto sound = SoundOf(*device, Wav16(1, 44100, mono), false);
  sound->SetVolume(0.5f);
  sound->Play();
  // Eight frames for a six-sample sound, so frames 6 and 7 show the silence after it ends.
  const auto out = Pull(*device, 8);
  for (size_t k = 0; k < mono.size(); ++k) {
    SCOPED_TRACE(k);
    // Exact equality holds because dividing by 32768 and halving are power-of-two scalings; for
    // example 1000 gives 0.0152587890625 * 0.5 = 0.00762939453125. The mono sample appears on both
    // channels.
    EXPECT_EQ(out[2 * k], float(mono[k]) / 32768.0f * 0.5f);
    EXPECT_EQ(out[2 * k + 1], out[2 * k]);
  }
  // Left channel of frame 6, the first frame after the sound's last sample.
  EXPECT_EQ(out[12], 0.0f);  // after the end
  EXPECT_FALSE(sound->IsPlaying());

  // 8-bit stereo keeps its channels apart.
  const std::vector<uint8_t> stereo = {0, 255, 128, 64, 200, 1};
  auto eight = SoundOf(*device, Wav8(2, 44100, stereo), true);
  eight->SetVolume(0.25f);
  eight->Play();
  // Three stereo frames hold the six samples interleaved as in the file, so out8[k] is compared
  // directly; for example 0 gives -1.0 * 0.25 = -0.25.
  const auto out8 = Pull(*device, 3);
  for (size_t k = 0; k < stereo.size(); ++k)
    EXPECT_EQ(out8[k], (float(stereo[k]) - 128.0f) / 128.0f * 0.25f) << k;
}

struct ResampleCase {
  const char* name;
  int sourceRate, deviceRate, channels;
  bool streamed;
};

class AudioResampling : public testing::TestWithParam<ResampleCase> {};

TEST_P(AudioResampling, FollowsTheSourceWaveformAndCountsSourceFrames) {
  const ResampleCase& c = GetParam();
  auto device = plat::OpenManualAudioDevice(c.deviceRate);
  const double hz = 441.0;
  // One second of source at its own rate, so the half second pulled below never reaches the end;
  // the expected wave below assumes an amplitude of 0.5.
  auto sound = SoundOf(*device, Wav16(c.channels, c.sourceRate, Sine16(c.channels, c.sourceRate, hz, c.sourceRate)), c.streamed);
  sound->Play();
  const int frames = c.deviceRate / 2;  // half a second
  const auto out = Pull(*device, frames);
  double worst = 0;
  for (int k = 0; k < frames; ++k) {
    // The expected value is taken at device time, frame k at deviceRate, whatever rate the source
    // has.
    const double want = 0.5 * std::sin(2.0 * M_PI * hz * k / c.deviceRate);
    worst = std::max({worst, std::fabs(out[size_t(2 * k)] - want), std::fabs(out[size_t(2 * k + 1)] - want)});
  }
  EXPECT_LT(worst, 0.005);
  // The position counts source frames: for example, 48000 on 44100 pulls 22050 device frames,
  // which consume about 24000 source frames.
  EXPECT_NEAR(double(sound->GetPosition()), c.sourceRate / 2.0, 1.0);
}

void PrintTo(const ResampleCase& c, std::ostream* os) { *os << c.name; }

INSTANTIATE_TEST_SUITE_P(
    Rates, AudioResampling,
    testing::Values(ResampleCase{"Mono22050On44100", 22050, 44100, 1, false},
                    ResampleCase{"Stereo22050On44100Streamed", 22050, 44100, 2, true},
                    ResampleCase{"Mono48000On44100", 48000, 44100, 1, true},
                    ResampleCase{"Stereo11025On48000", 11025, 48000, 2, false},
                    ResampleCase{"Mono44100On48000", 44100, 48000, 1, false}),
    [](const testing::TestParamInfo<ResampleCase>& info) { return std::string(info.param.name); });

class AudioPositions : public testing::TestWithParam<bool> {};

TEST_P(AudioPositions, PlayStopResumeEndAndRestart) {
  auto device = plat::OpenManualAudioDevice(44100);
  std::vector<int16_t> ramp;
  // Every index gets a distinct value, from -15000 up to 14970 in steps of 30, so each output
  // sample identifies the source frame it came from.
  for (int i = 0; i < 1000; ++i) ramp.push_back(int16_t(i * 30 - 15000));
  auto sound = SoundOf(*device, Wav16(1, 44100, ramp), GetParam(), "ramp.wav");
  auto sample = [&](int i) { return float(ramp[size_t(i)]) / 32768.0f; };
  EXPECT_EQ(sound->GetPosition(), 0);
  EXPECT_FALSE(sound->IsPlaying());

  sound->Play();
  // At equal rates, 300 device frames advance the position by exactly 300.
  Pull(*device, 300);
  EXPECT_TRUE(sound->IsPlaying());
  EXPECT_EQ(sound->GetPosition(), 300);

  sound->Stop();
  auto out = Pull(*device, 200);
  EXPECT_FALSE(sound->IsPlaying());
  EXPECT_EQ(sound->GetPosition(), 300);
  // Right channel of frame 199, the last frame pulled after the Stop.
  EXPECT_EQ(out[399], 0.0f);

  sound->Play();  // resumes where it stopped
  out = Pull(*device, 1);
  EXPECT_EQ(out[0], sample(300));
  sound->Play();  // playing: nothing happens
  // Only the one pulled frame has been played; the second Play neither rewound the sound nor
  // skipped ahead.
  EXPECT_EQ(sound->GetPosition(), 301);

  // From position 301, 699 frames remain (301 through 999), so frame 698 carries sample 999 and
  // frame 699 is silence.
  out = Pull(*device, 800);  // runs past the end
  EXPECT_EQ(out[2 * 698], sample(999));
  EXPECT_EQ(out[2 * 699], 0.0f);
  EXPECT_FALSE(sound->IsPlaying());
  EXPECT_EQ(sound->GetPosition(), 1000);

  // Unlike the resume after Stop, a Play after the end restarts at frame 0.
  sound->Play();  // after a natural end: from the beginning
  out = Pull(*device, 2);
  EXPECT_EQ(out[0], sample(0));
  EXPECT_EQ(sound->GetPosition(), 2);
  const auto trace = plat::GetAudioTrace();
  ASSERT_EQ(trace.size(), 1u);
  ASSERT_EQ(trace[0].sounds.size(), 1u);
  // Two starts: the first Play and the restart after the end. The resume after Stop and the Play
  // while already playing are not counted.
  EXPECT_EQ(trace[0].sounds[0].starts, 2);
}

INSTANTIATE_TEST_SUITE_P(Kinds, AudioPositions, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Streamed" : "Buffered"; });

// ---- Repeat ----

struct LoopCase {
  const char* name;
  bool ogg, streamed;
  int rate;
  double tolerance;  // largest jump between neighbouring output samples
};

class AudioRepeat : public testing::TestWithParam<LoopCase> {};

TEST_P(AudioRepeat, LoopsWithoutAJumpAtTheSeam) {
  const LoopCase& c = GetParam();
  auto device = plat::OpenManualAudioDevice(44100);
  // One tenth of a second is ten whole 100 Hz periods, so the last sample leads smoothly into the
  // first; at 22050 Hz that is 2205 frames.
  const int length = c.rate / 10;  // ten whole periods of 100 Hz
  const std::string bytes = c.ogg ? OggVorbis(1, c.rate, Sine(1, c.rate, 100, length), 0.5f)
                                  : Wav16(1, c.rate, Sine16(1, c.rate, 100, length));
  auto sound = SoundOf(*device, bytes, c.streamed);
  // The decoded length must match exactly, even for Vorbis, or the seam would fall mid-period.
  ASSERT_EQ(sound->Length(), length);
  sound->SetRepeat(true);
  sound->Play();
  // A pass lasts 4410 device frames whatever the source rate, so 11025 frames are two full passes
  // plus half of a third.
  const int frames = 4410 * 5 / 2;  // two and a half passes
  const auto out = Pull(*device, frames);
  double worst = 0;
  // Only the left channel is compared, between each frame and the one before it; a gap or repeated
  // block at the seam would show up as a jump.
  for (int k = 1; k < frames; ++k) worst = std::max(worst, double(std::fabs(out[size_t(2 * k)] - out[size_t(2 * k - 2)])));
  EXPECT_LT(worst, c.tolerance);
  EXPECT_TRUE(sound->IsPlaying());
  const auto trace = plat::GetAudioTrace();
  // Two completed passes and still a single start; the position sits halfway through the third
  // pass.
  EXPECT_EQ(trace[0].sounds[0].loops, 2);
  EXPECT_EQ(trace[0].sounds[0].starts, 1);
  EXPECT_NEAR(double(sound->GetPosition()), length / 2.0, 1.0);

  // Repeat off: the pass that plays is the last.
  sound->SetRepeat(false);
  // 4410 frames is more than the half pass left, so the sound ends, and that final pass is not
  // counted as a loop.
  Pull(*device, 4410);
  EXPECT_FALSE(sound->IsPlaying());
  EXPECT_EQ(plat::GetAudioTrace()[0].sounds[0].loops, 2);
}

// A 100 Hz sine at amplitude 0.5 moves at most 0.0072 per 44.1 kHz frame.
void PrintTo(const LoopCase& c, std::ostream* os) { *os << c.name; }

// 0.0075 sits just above the sine's steepest step; the Ogg cases allow 0.02 for lossy coding.
INSTANTIATE_TEST_SUITE_P(
    Kinds, AudioRepeat,
    testing::Values(LoopCase{"BufferedWav", false, false, 44100, 0.0075},
                    LoopCase{"StreamedWav", false, true, 44100, 0.0075},
                    LoopCase{"StreamedWavResampled", false, true, 22050, 0.0075},
                    LoopCase{"StreamedOgg", true, true, 44100, 0.02},
                    LoopCase{"BufferedOggResampled", true, false, 22050, 0.02}),
    [](const testing::TestParamInfo<LoopCase>& info) { return std::string(info.param.name); });

TEST(AudioMixer, SoundsSumAndTheSumIsClamped) {
  auto device = plat::OpenManualAudioDevice(44100);
  // 8192/32768 gives 0.25 in mono; b is 200 stereo samples, so 100 frames of -0.5, and the sum is
  // -0.25 on both channels.
  auto a = SoundOf(*device, Wav16(1, 44100, std::vector<int16_t>(100, 8192)), false);
  auto b = SoundOf(*device, Wav16(2, 44100, std::vector<int16_t>(200, -16384)), true);
  a->Play();
  b->Play();
  auto out = Pull(*device, 10);
  EXPECT_EQ(out[0], 0.25f - 0.5f);
  // Right channel of frame 9.
  EXPECT_EQ(out[19], 0.25f - 0.5f);

  auto loud = SoundOf(*device, Wav16(1, 44100, std::vector<int16_t>(100, 24576)), false);
  auto low = SoundOf(*device, Wav16(1, 44100, std::vector<int16_t>(100, -24576)), false);
  b->Stop();
  loud->Play();
  out = Pull(*device, 1);
  // a, at 0.25, is still playing beside loud, at 0.75; b was stopped.
  EXPECT_EQ(out[0], 1.0f);  // 0.25 + 0.75
  a->Stop();
  loud->Stop();
  // Only low plays now: -0.75 at volume 2 is -1.5, which the mix clamps to -1.
  low->SetVolume(2.0f);
  low->Play();
  out = Pull(*device, 1);
  EXPECT_EQ(out[0], -1.0f);
}

// A zero-length repeating sound must end at once instead of looping forever without producing a
// frame.
TEST(AudioMixer, AnEmptySoundEndsAtOnceEvenWhenRepeating) {
  auto device = plat::OpenManualAudioDevice(44100);
  for (bool streamed : {false, true}) {
    SCOPED_TRACE(streamed);
    auto sound = SoundOf(*device, Wav16(1, 22050, {}), streamed);
    EXPECT_EQ(sound->Length(), 0);
    sound->SetRepeat(true);
    sound->Play();
    const auto out = Pull(*device, 100);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_FALSE(sound->IsPlaying());
    EXPECT_EQ(sound->GetPosition(), 0);
  }
}

TEST(AudioMixer, AReleasedSoundStopsAndLeavesTheTrace) {
  auto device = plat::OpenManualAudioDevice(44100);
  auto sound = SoundOf(*device, Wav16(1, 44100, std::vector<int16_t>(1000, 8192)), true);
  sound->SetRepeat(true);
  sound->Play();
  Pull(*device, 10);
  sound.reset();
  // The device entry stays in the trace, but the released sound is gone from it and from the mix
  // at once.
  EXPECT_TRUE(plat::GetAudioTrace()[0].sounds.empty());
  const auto out = Pull(*device, 10);
  EXPECT_EQ(out[0], 0.0f);
  // The device lives on while a sound holds it.
  auto other = SoundOf(*device, Wav16(1, 44100, {1}), false);
  std::weak_ptr<plat::AudioDevice> weak = device;
  device.reset();
  EXPECT_FALSE(weak.expired());
  other.reset();
  EXPECT_TRUE(weak.expired());
  // Once the last holder goes, the device is gone and the trace, which lists only open devices, is
  // empty.
  EXPECT_TRUE(plat::GetAudioTrace().empty());
}

TEST(AudioMixer, ADecodingErrorEndsTheSoundEvenWhenRepeating) {
  // Noise, so that the audio spans many pages; then damage one in the middle.
  std::string ogg = OggVorbis(1, 44100, Noise(1, 44100 * 2), 0.5f);
  // Flips the bits of 64 bytes at the middle of the stream, damaging a page well after the start.
  for (size_t i = ogg.size() / 2; i < ogg.size() / 2 + 64; ++i) ogg[i] = char(ogg[i] ^ 0x5A);
  auto device = plat::OpenManualAudioDevice(44100);
  auto streamed = SoundOf(*device, ogg, true);
  auto buffered = SoundOf(*device, ogg, false);
  // The buffered sound keeps only what decoded before the damage.
  EXPECT_LT(buffered->Length(), 44100 * 2);  // what came before the damage
  EXPECT_GT(buffered->Length(), 0);
  streamed->SetRepeat(true);
  streamed->Play();
  // Three seconds is more than one full pass, so a streamed sound that looped past the error would
  // still be playing.
  const auto out = Pull(*device, 44100 * 3);
  for (float s : out) ASSERT_TRUE(std::isfinite(s) && std::fabs(s) <= 1.0f);
  EXPECT_FALSE(streamed->IsPlaying());
  // An error is not a completed pass, so no loop is counted.
  EXPECT_EQ(plat::GetAudioTrace()[0].sounds[0].loops, 0);
}

// ---- Focus, trace and devices ----

TEST(AudioDevices, WithoutFocusAFocusFollowingDeviceIsSilentButAdvances) {
  FocusScope restore;
  // With "global=false" the device follows window focus; the empty option gives a device that
  // ignores it.
  auto follows = plat::OpenManualAudioDevice(44100, "global=false");
  auto global = plat::OpenManualAudioDevice(44100, "");
  const std::string wav = Wav16(1, 44100, std::vector<int16_t>(5000, 8192));
  auto a = SoundOf(*follows, wav, false);
  auto b = SoundOf(*global, wav, false);
  a->Play();
  b->Play();
  plat::SetAudioWindowFocus(false);
  EXPECT_TRUE(follows->IsMuted());
  EXPECT_FALSE(global->IsMuted());
  auto out = Pull(*follows, 100);
  EXPECT_EQ(out[0], 0.0f);
  EXPECT_EQ(out[199], 0.0f);
  // The muted device still consumes frames, so its sounds stay in time.
  EXPECT_EQ(a->GetPosition(), 100);
  EXPECT_EQ(Pull(*global, 100)[0], 0.25f);
  auto trace = plat::GetAudioTrace();
  // Devices appear in the trace in the order they were opened.
  ASSERT_EQ(trace.size(), 2u);
  EXPECT_TRUE(trace[0].muted);
  EXPECT_FALSE(trace[1].muted);

  plat::SetAudioWindowFocus(true);
  EXPECT_FALSE(follows->IsMuted());
  out = Pull(*follows, 1);
  // Output comes back with the first pull after focus returns.
  EXPECT_EQ(out[0], 0.25f);
}

TEST(AudioDevices, TheTraceListsDevicesAndSoundsExactly) {
  auto device = plat::OpenManualAudioDevice(22050, "global=false");
  auto music = SoundOf(*device, Wav16(1, 22050, std::vector<int16_t>(3000, 100)), true, "data\\Music\\Tune.wav");
  auto click = SoundOf(*device, Wav8(1, 22050, std::vector<uint8_t>(10, 128)), false, "data/Sound/click.wav");
  // The formatted trace prints a short decimal, while GetVolume and the trace entry keep the float
  // exactly as set.
  const float volume = 0.1f * 3.0f;  // not a short decimal
  music->SetVolume(volume);
  EXPECT_EQ(music->GetVolume(), volume);
  music->SetRepeat(true);
  music->Play();
  click->SetVolume(0.1f);
  // At equal rates the music advances to position 100; the click was never played, so its position
  // and starts stay 0 even though its volume was set.
  Pull(*device, 100);
  EXPECT_EQ(plat::FormatAudioTrace(),
            "device driver=manual muted=0\n"
            "  sound \"data\\Music\\Tune.wav\" streamed playing=1 volume=0.3 repeat=1 position=100 starts=1 loops=0\n"
            "  sound \"data/Sound/click.wav\" buffered playing=0 volume=0.1 repeat=0 position=0 starts=0 loops=0\n");
  const auto trace = plat::GetAudioTrace();
  EXPECT_EQ(trace[0].sounds[0].volume, volume);
}

TEST(AudioDevices, NoDeviceUnderADriverThatDoesNotExist) {
  EnvScope driver("SDL_AUDIODRIVER", "no_such_driver");
  EXPECT_EQ(plat::OpenAudioDevice("global=false"), nullptr);
  EXPECT_EQ(plat::OpenAudioDevice(""), nullptr);
  EXPECT_TRUE(plat::GetAudioTrace().empty());
  // A manual device with rate 0 is refused as well.
  EXPECT_EQ(plat::OpenManualAudioDevice(0), nullptr);
}

TEST(AudioDevices, TheAlsaLibrarysOwnDiagnosticsStayOffTheTerminal) {
  // ALSA asked for a card that does not exist prints "ALSA lib ..." lines.
  EnvScope driver("SDL_AUDIODRIVER", "alsa");
  EnvScope device("AUDIODEV", "hw:99");
  // Drains anything kept by earlier tests, so the later call returns only what this open produced.
  plat::TakeKeptDiagnostics();
  testing::internal::CaptureStderr();
  EXPECT_EQ(plat::OpenAudioDevice(""), nullptr);
  const std::string err = testing::internal::GetCapturedStderr();
  const std::string kept = plat::TakeKeptDiagnostics();
  // Skipped when this SDL printed nothing and kept nothing, since there is then no output to
  // check.
  if (kept.empty() && err.empty()) GTEST_SKIP() << "this SDL has no ALSA output to ask";
  EXPECT_EQ(err.find("ALSA lib"), std::string::npos) << err;
  // rfind with position 0 tests whether the text starts with this prefix.
  EXPECT_EQ(kept.rfind("Library diagnostics kept off the terminal: ", 0), 0u) << kept;
  EXPECT_NE(kept.find(", the first: ALSA lib "), std::string::npos) << kept;
  EXPECT_EQ(kept.find('\n'), std::string::npos) << "one line";
}

// The real audio thread of SDL's dummy driver. Its mixing cannot be pulled
// from here, so the test waits for what the thread has done rather than
// for a time: each wait polls until the thread has mixed again, with a
// generous limit for a loaded machine.

// Polls until `done` answers true; false when the limit passed first.
bool WaitUntil(const std::function<bool()>& done) {
  // Ten seconds polled every millisecond, so a loaded machine delays the test but does not fail
  // it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// How far the named sound of the first device has played: its completed
// passes and its position.
std::pair<int, int64_t> Progress(const std::string& name) {
  const auto trace = plat::GetAudioTrace();
  for (const auto& s : trace.at(0).sounds)
    if (s.file == name) return {s.loops, s.position};
  ADD_FAILURE() << "no sound " << name;
  return {-1, -1};
}

// Waits until the thread has mixed again: the named sound, which keeps
// playing, has moved on. A mix runs under the layer's lock, so the mix that
// moved it began after every call made before this one.
bool WaitForAMix(const std::string& playing) {
  const auto before = Progress(playing);
  return WaitUntil([&] { return Progress(playing) != before; });
}

TEST(AudioDevices, TheSdlThreadMixesAndPositionsAdvance) {
  EnvScope driver("SDL_AUDIODRIVER", "dummy");
  // The start-up probe opens and releases a device while another is open.
  auto device = plat::OpenAudioDevice("global=false");
  ASSERT_NE(device, nullptr);
  auto probe = plat::OpenAudioDevice("");
  ASSERT_NE(probe, nullptr);
  // The SDL device is not manual: PullAudio refuses it because the audio thread does the mixing.
  EXPECT_FALSE(device->IsManual());
  EXPECT_EQ(device->Driver(), "dummy");
  EXPECT_GT(device->Rate(), 0);
  // Room for two stereo frames.
  float buffer[4];
  EXPECT_FALSE(device->PullAudio(buffer, 2));
  // The probe is released while the first device stays open and keeps mixing.
  probe.reset();

  const std::string wav = Wav16(2, 22050, Sine16(2, 22050, 300, 2000));
  auto music = SoundOf(*device, OggVorbis(1, 44100, Sine(1, 44100, 200, 8000)), true, "music");
  music->SetRepeat(true);
  music->Play();
  // Sounds come and go while the thread mixes: each one is mixed at least
  // once before it goes.
  for (int i = 0; i < 40; ++i) {
    // Alternates streamed and buffered; each effect is released at the end of its iteration, only
    // after a mix has run.
    auto effect = SoundOf(*device, wav, i % 2 == 0, "effect");
    effect->Play();
    ASSERT_TRUE(WaitForAMix("music")) << "the thread stopped mixing at effect " << i;
  }
  // The wait's result is not checked here; the expectation that follows reports a timeout. Index 0
  // is music, the only sound left once the effects are gone.
  WaitUntil([] { return plat::GetAudioTrace().at(0).sounds.at(0).loops >= 1; });
  EXPECT_GE(plat::GetAudioTrace()[0].sounds[0].loops, 1);
  EXPECT_TRUE(music->IsPlaying());
  // A stopped sound stays where it stopped while the thread mixes on; a
  // second sound that keeps playing shows that the thread did mix, twice.
  auto witness = SoundOf(*device, wav, false, "witness");
  witness->SetRepeat(true);
  witness->Play();
  music->Stop();
  // Two waits guarantee at least one whole mix began after this read, so a stopped sound that
  // still advanced would be caught.
  const int64_t stopped = music->GetPosition();
  ASSERT_TRUE(WaitForAMix("witness"));
  ASSERT_TRUE(WaitForAMix("witness"));
  EXPECT_EQ(music->GetPosition(), stopped);
}

}  // namespace

// ---- Shipped content ----

using testsupport::SourceDir;

namespace {

TEST(ShippedAudio, MusicPiecesLastTenToTwentySecondsAndLoopWithoutAJump) {
  for (const char* name :
       {"introStory", "introAnimation", "music_1", "music_2", "music_3", "music_4", "kitchen"}) {
    SCOPED_TRACE(name);
    auto source = plat::OpenAudioSource(SourceDir() + "data/Music/" + name + ".ogg");
    ASSERT_NE(source, nullptr);
    // Length is in frames, so dividing by the rate gives seconds.
    const double seconds = double(source->Length()) / source->SampleRate();
    EXPECT_GE(seconds, 10.0);
    EXPECT_LE(seconds, 20.0);
    std::vector<float> all(size_t(source->Length()) * size_t(source->Channels()));
    // A single Read must deliver the whole piece.
    ASSERT_EQ(source->Read(all.data(), long(source->Length())), long(source->Length()));
    // The last frame runs into the first when the piece repeats.
    EXPECT_LT(std::fabs(all.back() - all.front()), 0.01f);
  }
}

TEST(ShippedAudio, EverySoundEffectOpens) {
  for (const char* file : {"OnButtonPress.ogg", "MouseOver.wav", "OnWindow.ogg", "L99S12.ogg", "L99S13.ogg",
                           "OnTitleLetterAppear.ogg", "AmbientWind.ogg"}) {
    SCOPED_TRACE(file);
    auto source = plat::OpenAudioSource(SourceDir() + "data/Sound/" + file);
    ASSERT_NE(source, nullptr);
    // Each effect must open and hold at least one frame.
    EXPECT_GT(source->Length(), 0);
  }
}

}  // namespace
