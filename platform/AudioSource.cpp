/*
 * Turns encoded audio bytes into float samples. OpenAudioSourceFromMemory picks the decoder from
 * the leading bytes: a RIFF chunk walk that builds a WavSource over the raw PCM, or a VorbisSource
 * that hands the bytes to libvorbisfile through in-memory callbacks. Either source owns the whole
 * file's bytes and a read position, so Read advances that position and Rewind resets it. Channel
 * count and rate are checked once at open, so Read relies on Channels() and SampleRate() from then
 * on.
 */
#include "platform/AudioSource.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>

#include "platform/Files.h"

namespace plat {
namespace {

// Highest sample rate a source may declare. Real files stay far below it;
// a larger figure is a damaged header.
constexpr uint32_t kMaxRate = 1000000;

// Little-endian read. The caller must make sure that at+3 is inside the string.
uint32_t Le32(const std::string& b, size_t at) {
  return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 |
         uint32_t(uint8_t(b[at + 2])) << 16 | uint32_t(uint8_t(b[at + 3])) << 24;
}
// Each byte is cast to uint8_t before shifting, so a negative char cannot sign-extend; bytes 0x34,
// 0x12 give 0x1234.
uint16_t Le16(const std::string& b, size_t at) {
  return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8);
}

// ---- PCM WAV ----

class WavSource : public AudioSource {
 public:
  WavSource(std::string name, std::string bytes, size_t dataOffset, int channels, int rate,
            int bits, int64_t frames)
      : AudioSource(std::move(name), channels, rate, frames),
        m_bytes(std::move(bytes)),
        m_offset(dataOffset),
        m_bits(bits) {}

  // Clamps the request to the frames that are left, and a negative request to 0. With Length 1000,
  // m_next 990 and frames 64, n is 10, which is 20 samples in stereo. At the end this answers 0,
  // never -1.
  long Read(float* out, long frames) override {
    const int64_t left = Length() - m_next;
    const long n = long(std::min<int64_t>(std::max(frames, 0L), left));
    const int samples = int(n) * Channels();
    const size_t frameBytes = size_t(Channels()) * size_t(m_bits / 8);
    const size_t at = m_offset + size_t(m_next) * frameBytes;
    // 8-bit data is unsigned: 0 maps to -1.0 and 255 to about 0.992. 16-bit data is divided by
    // 32768, so -32768 maps to exactly -1.0.
    if (m_bits == 8) {
      const uint8_t* p = reinterpret_cast<const uint8_t*>(m_bytes.data()) + at;
      for (int i = 0; i < samples; ++i) out[i] = (float(p[i]) - 128.0f) / 128.0f;
    } else {
      for (int i = 0; i < samples; ++i)
        out[i] = float(int16_t(Le16(m_bytes, at + size_t(i) * 2))) / 32768.0f;
    }
    m_next += n;
    return n;
  }

  // The bytes stay in memory, so going back cannot fail.
  bool Rewind() override {
    m_next = 0;
    return true;
  }

 private:
  std::string m_bytes;
  size_t m_offset;
  int m_bits;
  int64_t m_next = 0;
};

// Walks the RIFF chunks. Every chunk size is checked against the bytes
// there are; a data chunk that claims more than the file holds keeps the
// whole frames that are present.
std::unique_ptr<AudioSource> OpenWav(std::string bytes, const std::string& name) {
  const size_t size = bytes.size();
  bool haveFormat = false, haveData = false;
  uint16_t tag = 0, channels = 0, bits = 0;
  uint32_t rate = 0;
  size_t dataOffset = 0;
  uint64_t dataSize = 0;
  // Skips the 12-byte RIFF header ("RIFF", its size, "WAVE") to reach the first chunk.
  size_t pos = 12;
  // Each pass needs a full 8-byte chunk header.
  while (pos + 8 <= size) {
    const uint32_t chunkSize = Le32(bytes, pos + 4);
    const size_t body = pos + 8;
    const uint64_t available = size - body;
    if (std::memcmp(bytes.data() + pos, "fmt ", 4) == 0) {
      // The fields read below reach offset 15 of the body, so a shorter or truncated fmt chunk
      // rejects the file. A later fmt chunk overwrites an earlier one.
      if (chunkSize < 16 || chunkSize > available) return nullptr;
      tag = Le16(bytes, body);
      channels = Le16(bytes, body + 2);
      rate = Le32(bytes, body + 4);
      bits = Le16(bytes, body + 14);
      haveFormat = true;
    } else if (std::memcmp(bytes.data() + pos, "data", 4) == 0 && !haveData) {
      dataOffset = body;
      // Only the first data chunk counts. Its size is clipped to the bytes actually present.
      dataSize = std::min<uint64_t>(chunkSize, available);
      haveData = true;
    }
    // Stops as soon as both chunks are known, in either order.
    if (haveFormat && haveData) break;
    // Chunks are padded to an even length: size 3 at body 20 gives next 24. The sum is done in 64
    // bits so a huge size cannot wrap.
    const uint64_t next = uint64_t(body) + chunkSize + (chunkSize & 1);
    if (next > size) break;
    pos = size_t(next);
  }
  if (!haveFormat || !haveData) return nullptr;
  if (tag != 1 || channels < 1 || channels > 2 || rate == 0 || rate > kMaxRate) return nullptr;
  if (bits != 8 && bits != 16) return nullptr;
  // Only whole frames are kept: 1001 bytes of 16-bit stereo give 250 frames, and the odd byte is
  // ignored.
  const int64_t frames = int64_t(dataSize / (uint64_t(channels) * (bits / 8)));
  return std::make_unique<WavSource>(name, std::move(bytes), dataOffset, channels, int(rate), bits,
                                     frames);
}

// ---- Ogg Vorbis ----

// Decoded samples limited to [-1, 1]; damaged data that decodes to a value
// that is not a number gives silence.
float InRange(float v) {
  // A NaN fails every comparison, so it falls through to 0.0.
  if (v >= -1.0f && v <= 1.0f) return v;
  return v > 1.0f ? 1.0f : v < -1.0f ? -1.0f : 0.0f;
}

// libvorbisfile reads the bytes in memory through these callbacks.
struct MemoryReader {
  const std::string* bytes;
  size_t pos = 0;

  // Behaves like fread and copies only whole items. With size 4, 10 bytes left and count 5, it
  // copies 8 bytes and answers 2. The size check avoids dividing by zero.
  static size_t Read(void* ptr, size_t size, size_t count, void* self) {
    auto* r = static_cast<MemoryReader*>(self);
    if (size == 0) return 0;
    const size_t left = r->bytes->size() - r->pos;
    const size_t items = std::min(count, left / size);
    std::memcpy(ptr, r->bytes->data() + r->pos, items * size);
    r->pos += items * size;
    return items;
  }
  // Behaves like fseek: answers 0 on success and -1 for an unknown whence or a target outside the
  // bytes. Exactly the end is allowed.
  static int Seek(void* self, ogg_int64_t offset, int whence) {
    auto* r = static_cast<MemoryReader*>(self);
    ogg_int64_t base = 0;
    if (whence == SEEK_CUR) base = ogg_int64_t(r->pos);
    else if (whence == SEEK_END) base = ogg_int64_t(r->bytes->size());
    else if (whence != SEEK_SET) return -1;
    const ogg_int64_t to = base + offset;
    if (to < 0 || to > ogg_int64_t(r->bytes->size())) return -1;
    r->pos = size_t(to);
    return 0;
  }
  static long Tell(void* self) { return long(static_cast<MemoryReader*>(self)->pos); }
};

class VorbisSource : public AudioSource {
 public:
  // Use Open(): the decoder keeps pointers into the object, which
  // therefore stays where it was made.
  VorbisSource(std::string name, std::string bytes)
      : AudioSource(std::move(name), 0, 0, 0), m_bytes(std::move(bytes)) {
    // The reader points into this object's own string. This is why Open allocates the source on
    // the heap and never moves it.
    m_reader.bytes = &m_bytes;
  }
  ~VorbisSource() override {
    // Only a decoder that ov_open_callbacks actually opened is cleared.
    if (m_open) ov_clear(&m_file);
  }

  static std::unique_ptr<AudioSource> Open(std::string bytes, const std::string& name) {
    std::unique_ptr<VorbisSource> s(new VorbisSource(name, std::move(bytes)));
    // No close callback is given, because the bytes belong to this object.
    const ov_callbacks io = {&MemoryReader::Read, &MemoryReader::Seek, nullptr, &MemoryReader::Tell};
    if (ov_open_callbacks(&s->m_reader, &s->m_file, nullptr, 0, io) < 0) return nullptr;
    s->m_open = true;
    const vorbis_info* info = ov_info(&s->m_file, -1);
    if (!info || info->channels < 1 || info->channels > 2 || info->rate <= 0 ||
        info->rate > long(kMaxRate))
      return nullptr;
    // A negative total becomes length 0.
    const ogg_int64_t total = ov_pcm_total(&s->m_file, -1);
    s->SetFormat(info->channels, int(info->rate), total < 0 ? 0 : total);
    return s;
  }

  long Read(float* out, long frames) override {
    if (m_failed) return -1;
    long done = 0;
    while (done < frames) {
      float** pcm = nullptr;
      int link = 0;
      // Decodes at most 4096 frames per call into per-channel arrays, which are interleaved below.
      // The loop continues until the request is filled or the stream ends.
      const long got = ov_read_float(&m_file, &pcm, int(std::min(frames - done, 4096L)), &link);
      if (got == 0) break;
      const vorbis_info* info = got > 0 ? ov_info(&m_file, link) : nullptr;
      // A decoding error, or a chained stream whose later part changes the
      // format, ends the source.
      if (got < 0 || !info || info->channels != Channels() || info->rate != SampleRate()) {
        m_failed = true;
        // Frames decoded before the error are still returned; the next call then answers -1
        // through m_failed.
        return done > 0 ? done : -1;
      }
      const int ch = Channels();
      float* dst = out + done * ch;
      for (long f = 0; f < got; ++f)
        for (int c = 0; c < ch; ++c) dst[f * ch + c] = InRange(pcm[c][f]);
      done += got;
    }
    return done;
  }

  bool Rewind() override {
    if (ov_pcm_seek(&m_file, 0) != 0) return false;
    // A successful seek clears the failure, so a source that stopped on bad data can play again
    // from its start.
    m_failed = false;
    return true;
  }

 private:
  std::string m_bytes;
  MemoryReader m_reader;
  OggVorbis_File m_file{};
  bool m_open = false;
  bool m_failed = false;
};

}  // namespace

std::unique_ptr<AudioSource> OpenAudioSourceFromMemory(std::string bytes, const std::string& name) {
  // Ogg is tried first. WAV needs at least 12 bytes, with "WAVE" at offset 8. Anything else gives
  // null.
  if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0)
    return VorbisSource::Open(std::move(bytes), name);
  if (bytes.size() >= 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0 &&
      std::memcmp(bytes.data() + 8, "WAVE", 4) == 0)
    return OpenWav(std::move(bytes), name);
  return nullptr;
}

std::unique_ptr<AudioSource> OpenAudioSource(const std::string& path) {
  std::string bytes;
  // A read failure gives null. The path as given becomes the source's name.
  if (!ReadWholeFile(path, bytes)) return nullptr;
  return OpenAudioSourceFromMemory(std::move(bytes), path);
}

}  // namespace plat
