// Opens a sample source from arbitrary bytes and decodes it to its end,
// twice (rewinding between); then plays it streamed and repeating through a
// manual device's mixer. No read goes out of bounds, every sample stays in
// [-1, 1], a pass yields the declared number of frames for WAV, and the
// mixer's output is finite and clamped.
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/Audio.h"

namespace {

// Decodes up to `cap` frames; answers the frames read.
long DecodeAll(plat::AudioSource& source, long cap) {
  std::vector<float> chunk(size_t(777) * size_t(source.Channels()));
  long total = 0;
  while (total < cap) {
    const long n = source.Read(chunk.data(), 777);
    if (n <= 0) break;
    if (n > 777) std::abort();
    for (long i = 0; i < n * source.Channels(); ++i)
      if (!(std::fabs(chunk[size_t(i)]) <= 1.0f)) std::abort();
    total += n;
  }
  return total;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  auto source = plat::OpenAudioSourceFromMemory(bytes, "fuzz");
  if (!source) return 0;
  if (source->Channels() < 1 || source->Channels() > 2 || source->SampleRate() <= 0) std::abort();
  const long cap = 2000000;
  const long first = DecodeAll(*source, cap);
  const bool wav = bytes.compare(0, 4, "RIFF") == 0;
  if (wav && first != source->Length()) std::abort();
  if (source->Rewind()) {
    const long second = DecodeAll(*source, cap);
    if (wav && second != first) std::abort();
  }
  if (!source->Rewind()) return 0;

  static plat::AudioDevicePtr device = plat::OpenManualAudioDevice(44100);
  auto sound = device->OpenSound(std::move(source), true);
  sound->SetRepeat(true);
  sound->Play();
  std::vector<float> out(size_t(2048) * 2);
  for (int pass = 0; pass < 3; ++pass) {
    device->PullAudio(out.data(), 2048);
    for (float s : out)
      if (!(std::fabs(s) <= 1.0f)) std::abort();
  }
  return 0;
}
