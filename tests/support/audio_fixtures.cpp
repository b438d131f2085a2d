/*
 * Builds audio test inputs in memory. WAV files are written field by field in little-endian order,
 * around PCM bytes made from samples. Ogg Vorbis files come from feeding float samples through the
 * encoder and copying each Ogg page out as it completes. Sine and Noise produce interleaved float
 * samples for OggVorbis, and Sine16 produces 16-bit samples for Wav16.
 */
#include "support/audio_fixtures.h"

#include <ogg/ogg.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace testsupport {
namespace {

// Lowest byte first: 16 becomes the bytes 10 00 00 00.
void Put32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out += char((v >> (8 * i)) & 0xFF);
}
void Put16(std::string& out, uint16_t v) {
  out += char(v & 0xFF);
  out += char(v >> 8);
}
void AppendPage(std::string& out, const ogg_page& page) {
  out.append(reinterpret_cast<const char*>(page.header), size_t(page.header_len));
  out.append(reinterpret_cast<const char*>(page.body), size_t(page.body_len));
}

}  // namespace

std::string WavFile(int formatTag, int channels, int rate, int bits, const std::string& pcm) {
  std::string out = "RIFF";
  // This size counts everything after the field itself: "WAVE" (4), the fmt chunk header and body
  // (8 + 16) and the data chunk header (8), so 36 plus the samples.
  Put32(out, uint32_t(36 + pcm.size()));
  out += "WAVEfmt ";
  Put32(out, 16);
  Put16(out, uint16_t(formatTag));
  Put16(out, uint16_t(channels));
  Put32(out, uint32_t(rate));
  // Byte rate, then block align: 44100 Hz stereo 16-bit gives 176400 bytes per second and 4 bytes
  // per frame.
  Put32(out, uint32_t(rate * channels * bits / 8));
  Put16(out, uint16_t(channels * bits / 8));
  Put16(out, uint16_t(bits));
  out += "data";
  Put32(out, uint32_t(pcm.size()));
  out += pcm;
  return out;
}

std::string Wav16(int channels, int rate, const std::vector<int16_t>& samples) {
  std::string pcm;
  for (int16_t s : samples) Put16(pcm, uint16_t(s));
  return WavFile(1, channels, rate, 16, pcm);
}

std::string Wav8(int channels, int rate, const std::vector<uint8_t>& samples) {
  return WavFile(1, channels, rate, 8, std::string(samples.begin(), samples.end()));
}

std::string OggVorbis(int channels, int rate, const std::vector<float>& samples, float quality) {
  vorbis_info vi;
  vorbis_info_init(&vi);
  // An unsupported channel count, rate or quality gives an empty string; only vi has been set up
  // so far, so only it is cleared.
  if (vorbis_encode_init_vbr(&vi, channels, rate, quality) != 0) {
    vorbis_info_clear(&vi);
    return "";
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_dsp_state vd;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block vb;
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, 1234);

  std::string out;
  ogg_packet header, comments, code;
  // Flushing forces the three header packets onto pages of their own, ahead of any audio page.
  vorbis_analysis_headerout(&vd, &vc, &header, &comments, &code);
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &comments);
  ogg_stream_packetin(&os, &code);
  ogg_page page;
  while (ogg_stream_flush(&os, &page)) AppendPage(out, page);

  // Samples left over after the last whole frame are dropped: 5 samples in stereo make 2 frames.
  const long frames = long(samples.size()) / channels;
  long at = 0;
  bool done = false;
  while (!done) {
    // At most 1024 frames go in per pass. Once the input runs out, wrote(0) marks the end of the
    // stream, and the same pass still drains the remaining blocks.
    const long n = std::min(1024L, frames - at);
    if (n > 0) {
      float** buffer = vorbis_analysis_buffer(&vd, int(n));
      for (long f = 0; f < n; ++f)
        for (int c = 0; c < channels; ++c) buffer[c][f] = samples[size_t((at + f) * channels + c)];
      vorbis_analysis_wrote(&vd, int(n));
      at += n;
    } else {
      vorbis_analysis_wrote(&vd, 0);
      done = true;
    }
    // Each ready block is analysed and passed through the bitrate manager into packets; pageout
    // emits only pages that are full.
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&vd, &packet)) {
        ogg_stream_packetin(&os, &packet);
        while (ogg_stream_pageout(&os, &page)) AppendPage(out, page);
      }
    }
  }
  while (ogg_stream_flush(&os, &page)) AppendPage(out, page);

  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return out;
}

// Builds a single packet marked as both the first and the last of its stream and flushes it onto
// one page.
std::string OggWithoutVorbis() {
  ogg_stream_state os;
  ogg_stream_init(&os, 99);
  unsigned char body[19] = {'O', 'p', 'u', 's', 'H', 'e', 'a', 'd', 1, 1, 0, 0, 0x80, 0xBB, 0, 0, 0, 0, 0};
  ogg_packet packet{};
  packet.packet = body;
  packet.bytes = sizeof body;
  packet.b_o_s = 1;
  packet.e_o_s = 1;
  ogg_stream_packetin(&os, &packet);
  std::string out;
  ogg_page page;
  while (ogg_stream_flush(&os, &page)) AppendPage(out, page);
  ogg_stream_clear(&os);
  return out;
}

std::vector<float> Sine(int channels, int rate, double hz, int frames, float amplitude) {
  std::vector<float> out;
  out.reserve(size_t(frames) * size_t(channels));
  for (int f = 0; f < frames; ++f) {
    // Rate 8000 and 1000 Hz: frame 2 gives sin(pi/2), the full amplitude.
    const float v = amplitude * float(std::sin(2.0 * M_PI * hz * f / rate));
    for (int c = 0; c < channels; ++c) out.push_back(v);
  }
  return out;
}

std::vector<float> Noise(int channels, int frames, float amplitude) {
  std::vector<float> out;
  // The seed is fixed, so every call returns the same sequence.
  uint32_t r = 1;
  for (int i = 0; i < frames * channels; ++i) {
    r = r * 1103515245u + 12345u;
    // Bits 16 to 30 of the state give 0 to 32767; dividing by 16384 and subtracting 1 gives -1 up
    // to about 0.99994.
    out.push_back(amplitude * (float((r >> 16) & 0x7FFF) / 16384.0f - 1.0f));
  }
  return out;
}

std::vector<int16_t> Sine16(int channels, int rate, double hz, int frames, float amplitude) {
  std::vector<int16_t> out;
  for (float v : Sine(channels, rate, hz, frames, amplitude)) out.push_back(int16_t(std::lround(v * 32767.0f)));
  return out;
}

}  // namespace testsupport
