// Audio files made by the tests themselves: PCM WAV written byte by byte,
// Ogg Vorbis encoded with libvorbisenc, and an Ogg stream that carries no
// Vorbis at all.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

// A RIFF/WAVE file with one "fmt " chunk (16 bytes) and one "data" chunk
// holding `pcm` as given. The fields are written as passed, so damaged
// headers can be made too.
std::string WavFile(int formatTag, int channels, int rate, int bits, const std::string& pcm);
// 16-bit signed samples, interleaved.
std::string Wav16(int channels, int rate, const std::vector<int16_t>& samples);
// 8-bit unsigned samples, interleaved.
std::string Wav8(int channels, int rate, const std::vector<uint8_t>& samples);

// Ogg Vorbis of interleaved float samples in [-1, 1].
std::string OggVorbis(int channels, int rate, const std::vector<float>& samples,
                      float quality = 0.3f);
// One Ogg page whose only packet is not a Vorbis header.
std::string OggWithoutVorbis();

// `frames` frames of a sine of `hz` at `rate` and `amplitude`, the same on
// every channel, interleaved.
std::vector<float> Sine(int channels, int rate, double hz, int frames, float amplitude = 0.5f);
// Deterministic white noise in [-amplitude, amplitude], interleaved.
std::vector<float> Noise(int channels, int frames, float amplitude = 0.5f);
// The same as 16-bit samples.
std::vector<int16_t> Sine16(int channels, int rate, double hz, int frames, float amplitude = 0.5f);

}  // namespace testsupport
