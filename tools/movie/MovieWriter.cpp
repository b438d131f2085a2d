/*
 * Builds an Ogg file in memory from pictures and a generated tone, using libtheoraenc,
 * libvorbisenc and libogg. The constructor sets up whichever encoders the spec asks for inside
 * State and writes all header pages. AddFrame turns a picture into the three Y'CbCr planes,
 * encodes it and tops up the soundtrack to the same play time, while AddAudio adds tone alone.
 * Every packet passes through a one-packet hold so that Finish can flag the last one of each
 * stream; Finish then flushes the pages and moves the bytes out, after which the writer refuses
 * further work. The free functions build test movies, pictures and altered files on top of the
 * writer.
 */
#include "tools/movie/MovieWriter.h"

#include <ogg/ogg.h>
#include <theora/theoraenc.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace moviewriter {

namespace {

int Clamp255(int v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

// A packet held back until the next one of its stream arrives, so that the
// last packet of a stream can carry the end-of-stream flag.
struct HeldPacket {
  bool present = false;
  std::vector<unsigned char> bytes;
  ogg_int64_t granulepos = 0;
  ogg_int64_t packetno = 0;
};

}  // namespace

// Each channel is an 8-bit field of the word and alpha is dropped; white 0xFFFFFFFF gives Y' 16 +
// 219.859·255/256 = 235 and Cb = Cr = 128, black gives 16, 128, 128, and Clamp255 keeps the
// rounded results in 0..255.
void RgbToYCbCr(uint32_t argb, int* y, int* cb, int* cr) {
  const int r = int((argb >> 16) & 0xFF), g = int((argb >> 8) & 0xFF), b = int(argb & 0xFF);
  *y = Clamp255(int(std::lround(16.0 + (65.738 * r + 129.057 * g + 25.064 * b) / 256.0)));
  *cb = Clamp255(int(std::lround(128.0 + (-37.945 * r - 74.494 * g + 112.439 * b) / 256.0)));
  *cr = Clamp255(int(std::lround(128.0 + (112.439 * r - 94.154 * g - 18.285 * b) / 256.0)));
}

// Everything kept between calls: the spec, the growing output, and the encoder and stream state of
// both codecs; ok goes false after a failed setup or after Finish.
struct MovieWriter::State {
  MovieSpec spec;
  bool ok = false;
  std::string out;

  // Video.
  th_info info{};
  th_enc_ctx* encoder = nullptr;
  ogg_stream_state videoStream{};
  HeldPacket heldVideo;
  int frameWidth = 0, frameHeight = 0;
  std::vector<unsigned char> planes[3];
  int planeWidth[3] = {0, 0, 0}, planeHeight[3] = {0, 0, 0};
  long videoFrames = 0;  // frames written, duplicates included

  // Audio.
  vorbis_info vorbis{};
  vorbis_comment vorbisComment{};
  vorbis_dsp_state dsp{};
  vorbis_block block{};
  ogg_stream_state audioStream{};
  HeldPacket heldAudio;
  bool audioReady = false;
  long audioSamples = 0;  // written so far

  // Appends the ready pages of a stream to out; with flush, ogg_stream_flush also forces out a
  // partly filled page, which the ends of the headers and of the streams need, while without it
  // only full pages leave and the rest waits for more packets.
  void WritePages(ogg_stream_state* stream, bool flush) {
    ogg_page page;
    while (flush ? ogg_stream_flush(stream, &page) : ogg_stream_pageout(stream, &page)) {
      out.append(reinterpret_cast<const char*>(page.header), size_t(page.header_len));
      out.append(reinterpret_cast<const char*>(page.body), size_t(page.body_len));
    }
  }

  // Submits the held packet of a stream and holds `next` (null: none).
  void Submit(ogg_stream_state* stream, HeldPacket& held, const ogg_packet* next, bool endOfStream) {
    // The held packet goes in only now that it is known whether another follows; e_o_s is set only
    // when the stream ends and no next packet comes, so an end with nothing held flags nothing.
    if (held.present) {
      ogg_packet op{};
      op.packet = held.bytes.data();
      op.bytes = long(held.bytes.size());
      op.granulepos = held.granulepos;
      op.packetno = held.packetno;
      op.e_o_s = endOfStream && !next;
      ogg_stream_packetin(stream, &op);
      held.present = false;
    }
    if (next) {
      held.bytes.assign(next->packet, next->packet + next->bytes);
      held.granulepos = next->granulepos;
      held.packetno = next->packetno;
      held.present = true;
    }
  }

  bool SetUpVideo(std::vector<ogg_packet>& headers) {
    th_info_init(&info);
    // Theora frames are whole 16-pixel blocks, so the frame is rounded up to cover the picture and
    // its offset: pictureX 0 and width 100 give (100 + 15) & ~15 = 112.
    frameWidth = (spec.pictureX + spec.width + 15) & ~15;
    frameHeight = (spec.pictureY + spec.height + 15) & ~15;
    info.frame_width = ogg_uint32_t(frameWidth);
    info.frame_height = ogg_uint32_t(frameHeight);
    info.pic_width = ogg_uint32_t(spec.width);
    info.pic_height = ogg_uint32_t(spec.height);
    info.pic_x = ogg_uint32_t(spec.pictureX);
    info.pic_y = ogg_uint32_t(spec.pictureY);
    info.fps_numerator = ogg_uint32_t(spec.fpsNumerator);
    info.fps_denominator = ogg_uint32_t(spec.fpsDenominator);
    info.aspect_numerator = 1;
    info.aspect_denominator = 1;
    info.colorspace = TH_CS_UNSPECIFIED;
    info.pixel_fmt = spec.chroma == Chroma::k420 ? TH_PF_420 : spec.chroma == Chroma::k422 ? TH_PF_422 : TH_PF_444;
    info.target_bitrate = spec.bitrate;
    // A non-zero bitrate selects bitrate mode and zeroes the quality; with bitrate 0 the spec's
    // quality alone steers the encoder.
    info.quality = spec.bitrate ? 0 : spec.quality;
    info.keyframe_granule_shift = 6;
    encoder = th_encode_alloc(&info);
    if (!encoder) return false;
    // The control call takes a pointer and a size, so the key frame interval is copied into a
    // local int first.
    int interval = spec.keyframeInterval;
    th_encode_ctl(encoder, TH_ENCCTL_SET_KEYFRAME_FREQUENCY_FORCE, &interval, sizeof(interval));
    th_comment comment;
    th_comment_init(&comment);
    ogg_packet op;
    // th_encode_flushheader answers a positive value while header packets remain, so the loop ends
    // after the last header.
    while (th_encode_flushheader(encoder, &comment, &op) > 0) {
      headers.push_back(op);
      // The packet memory belongs to the encoder until the next call.
      auto* copy = new unsigned char[size_t(op.bytes)];
      std::memcpy(copy, op.packet, size_t(op.bytes));
      headers.back().packet = copy;
    }
    th_comment_clear(&comment);
    // Chroma planes are halved across for 4:2:0 and 4:2:2 and halved down only for 4:2:0: a 112×64
    // frame gives 56×32 chroma planes in 4:2:0.
    const int xshift = spec.chroma == Chroma::k444 ? 0 : 1;
    const int yshift = spec.chroma == Chroma::k420 ? 1 : 0;
    planeWidth[0] = frameWidth;
    planeHeight[0] = frameHeight;
    planeWidth[1] = planeWidth[2] = frameWidth >> xshift;
    planeHeight[1] = planeHeight[2] = frameHeight >> yshift;
    // Y' 16 with Cb and Cr 128 is studio-range black, so the frame around the picture shows black;
    // since the picture keeps its place, AddFrame never writes those luma samples later.
    for (int p = 0; p < 3; ++p)
      planes[p].assign(size_t(planeWidth[p]) * size_t(planeHeight[p]), p == 0 ? 16 : 128);
    ogg_stream_init(&videoStream, 0x7E0);
    // Setup fails unless exactly three header packets came out, the set the constructor then
    // packs.
    return headers.size() == 3;
  }

  bool SetUpAudio(std::vector<ogg_packet>& headers) {
    vorbis_info_init(&vorbis);
    // Mono VBR at the spec's sample rate with quality 0.1; a rate the encoder refuses fails setup.
    if (vorbis_encode_init_vbr(&vorbis, 1, spec.audioRate, 0.1f) != 0) return false;
    vorbis_comment_init(&vorbisComment);
    vorbis_analysis_init(&dsp, &vorbis);
    vorbis_block_init(&dsp, &block);
    // From here the destructor clears the Vorbis state, and WriteAudio, AddAudio and Finish feed
    // the stream.
    audioReady = true;
    ogg_packet h[3];
    if (vorbis_analysis_headerout(&dsp, &vorbisComment, &h[0], &h[1], &h[2]) != 0) return false;
    for (ogg_packet& op : h) {
      headers.push_back(op);
      auto* copy = new unsigned char[size_t(op.bytes)];
      std::memcpy(copy, op.packet, size_t(op.bytes));
      headers.back().packet = copy;
    }
    // The two streams get different serial numbers so their pages can be told apart in the one
    // file.
    ogg_stream_init(&audioStream, 0xA0D);
    return true;
  }

  // Pulls every block the analysis can give, codes it and passes each resulting packet through the
  // hold; with endOfStream the last held packet is then flagged and the pages are flushed instead
  // of only paged out.
  void DrainAudio(bool endOfStream) {
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet op;
      while (vorbis_bitrate_flushpacket(&dsp, &op)) Submit(&audioStream, heldAudio, &op, false);
    }
    if (endOfStream) Submit(&audioStream, heldAudio, nullptr, true);
    WritePages(&audioStream, endOfStream);
  }

  // The tone is a 440 Hz sine at amplitude 0.1 on channel 0, its phase counted from audioSamples
  // so it runs on smoothly across calls; a count of zero or less adds nothing.
  void WriteAudio(long samples) {
    if (!audioReady || samples <= 0) return;
    float** buffer = vorbis_analysis_buffer(&dsp, int(samples));
    for (long i = 0; i < samples; ++i)
      buffer[0][i] = 0.1f * float(std::sin(2.0 * M_PI * 440.0 * double(audioSamples + i) / spec.audioRate));
    vorbis_analysis_wrote(&dsp, int(samples));
    audioSamples += samples;
    DrainAudio(false);
  }
};

// Audio is set up when asked for and also when video is off, so a spec without video gives a
// Vorbis-only file; a zero or negative picture size fails before any encoder is made.
MovieWriter::MovieWriter(const MovieSpec& spec) : m_state(std::make_unique<State>()) {
  State& s = *m_state;
  s.spec = spec;
  std::vector<ogg_packet> videoHeaders, audioHeaders;
  bool ok = true;
  if (spec.video) ok = ok && spec.width > 0 && spec.height > 0 && s.SetUpVideo(videoHeaders);
  if (spec.audio || !spec.video) ok = ok && s.SetUpAudio(audioHeaders);
  if (ok) {
    // Every stream's first page comes before any other page.
    auto beginVideo = [&] {
      if (videoHeaders.empty()) return;
      ogg_stream_packetin(&s.videoStream, &videoHeaders[0]);
      s.WritePages(&s.videoStream, true);
    };
    auto beginAudio = [&] {
      if (audioHeaders.empty()) return;
      ogg_stream_packetin(&s.audioStream, &audioHeaders[0]);
      s.WritePages(&s.audioStream, true);
    };
    // audioFirst decides only which stream's first page leads; the other video headers and then
    // the other audio headers follow after both first pages.
    if (spec.audioFirst) {
      beginAudio();
      beginVideo();
    } else {
      beginVideo();
      beginAudio();
    }
    // The remaining headers are flushed so each stream's header pages end before its first data
    // page.
    for (size_t i = 1; i < videoHeaders.size(); ++i) ogg_stream_packetin(&s.videoStream, &videoHeaders[i]);
    if (!videoHeaders.empty()) s.WritePages(&s.videoStream, true);
    for (size_t i = 1; i < audioHeaders.size(); ++i) ogg_stream_packetin(&s.audioStream, &audioHeaders[i]);
    if (!audioHeaders.empty()) s.WritePages(&s.audioStream, true);
  }
  // The header copies are freed on success and failure alike; ogg_stream_packetin keeps its own
  // copy of the packet data.
  for (ogg_packet& op : videoHeaders) delete[] op.packet;
  for (ogg_packet& op : audioHeaders) delete[] op.packet;
  s.ok = ok;
}

// The encoder and the video stream are released only when SetUpVideo got as far as the encoder,
// and the Vorbis state only when audioReady was set.
MovieWriter::~MovieWriter() {
  State& s = *m_state;
  if (s.encoder) {
    th_encode_free(s.encoder);
    ogg_stream_clear(&s.videoStream);
  }
  th_info_clear(&s.info);
  if (s.audioReady) {
    ogg_stream_clear(&s.audioStream);
    vorbis_block_clear(&s.block);
    vorbis_dsp_clear(&s.dsp);
    vorbis_comment_clear(&s.vorbisComment);
  }
  vorbis_info_clear(&s.vorbis);
}

bool MovieWriter::Ok() const { return m_state->ok; }

bool MovieWriter::AddFrame(const std::vector<uint32_t>& argb, int duplicates) {
  State& s = *m_state;
  const MovieSpec& spec = s.spec;
  // A picture must have exactly width × height pixels; a writer that failed, has finished or has
  // no video refuses every frame.
  if (!s.ok || !s.encoder || argb.size() != size_t(spec.width) * size_t(spec.height)) return false;

  // Luma straight; chroma as the mean of the pixels each sample covers.
  const int xshift = spec.chroma == Chroma::k444 ? 0 : 1;
  const int yshift = spec.chroma == Chroma::k420 ? 1 : 0;
  // Sums and counts run over the chroma grid; a 4:2:0 sample covers up to 2×2 picture pixels,
  // fewer where it straddles the picture's edge.
  std::vector<int> sumCb(s.planes[1].size(), 0), sumCr(s.planes[2].size(), 0), count(s.planes[1].size(), 0);
  for (int row = 0; row < spec.height; ++row) {
    for (int col = 0; col < spec.width; ++col) {
      int y, cb, cr;
      RgbToYCbCr(argb[size_t(row) * size_t(spec.width) + size_t(col)], &y, &cb, &cr);
      const int fy = spec.pictureY + row, fx = spec.pictureX + col;
      s.planes[0][size_t(fy) * size_t(s.planeWidth[0]) + size_t(fx)] = (unsigned char)y;
      // The chroma index uses frame coordinates shifted by the sub-sampling, so the picture offset
      // also decides which pixels share a sample.
      const size_t c = size_t(fy >> yshift) * size_t(s.planeWidth[1]) + size_t(fx >> xshift);
      sumCb[c] += cb;
      sumCr[c] += cr;
      ++count[c];
    }
  }
  // Rounded mean: Cb values 100, 101, 101 and 101 give (403 + 2) / 4 = 101; samples no picture
  // pixel touched keep their earlier value.
  for (size_t c = 0; c < count.size(); ++c) {
    if (!count[c]) continue;
    s.planes[1][c] = (unsigned char)((sumCb[c] + count[c] / 2) / count[c]);
    s.planes[2][c] = (unsigned char)((sumCr[c] + count[c] / 2) / count[c]);
  }

  // Each plane is handed over with its width as its stride, pointing into State's buffers, which
  // stay put while encoding.
  th_ycbcr_buffer buffer;
  for (int p = 0; p < 3; ++p) {
    buffer[p].width = s.planeWidth[p];
    buffer[p].height = s.planeHeight[p];
    buffer[p].stride = s.planeWidth[p];
    buffer[p].data = s.planes[p].data();
  }
  // The duplicate count is set before the picture goes in, so the encoder adds that many repeating
  // packets after it.
  if (duplicates > 0 && th_encode_ctl(s.encoder, TH_ENCCTL_SET_DUP_COUNT, &duplicates, sizeof(duplicates)) != 0)
    return false;
  if (th_encode_ycbcr_in(s.encoder, buffer) != 0) return false;
  // Every packet the encoder has ready goes through the hold, since any of them could turn out to
  // be the stream's last.
  ogg_packet op;
  while (th_encode_packetout(s.encoder, 0, &op) > 0) s.Submit(&s.videoStream, s.heldVideo, &op, false);
  s.WritePages(&s.videoStream, false);
  // The soundtrack keeps pace with the pictures.
  s.videoFrames += 1 + std::max(0, duplicates);
  if (spec.audio) {
    // The audio due is the play time of all frames in samples: 25 frames at 25/1 fps and 22050 Hz
    // give 25·22050·1/25 = 22050, and only the shortfall against audioSamples is written.
    const long due = long(double(s.videoFrames) * spec.audioRate * spec.fpsDenominator / spec.fpsNumerator);
    s.WriteAudio(due - s.audioSamples);
  }
  return true;
}

bool MovieWriter::AddAudio(double seconds) {
  State& s = *m_state;
  // Needs a Vorbis stream; the request is cut to whole samples, 1.5 s at 22050 Hz giving 33075.
  if (!s.ok || !s.audioReady) return false;
  s.WriteAudio(long(seconds * s.spec.audioRate));
  return true;
}

std::string MovieWriter::Finish() {
  State& s = *m_state;
  if (!s.ok) return std::string();
  // Video ends first: its held packet goes in flagged as the last and its pages are flushed; a
  // write of zero samples then tells Vorbis the input has ended so that DrainAudio codes the tail.
  if (s.encoder) {
    s.Submit(&s.videoStream, s.heldVideo, nullptr, true);
    s.WritePages(&s.videoStream, true);
  }
  if (s.audioReady) {
    vorbis_analysis_wrote(&s.dsp, 0);
    s.DrainAudio(true);
  }
  // Clearing ok makes later calls answer false or an empty string, and out is moved, so the bytes
  // are given out once.
  s.ok = false;
  return std::move(s.out);
}

std::string SolidColourMovie(const MovieSpec& spec, const std::vector<ColourRun>& runs) {
  MovieWriter writer(spec);
  for (const ColourRun& run : runs) {
    const std::vector<uint32_t> picture(size_t(spec.width) * size_t(spec.height), run.colour);
    int left = run.frames;
    // A run with duplicates codes its first frame once with that many repeats, and these count
    // against its frames: 10 frames with 3 duplicates give one frame with 3 repeats, then 6 more
    // frames.
    if (run.duplicates > 0 && left > 0) {
      if (!writer.AddFrame(picture, run.duplicates)) return std::string();
      left -= 1 + run.duplicates;
    }
    for (; left > 0; --left)
      if (!writer.AddFrame(picture)) return std::string();
  }
  return writer.Finish();
}

// With video off the constructor sets up audio alone, so only AddAudio can add content.
std::string VorbisOnlyOgg(double seconds, int rate) {
  MovieSpec spec;
  spec.video = false;
  spec.audioRate = rate;
  MovieWriter writer(spec);
  writer.AddAudio(seconds);
  return writer.Finish();
}

std::vector<uint32_t> DetailedPicture(int width, int height, int index) {
  std::vector<uint32_t> pixels(size_t(width) * size_t(height));
  // The 64-pixel box moves 7 pixels across and 5 down per frame, wrapping within width − 64 and
  // height − 64; index 10 at width 320 puts it at x 70, and max(1, …) keeps the modulus non-zero
  // when a side is 64 pixels or less.
  const int boxX = (index * 7) % std::max(1, width - 64), boxY = (index * 5) % std::max(1, height - 64);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Adding multiples of index to u and v scrolls the pattern by 3 pixels across and 2 down per
      // frame.
      const int u = x + index * 3, v = y + index * 2;
      int r = ((u / 3 + v / 5) & 1) ? 200 : 40;          // fine checks
      int g = (u * 255 / std::max(1, width) + v) & 0xFF;  // moving gradient
      int b = ((u ^ v) * 37 + (u * v) / 97) & 0xFF;       // noisy detail
      if (x >= boxX && x < boxX + 64 && y >= boxY && y < boxY + 64) r = g = b = 240;
      pixels[size_t(y) * size_t(width) + size_t(x)] = 0xFF000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
    }
  }
  return pixels;
}

bool PatchFirstPacket(std::string& file, size_t offset, unsigned char value) {
  // An Ogg page header has 27 fixed bytes beginning with the capture pattern OggS, and byte 26
  // counts the segment-table entries that follow them.
  if (file.size() < 27 || file.compare(0, 4, "OggS") != 0) return false;
  const size_t segments = (unsigned char)file[26];
  const size_t headerLength = 27 + segments;
  if (file.size() < headerLength) return false;
  size_t bodyLength = 0;
  // The body length is the sum of the segment lengths; offset counts from the body's start and
  // must fall inside it.
  for (size_t i = 0; i < segments; ++i) bodyLength += (unsigned char)file[27 + i];
  if (file.size() < headerLength + bodyLength || offset >= bodyLength) return false;
  file[headerLength + offset] = char(value);
  ogg_page page;
  page.header = reinterpret_cast<unsigned char*>(&file[0]);
  page.header_len = long(headerLength);
  page.body = reinterpret_cast<unsigned char*>(&file[headerLength]);
  page.body_len = long(bodyLength);
  // Recomputes the page CRC over the changed header and body and stores it in the header, which
  // lies inside file itself.
  ogg_page_checksum_set(&page);
  return true;
}

bool WriteBytes(const std::string& path, const std::string& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose can fail while writing out buffered data, so its result counts as well as fwrite's.
  return std::fclose(f) == 0 && ok;
}

}  // namespace moviewriter
