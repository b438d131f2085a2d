/*
 * Decodes Ogg Theora movies from a file or an in-memory byte string into a queue of packed Y'CbCr
 * frames. State holds every libogg and libtheora object plus the byte source. Bytes flow into the
 * sync state, the sync state yields pages, and only pages of the chosen Theora stream become
 * packets, which go first to header parsing and then to decoding. Open must run ScanHeaders before
 * ReadRemainingHeaders, because the stream cannot be rewound. After that, DecodeAhead fills the
 * queue and Front, PopFront and DropBefore consume it.
 */
#include "framework/MovieDecoder.h"

#include <ogg/ogg.h>
#include <theora/theoradec.h>

#include <algorithm>
#include <cstdio>
#include <utility>

#include "platform/Paths.h"

namespace OrvexFramework {

namespace {

constexpr size_t kReadSize = 8192;  // bytes per refill of the sync state

int Clamp255(int v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

}  // namespace

// For a 4:2:0 stream, pixel (5, 3) takes its chroma from sample (2, 1), since both shifts are 1.
// For 4:4:4 both shifts are 0, so chroma comes from the same position.
void PackMoviePicture(const MoviePlane planes[3], MoviePixelFormat format, int picX, int picY, int picW,
                      int picH, uint32_t* out) {
  const int xshift = format == MoviePixelFormat::k444 ? 0 : 1;
  const int yshift = format == MoviePixelFormat::k420 ? 1 : 0;
  for (int row = 0; row < picH; ++row) {
    const int y = picY + row;
    const unsigned char* luma = planes[0].data + ptrdiff_t(y) * planes[0].stride;
    const unsigned char* cb = planes[1].data + ptrdiff_t(y >> yshift) * planes[1].stride;
    const unsigned char* cr = planes[2].data + ptrdiff_t(y >> yshift) * planes[2].stride;
    for (int col = 0; col < picW; ++col) {
      const int x = picX + col;
      *out++ = uint32_t(luma[x]) << 16 | uint32_t(cb[x >> xshift]) << 8 | uint32_t(cr[x >> xshift]);
    }
  }
}

// Y=235 with Cb=Cr=128 gives c=219 and d=e=0, so (298·219+128)>>8 = 255 on every channel, which is
// white. Y=16 gives 0, which is black.
uint32_t YCbCrToARGB(uint32_t word) {
  const int c = int((word >> 16) & 0xFF) - 16;
  const int d = int((word >> 8) & 0xFF) - 128;
  const int e = int(word & 0xFF) - 128;
  const int r = Clamp255((298 * c + 409 * e + 128) >> 8);
  const int g = Clamp255((298 * c - 100 * d - 208 * e + 128) >> 8);
  const int b = Clamp255((298 * c + 516 * d + 128) >> 8);
  return 0xFF000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
}

// Construction initialises the sync, info and comment objects. The destructor frees the decoder
// before the setup, the stream, the sync state and the file.
struct CMovieDecoder::State {
  // The bytes: a file, or a buffer in memory.
  std::FILE* file = nullptr;
  std::string memory;
  size_t memoryPos = 0;
  bool fromMemory = false;
  bool endOfFile = false;

  ogg_sync_state sync{};
  bool haveTheora = false;
  int serial = 0;
  ogg_stream_state theora{};

  th_info info{};
  th_comment comment{};
  th_setup_info* setup = nullptr;
  th_dec_ctx* decoder = nullptr;

  bool anyPicture = false;         // a picture has been decoded
  bool lastPictureQueued = false;  // the latest decoded picture went into the queue

  State() {
    ogg_sync_init(&sync);
    th_info_init(&info);
    th_comment_init(&comment);
  }
  ~State() {
    if (decoder) th_decode_free(decoder);
    if (setup) th_setup_free(setup);
    if (haveTheora) ogg_stream_clear(&theora);
    th_comment_clear(&comment);
    th_info_clear(&info);
    ogg_sync_clear(&sync);
    if (file) std::fclose(file);
  }

  // memoryPos only ever advances by at most what remains, so the subtraction cannot wrap. A return
  // of 0 is what ReadPage takes as the end of the file.
  size_t Read(char* buffer, size_t size) {
    if (fromMemory) {
      const size_t n = std::min(size, memory.size() - memoryPos);
      memory.copy(buffer, n, memoryPos);
      memoryPos += n;
      return n;
    }
    return file ? std::fread(buffer, 1, size, file) : 0;
  }

  // Any format other than 4:4:4 or 4:2:2 maps to 4:2:0. Open refuses such streams before a decoder
  // exists.
  MoviePixelFormat Format() const {
    return info.pixel_fmt == TH_PF_444 ? MoviePixelFormat::k444
           : info.pixel_fmt == TH_PF_422 ? MoviePixelFormat::k422
                                         : MoviePixelFormat::k420;
  }

  // Packs the decoder's current picture.
  void PackCurrent(std::vector<uint32_t>& pixels) {
    th_ycbcr_buffer buffer;
    // On failure the frame keeps whatever pixels it had, so a fresh frame stays empty and reads as
    // "the previous picture stays".
    if (th_decode_ycbcr_out(decoder, buffer) != 0) return;
    MoviePlane planes[3];
    for (int p = 0; p < 3; ++p) planes[p] = {buffer[p].width, buffer[p].height, buffer[p].stride, buffer[p].data};
    // A 320×240 picture gives 76800 words.
    pixels.resize(size_t(info.pic_width) * size_t(info.pic_height));
    PackMoviePicture(planes, Format(), int(info.pic_x), int(info.pic_y), int(info.pic_width),
                     int(info.pic_height), pixels.data());
  }
};

CMovieDecoder::CMovieDecoder() = default;

CMovieDecoder::~CMovieDecoder() { Close(); }

void CMovieDecoder::Close() {
  m_state.reset();
  m_queue.clear();
  m_queue.shrink_to_fit();
  m_endOfVideo = false;
  m_decoded = 0;
}

// State exists during header scanning, but the box counts as open only once a decoder has been
// allocated.
bool CMovieDecoder::IsOpen() const { return m_state && m_state->decoder; }

CMovieDecoder::OpenResult CMovieDecoder::OpenFile(const std::string& path) {
  Close();
  // The previous movie is already closed even when this open fails.
  std::FILE* file = std::fopen(plat::ResolvePath(path).c_str(), "rb");
  if (!file) return OpenResult::CantOpen;
  m_state = std::make_unique<State>();
  m_state->file = file;
  return Open();
}

CMovieDecoder::OpenResult CMovieDecoder::OpenMemory(std::string bytes) {
  Close();
  m_state = std::make_unique<State>();
  m_state->fromMemory = true;
  m_state->memory = std::move(bytes);
  return Open();
}

// ReadRemainingHeaders may consume the first video packet to find the end of the headers. That
// packet must be decoded here, ahead of DecodeAhead, or frame 0 would be lost.
CMovieDecoder::OpenResult CMovieDecoder::Open() {
  ogg_packet first{};
  bool haveFirst = false;
  if (!ScanHeaders() || !ReadRemainingHeaders(&first, &haveFirst)) {
    Close();
    return OpenResult::NoTheora;
  }
  State& s = *m_state;
  // What the entity cannot show counts as no playable stream.
  const th_info& i = s.info;
  // A zero fps value would make frame-index division fail. Keeping the picture inside the frame
  // keeps PackMoviePicture within the planes.
  const bool playable = i.fps_numerator != 0 && i.fps_denominator != 0 && i.pic_width > 0 &&
                        i.pic_height > 0 && i.pic_width <= uint32_t(kMaxMovieSide) &&
                        i.pic_height <= uint32_t(kMaxMovieSide) && i.pic_x + i.pic_width <= i.frame_width &&
                        i.pic_y + i.pic_height <= i.frame_height &&
                        (i.pixel_fmt == TH_PF_420 || i.pixel_fmt == TH_PF_422 || i.pixel_fmt == TH_PF_444);
  if (playable) s.decoder = th_decode_alloc(&s.info, s.setup);
  if (!s.decoder) {
    Close();
    return OpenResult::NoTheora;
  }
  // Only th_decode_alloc needs the setup, so it is released once the decoder exists.
  th_setup_free(s.setup);
  s.setup = nullptr;
  m_endOfVideo = false;
  m_decoded = 0;
  if (haveFirst) DecodeFrame(&first, true);
  DecodeAhead();
  return OpenResult::Opened;
}

// ogg_sync_pageout yields 1 for a page, 0 when it needs more bytes and a negative value after
// skipping to resynchronise. Pages already buffered still come out after endOfFile is set.
bool CMovieDecoder::ReadPage(void* pageOut) {
  State& s = *m_state;
  ogg_page* page = static_cast<ogg_page*>(pageOut);
  for (;;) {
    const int found = ogg_sync_pageout(&s.sync, page);
    if (found > 0) return true;
    if (found < 0) continue;  // bytes skipped to find the next page
    if (s.endOfFile) return false;
    char* buffer = ogg_sync_buffer(&s.sync, long(kReadSize));
    if (!buffer) return false;
    const size_t n = s.Read(buffer, kReadSize);
    if (n == 0) s.endOfFile = true;
    ogg_sync_wrote(&s.sync, long(n));
  }
}

void CMovieDecoder::QueuePage(void* page) {
  State& s = *m_state;
  ogg_page* p = static_cast<ogg_page*>(page);
  // Pages of every other stream are discarded here.
  if (s.haveTheora && ogg_page_serialno(p) == s.serial) ogg_stream_pagein(&s.theora, p);
}

bool CMovieDecoder::NextPacket(void* packetOut) {
  State& s = *m_state;
  ogg_packet* packet = static_cast<ogg_packet*>(packetOut);
  if (!s.haveTheora) return false;
  for (;;) {
    const int got = ogg_stream_packetout(&s.theora, packet);
    if (got > 0) return true;
    if (got < 0) continue;  // a gap in the data: the next packet follows it
    ogg_page page;
    if (!ReadPage(&page)) return false;
    QueuePage(&page);
  }
}

// Beginning-of-stream pages open an Ogg file, and each one starts a candidate stream. The first
// non-beginning page ends the scan and is still queued, since it may carry Theora data.
bool CMovieDecoder::ScanHeaders() {
  State& s = *m_state;
  ogg_page page;
  while (ReadPage(&page)) {
    if (!ogg_page_bos(&page)) {
      QueuePage(&page);
      break;
    }
    ogg_stream_state candidate;
    ogg_stream_init(&candidate, ogg_page_serialno(&page));
    if (!s.haveTheora) {
      // Each attempt starts from freshly initialised info and comment objects.
      th_info_clear(&s.info);
      th_comment_clear(&s.comment);
      th_info_init(&s.info);
      th_comment_init(&s.comment);
      ogg_stream_pagein(&candidate, &page);
      ogg_packet packet;
      if (ogg_stream_packetout(&candidate, &packet) > 0 &&
          th_decode_headerin(&s.info, &s.comment, &s.setup, &packet) > 0) {
        s.theora = candidate;  // the stream state's buffers move with it
        s.haveTheora = true;
        s.serial = ogg_page_serialno(&page);
        continue;
      }
    }
    // Reached for candidates that are not Theora, and for every stream after the Theora stream has
    // been found.
    ogg_stream_clear(&candidate);
  }
  return s.haveTheora;
}

bool CMovieDecoder::ReadRemainingHeaders(void* firstDataPacket, bool* haveDataPacket) {
  State& s = *m_state;
  ogg_packet* packet = static_cast<ogg_packet*>(firstDataPacket);
  // ScanHeaders has already accepted the identification header.
  int headers = 1;
  while (NextPacket(packet)) {
    // After the three headers, a packet without the header bit is video.
    if (headers >= 3 && s.setup && (packet->bytes == 0 || !(packet->packet[0] & 0x80))) {
      *haveDataPacket = true;
      return true;
    }
    // th_decode_headerin returns a positive value for a header, 0 for the first video packet and a
    // negative value on error.
    const int accepted = th_decode_headerin(&s.info, &s.comment, &s.setup, packet);
    if (accepted > 0) {
      ++headers;
      continue;
    }
    if (accepted == 0 && s.setup) {
      *haveDataPacket = true;
      return true;
    }
    return false;
  }
  // A movie without any frame: complete headers are enough.
  return headers >= 3 && s.setup;
}

// Every packet takes the next index, whether kept or not, so indices match frame periods.
void CMovieDecoder::DecodeFrame(void* packetIn, bool keep) {
  State& s = *m_state;
  CMovieFrame frame;
  frame.index = m_decoded++;
  // A return of 0 means a new picture. Duplicate-frame packets and errors return non-zero and go
  // to the repeat branch.
  const int result = th_decode_packetin(s.decoder, static_cast<ogg_packet*>(packetIn), nullptr);
  // With skipBelow 5, packets 0–4 decode unkept and lastPictureQueued stays false. If packet 5 is
  // a duplicate, it packs the current picture from packet 4 instead of being queued empty.
  if (result == 0) {
    s.anyPicture = true;
    s.lastPictureQueued = keep;
    if (keep) s.PackCurrent(frame.pixels);
  } else if (keep && s.anyPicture && !s.lastPictureQueued) {
    // The picture this frame repeats was skipped: it is carried here.
    s.PackCurrent(frame.pixels);
    s.lastPictureQueued = true;
  }
  if (keep) m_queue.push_back(std::move(frame));
}

void CMovieDecoder::DecodeAhead(uint32_t skipBelow) {
  if (!IsOpen()) return;
  // Only kept frames count toward the limit, so skipping continues until a kept frame arrives or
  // the packets run out.
  while (!m_endOfVideo && m_queue.size() < m_queueLimit) {
    ogg_packet packet;
    if (!NextPacket(&packet)) {
      m_endOfVideo = true;
      break;
    }
    DecodeFrame(&packet, m_decoded >= skipBelow);
  }
}

// With queued indices 3 (pixels), 4 (empty) and 5 (empty), calling DropBefore(5) drops 3 and 4.
// Frame 5 then inherits frame 3's pixels.
void CMovieDecoder::DropBefore(uint32_t index) {
  std::vector<uint32_t> carried;
  while (!m_queue.empty() && m_queue.front().index < index) {
    if (!m_queue.front().pixels.empty()) carried = std::move(m_queue.front().pixels);
    m_queue.pop_front();
  }
  if (!m_queue.empty() && m_queue.front().pixels.empty() && !carried.empty())
    m_queue.front().pixels = std::move(carried);
}

const CMovieFrame* CMovieDecoder::Front() const { return m_queue.empty() ? nullptr : &m_queue.front(); }

void CMovieDecoder::PopFront() {
  if (!m_queue.empty()) m_queue.pop_front();
}

size_t CMovieDecoder::GetQueuedCount() const { return m_queue.size(); }
bool CMovieDecoder::IsEndOfVideo() const { return m_endOfVideo; }
// IsEndOfVideo alone can be true while frames are still queued.
bool CMovieDecoder::IsFinished() const { return m_endOfVideo && m_queue.empty(); }
uint32_t CMovieDecoder::GetDecodedCount() const { return m_decoded; }

// Each getter returns 0, or 4:2:0 for the format, while closed, because State's info is only valid
// once open.
int CMovieDecoder::GetPictureWidth() const { return IsOpen() ? int(m_state->info.pic_width) : 0; }
int CMovieDecoder::GetPictureHeight() const { return IsOpen() ? int(m_state->info.pic_height) : 0; }
int CMovieDecoder::GetPictureX() const { return IsOpen() ? int(m_state->info.pic_x) : 0; }
int CMovieDecoder::GetPictureY() const { return IsOpen() ? int(m_state->info.pic_y) : 0; }
uint32_t CMovieDecoder::GetFpsNumerator() const { return IsOpen() ? m_state->info.fps_numerator : 0; }
uint32_t CMovieDecoder::GetFpsDenominator() const { return IsOpen() ? m_state->info.fps_denominator : 0; }
MoviePixelFormat CMovieDecoder::GetPixelFormat() const {
  return IsOpen() ? m_state->Format() : MoviePixelFormat::k420;
}

}  // namespace OrvexFramework
