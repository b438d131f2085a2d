// Mixing cost of the audio layer on a manual output at 44.1 kHz stereo.
//   (a) 32 buffered sounds, mono and stereo at 22.05 and 44.1 kHz, looping;
//   (b) two streamed Ogg Vorbis music tracks cross-fading through the audio
//       manager (the shipped pieces), plus 16 buffered effects looping.
// Usage: bench_audio_mix [a|b] [seconds]   (default: both, 60 seconds)
// Prints one line per workload: sounds, seconds of audio, CPU seconds and
// the real-time factor (audio seconds per CPU second).
#include <time.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "framework/AudioManager.h"
#include "platform/Audio.h"

namespace {

constexpr int kRate = 44100;
constexpr int kBlock = 1024;  // frames per pull, as SDL's thread asks

double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void Put(std::string& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out += char((v >> (8 * i)) & 0xFF);
}

// A 16-bit WAV of a decaying tone.
std::string ToneWav(int channels, int rate, double hz, double seconds) {
  const int frames = int(rate * seconds);
  std::string pcm;
  for (int f = 0; f < frames; ++f) {
    const double env = std::exp(-3.0 * f / frames);
    const int16_t s = int16_t(12000.0 * env * std::sin(2.0 * M_PI * hz * f / rate));
    for (int c = 0; c < channels; ++c) Put(pcm, uint16_t(s), 2);
  }
  std::string out = "RIFF";
  Put(out, uint32_t(36 + pcm.size()), 4);
  out += "WAVEfmt ";
  Put(out, 16, 4);
  Put(out, 1, 2);
  Put(out, uint32_t(channels), 2);
  Put(out, uint32_t(rate), 4);
  Put(out, uint32_t(rate * channels * 2), 4);
  Put(out, uint32_t(channels * 2), 2);
  Put(out, 16, 2);
  out += "data";
  Put(out, uint32_t(pcm.size()), 4);
  return out + pcm;
}

// The sounds are counted from the trace: all of them, and those playing at
// the end (a music track that has faded out is stopped).
void Report(const char* name, double seconds, double cpu) {
  int sounds = 0, playing = 0;
  for (const auto& device : plat::GetAudioTrace()) {
    sounds += int(device.sounds.size());
    for (const auto& sound : device.sounds) playing += sound.playing ? 1 : 0;
  }
  std::printf("bench_audio_mix %s: %d sounds (%d playing at the end), %.1f s of audio, %.3f CPU s, %.0fx real time\n",
              name, sounds, playing, seconds, cpu, cpu > 0 ? seconds / cpu : 0.0);
}

void Buffered(double seconds) {
  auto device = plat::OpenManualAudioDevice(kRate);
  std::vector<plat::AudioSoundPtr> sounds;
  for (int i = 0; i < 32; ++i) {
    const int channels = 1 + i % 2;
    const int rate = (i / 2) % 2 ? 22050 : 44100;
    const std::string wav = ToneWav(channels, rate, 220.0 + 37.0 * i, 0.5 + 0.1 * (i % 7));
    auto sound = device->OpenSound(plat::OpenAudioSourceFromMemory(wav, "tone"), false);
    sound->SetVolume(0.05f);
    sound->SetRepeat(true);
    sound->Play();
    sounds.push_back(sound);
  }
  std::vector<float> out(size_t(kBlock) * 2);
  const long total = long(seconds * kRate);
  const double start = CpuSeconds();
  for (long done = 0; done < total; done += kBlock) device->PullAudio(out.data(), kBlock);
  Report("(a)", seconds, CpuSeconds() - start);
}

void MusicAndEffects(double seconds, const std::string& data) {
  auto device = plat::OpenManualAudioDevice(kRate);
  AudioManager audio;
  audio.SetDevice(device);
  if (!audio.AddMusic("music1", data + "Music/music_1.ogg", 0.999f) ||
      !audio.AddMusic("music2", data + "Music/music_2.ogg", 0.999f)) {
    std::fprintf(stderr, "bench_audio_mix: the shipped music is missing under %s\n", data.c_str());
    std::exit(1);
  }
  // The manager loads files: the effects are written to a folder of the run.
  char folder[] = "/tmp/bench_audio_mix-XXXXXX";
  if (!mkdtemp(folder)) {
    std::perror("mkdtemp");
    std::exit(1);
  }
  for (int i = 0; i < 16; ++i) {
    const std::string name = "effect" + std::to_string(i);
    const std::string wav = ToneWav(1 + i % 2, i % 3 ? 22050 : 44100, 300.0 + 51.0 * i, 0.3 + 0.05 * i);
    const std::string file = std::string(folder) + "/" + name + ".wav";
    if (FILE* f = std::fopen(file.c_str(), "wb")) {
      std::fwrite(wav.data(), 1, wav.size(), f);
      std::fclose(f);
    }
    audio.AddSound(name, file, 0.1f);
    std::remove(file.c_str());
    audio.PlaySound(name, true);
  }
  rmdir(folder);
  audio.PlayMusic("music1", true);
  std::vector<float> out(size_t(kBlock) * 2);
  const long total = long(seconds * kRate);
  const float dt = float(kBlock) / kRate;
  int piece = 1;
  long nextSwitch = 5 * kRate;
  const double start = CpuSeconds();
  for (long done = 0; done < total; done += kBlock) {
    device->PullAudio(out.data(), kBlock);
    audio.Update(dt);
    if (done >= nextSwitch) {  // a cross-fade every five seconds
      piece = 3 - piece;
      audio.PlayMusic(piece == 1 ? "music1" : "music2", true);
      nextSwitch += 5 * kRate;
    }
  }
  Report("(b)", seconds, CpuSeconds() - start);
}

}  // namespace

int main(int argc, char** argv) {
  const char* which = argc > 1 ? argv[1] : "ab";
  const double seconds = argc > 2 ? std::atof(argv[2]) : 60.0;
  if (seconds <= 0) {
    std::fprintf(stderr, "usage: bench_audio_mix [a|b|ab] [seconds]\n");
    return 2;
  }
  if (std::strchr(which, 'a')) Buffered(seconds);
  if (std::strchr(which, 'b')) MusicAndEffects(seconds, KES_SOURCE_DIR "data/");
  return 0;
}
