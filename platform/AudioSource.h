// Sample sources: decoded audio read from a file or from bytes in memory.
// The format is found from the content, never from the file name: "OggS"
// is Ogg Vorbis (through libvorbisfile), "RIFF"..."WAVE" is PCM WAV (8-bit
// unsigned or 16-bit signed). Sources have one or two channels at any rate.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace plat {

class AudioSource {
 public:
  virtual ~AudioSource() = default;
  AudioSource(const AudioSource&) = delete;
  AudioSource& operator=(const AudioSource&) = delete;

  // The name the source was opened with (the path as given).
  const std::string& Name() const { return m_name; }
  int Channels() const { return m_channels; }    // 1 or 2
  int SampleRate() const { return m_rate; }      // frames per second, > 0
  int64_t Length() const { return m_length; }    // frames, as the file declares

  // Decodes up to `frames` frames into `out` (interleaved floats in
  // [-1, 1], Channels() per frame). Answers the frames written, 0 at the
  // end, or -1 when the data cannot be decoded (which ends the source).
  virtual long Read(float* out, long frames) = 0;
  // Goes back to the first frame; false when that is impossible.
  virtual bool Rewind() = 0;

 protected:
  AudioSource(std::string name, int channels, int rate, int64_t length)
      : m_name(std::move(name)), m_channels(channels), m_rate(rate), m_length(length) {}
  // For sources that learn their format only after opening their decoder.
  void SetFormat(int channels, int rate, int64_t length) {
    m_channels = channels;
    m_rate = rate;
    m_length = length;
  }

 private:
  std::string m_name;
  int m_channels;
  int m_rate;
  int64_t m_length;
};

// Opens a file through the path resolver. Null when the file is missing
// or is not a playable Ogg Vorbis or PCM WAV.
std::unique_ptr<AudioSource> OpenAudioSource(const std::string& path);

// The same over bytes already in memory; `name` is what Name() reports.
std::unique_ptr<AudioSource> OpenAudioSourceFromMemory(std::string bytes, const std::string& name);

}  // namespace plat
