/*
 * Decodes the first usable video stream of an AVI file, held on disk or in memory. Each frame
 * comes back as an uncompressed bottom-up bitmap behind a 40-byte header (size, width, height,
 * planes, bit count, compression, image size). libavformat reads the bytes only through Impl's
 * Read and Seek. Open or OpenMemory fills Impl's byte source, then Init builds the demuxer and
 * decoder and picks the output depth. GetFrame decodes forward with DecodeNext, rewinds when an
 * earlier frame is asked for, and lets Convert scale the current AVFrame into m_bitmap. m_decoded
 * counts frames decoded since the last rewind, and m_bitmap caches the conversion of that frame.
 */
#include "platform/AviFrameSource.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include "platform/Paths.h"

namespace plat {

namespace {

constexpr int kIoBufferSize = 32768;
// A stream wider or taller than this is not used.
constexpr int kMaxSide = 8192;
// The header fields after the image size stay zero from the assign in Convert.
constexpr size_t kHeaderSize = 40;

void Put16(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
  Put16(p, v);
  Put16(p + 2, v >> 16);
}

}  // namespace

struct AviFrameSource::Impl {
  // The bytes: a file or a buffer in memory, read through our own I/O so
  // that no protocol or other file of libavformat is ever opened.
  std::FILE* file = nullptr;
  std::string memory;
  // Read offset into memory; Seek never moves it past the end.
  int64_t memoryPos = 0;
  // Chooses whether Read and Seek use memory or file.
  bool fromMemory = false;

  AVIOContext* io = nullptr;
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  SwsContext* sws = nullptr;
  AVPixelFormat outFormat = AV_PIX_FMT_BGR24;
  bool keepAlpha = false;  // 32-bit output of a stream with alpha
  bool draining = false;   // the end of the file was handed to the decoder
  // Top-down output of the scaler, flipped into m_bitmap afterwards.
  std::vector<uint8_t> scratch;

  // Each free here accepts null, so an Impl left half built by a failed Init is torn down too.
  // With custom I/O the format context does not free io or its buffer, so they are freed here.
  ~Impl() {
    sws_freeContext(sws);
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
    if (io) av_freep(&io->buffer);
    avio_context_free(&io);
    if (file) std::fclose(file);
  }

  // libavformat expects AVERROR_EOF rather than 0 at the end. With 100 bytes in memory at position
  // 90, a 32768-byte request gets 10, and the next one gets EOF.
  static int Read(void* opaque, uint8_t* buffer, int size) {
    Impl* self = static_cast<Impl*>(opaque);
    size_t n = 0;
    if (self->fromMemory) {
      const int64_t left = int64_t(self->memory.size()) - self->memoryPos;
      n = size_t(std::max<int64_t>(0, std::min<int64_t>(left, size)));
      std::memcpy(buffer, self->memory.data() + self->memoryPos, n);
      self->memoryPos += int64_t(n);
    } else {
      n = std::fread(buffer, 1, size_t(size), self->file);
    }
    return n ? int(n) : AVERROR_EOF;
  }

  static int64_t Seek(void* opaque, int64_t offset, int whence) {
    Impl* self = static_cast<Impl*>(opaque);
    // The force flag only hints, so it is dropped. AVSEEK_SIZE asks for the total size without
    // moving.
    whence &= ~AVSEEK_FORCE;
    if (self->fromMemory) {
      const int64_t size = int64_t(self->memory.size());
      if (whence == AVSEEK_SIZE) return size;
      int64_t target = whence == SEEK_SET ? offset : whence == SEEK_CUR ? self->memoryPos + offset
                                                     : whence == SEEK_END ? size + offset : -1;
      if (target < 0 || target > size) return -1;
      self->memoryPos = target;
      return target;
    }
    if (whence == AVSEEK_SIZE) {
      // Finds the file size by seeking to the end, then returns to the old position.
      const long here = std::ftell(self->file);
      if (std::fseek(self->file, 0, SEEK_END) != 0) return -1;
      const long size = std::ftell(self->file);
      std::fseek(self->file, here, SEEK_SET);
      return size;
    }
    if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END) return -1;
    if (std::fseek(self->file, long(offset), whence) != 0) return -1;
    return std::ftell(self->file);
  }
};

AviFrameSource::AviFrameSource() : m_impl(std::make_unique<Impl>()) {}
// Defined here, where Impl is complete, so the unique_ptr can delete it.
AviFrameSource::~AviFrameSource() = default;

std::unique_ptr<AviFrameSource> AviFrameSource::Open(const std::string& path) {
  std::FILE* file = std::fopen(ResolvePath(path).c_str(), "rb");
  if (!file) return nullptr;
  std::unique_ptr<AviFrameSource> source(new AviFrameSource);
  // From here on Impl owns the handle, so a failed Init closes it.
  source->m_impl->file = file;
  if (!source->Init()) return nullptr;
  return source;
}

std::unique_ptr<AviFrameSource> AviFrameSource::OpenMemory(std::string bytes) {
  std::unique_ptr<AviFrameSource> source(new AviFrameSource);
  source->m_impl->fromMemory = true;
  source->m_impl->memory = std::move(bytes);
  if (!source->Init()) return nullptr;
  return source;
}

// Answers true once the container opens, even when no stream qualifies. In that case the stream
// fields keep the values they had.
bool AviFrameSource::Init() {
  // This sets libav's log level for the whole process.
  av_log_set_level(AV_LOG_QUIET);
  Impl& d = *m_impl;
  auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferSize));
  if (!buffer) return false;
  d.io = avio_alloc_context(buffer, kIoBufferSize, 0, &d, &Impl::Read, nullptr, &Impl::Seek);
  // Until the context exists, the buffer belongs to this function and is freed here.
  if (!d.io) {
    av_free(buffer);
    return false;
  }
  d.format = avformat_alloc_context();
  if (!d.format) return false;
  d.format->pb = d.io;
  // Tells libavformat that pb belongs to the caller.
  d.format->flags |= AVFMT_FLAG_CUSTOM_IO;
  // The demuxer is forced to AVI, so the content is never probed.
  const AVInputFormat* avi = av_find_input_format("avi");
  if (!avi || avformat_open_input(&d.format, nullptr, avi, nullptr) < 0) return false;  // frees the context
  if (avformat_find_stream_info(d.format, nullptr) < 0) return false;

  // The first video stream, when it has a size, a rate and a decoder.
  for (unsigned i = 0; i < d.format->nb_streams; ++i) {
    const AVStream* st = d.format->streams[i];
    if (st->codecpar->codec_type != AVMEDIA_TYPE_VIDEO) continue;
    AVRational fps = st->avg_frame_rate;
    if (fps.num <= 0 || fps.den <= 0) fps = st->r_frame_rate;
    // Rate fallback chain: with both rates unset and time base 1/15, fps becomes 15/1.
    if (fps.num <= 0 || fps.den <= 0) fps = av_inv_q(st->time_base);
    const int w = st->codecpar->width, h = st->codecpar->height;
    if (fps.num <= 0 || fps.den <= 0 || w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) break;
    int64_t length = st->nb_frames;
    if (length <= 0 && st->duration > 0)
      length = av_rescale_q(st->duration, st->time_base, av_inv_q(fps));
    // Length 0 makes GetFrame refuse every frame.
    if (length < 0 || length > INT32_MAX) length = 0;
    const AVCodec* decoder = avcodec_find_decoder(st->codecpar->codec_id);
    if (!decoder) break;
    d.codec = avcodec_alloc_context3(decoder);
    if (!d.codec || avcodec_parameters_to_context(d.codec, st->codecpar) < 0) break;
    d.codec->thread_count = 1;
    if (avcodec_open2(d.codec, decoder, nullptr) < 0) break;
    d.frame = av_frame_alloc();
    d.packet = av_packet_alloc();
    if (!d.frame || !d.packet) break;

    // Raw 16- and 32-bit pictures keep their depth.
    m_bitCount = 24;
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(d.codec->pix_fmt);
    // Only raw, non-palette RGB keeps its depth: 15 or 16 bits become RGB555, and 32 bits become
    // BGRA. Everything else becomes 24-bit BGR.
    if (st->codecpar->codec_id == AV_CODEC_ID_RAWVIDEO && desc && (desc->flags & AV_PIX_FMT_FLAG_RGB) &&
        !(desc->flags & AV_PIX_FMT_FLAG_PAL)) {
      const int bits = av_get_bits_per_pixel(desc);
      if (bits == 15 || bits == 16) m_bitCount = 16;
      if (bits == 32) {
        m_bitCount = 32;
        d.keepAlpha = (desc->flags & AV_PIX_FMT_FLAG_ALPHA) != 0;
      }
    }
    d.outFormat = m_bitCount == 16 ? AV_PIX_FMT_RGB555LE : m_bitCount == 32 ? AV_PIX_FMT_BGRA : AV_PIX_FMT_BGR24;
    m_stream = int(i);
    m_width = w;
    m_height = h;
    // The rate is m_rate/m_scale frames per second, so 30000/1001 keeps both parts.
    m_scale = fps.den;
    m_rate = fps.num;
    m_length = int(length);
    break;
  }
  return true;
}

bool AviFrameSource::Rewind() {
  Impl& d = *m_impl;
  const AVStream* st = d.format->streams[m_stream];
  const int64_t start = st->start_time == AV_NOPTS_VALUE ? 0 : st->start_time;
  // First seeks the stream to its start time or earlier. If that fails, it seeks the whole file to
  // time 0 with no earlier bound.
  if (av_seek_frame(d.format, m_stream, start, AVSEEK_FLAG_BACKWARD) < 0 &&
      avformat_seek_file(d.format, -1, INT64_MIN, 0, 0, 0) < 0)
    return false;
  avcodec_flush_buffers(d.codec);
  d.draining = false;
  // -1 makes the next decoded frame number 0.
  m_decoded = -1;
  m_bitmap.clear();
  return true;
}

bool AviFrameSource::DecodeNext() {
  Impl& d = *m_impl;
  for (;;) {
    // Takes a frame if the decoder has one ready. EAGAIN means the decoder wants more packets.
    const int received = avcodec_receive_frame(d.codec, d.frame);
    if (received == 0) {
      ++m_decoded;
      m_bitmap.clear();
      return true;
    }
    // Once the end has been sent, EAGAIN or EOF means there are no frames left.
    if (received != AVERROR(EAGAIN) || d.draining) return false;
    if (av_read_frame(d.format, d.packet) < 0) {
      d.draining = true;
      // An empty packet flushes the frames the decoder is still holding.
      avcodec_send_packet(d.codec, nullptr);
      continue;
    }
    if (d.packet->stream_index == m_stream) avcodec_send_packet(d.codec, d.packet);  // a bad packet is skipped
    av_packet_unref(d.packet);
  }
}

void AviFrameSource::Convert() {
  Impl& d = *m_impl;
  m_bitmap.clear();
  const AVFrame* f = d.frame;
  if (f->width <= 0 || f->height <= 0 || f->format < 0) return;
  // The context is reused while its parameters stay the same. A frame whose size differs from the
  // stream's is scaled with the nearest pixel.
  d.sws = sws_getCachedContext(d.sws, f->width, f->height, AVPixelFormat(f->format), m_width, m_height,
                               d.outFormat, SWS_POINT, nullptr, nullptr, nullptr);
  if (!d.sws) return;
  const int bytesPerPixel = m_bitCount / 8;
  // Rows are rounded up to 4 bytes: width 3 at 24 bits gives 9 bytes, which becomes 12.
  const size_t stride = (size_t(m_width) * size_t(bytesPerPixel) + 3) & ~size_t(3);
  // Room after the last row: the scaler's vector code may write a little
  // past the end of a row.
  d.scratch.assign(stride * size_t(m_height) + 256, 0);
  uint8_t* dst[4] = {d.scratch.data(), nullptr, nullptr, nullptr};
  int dstStride[4] = {int(stride), 0, 0, 0};
  // A partial scale leaves m_bitmap empty, as it was cleared above.
  if (sws_scale(d.sws, f->data, f->linesize, 0, f->height, dst, dstStride) != m_height) return;
  // Without alpha in the source, byte 3 of each BGRA pixel is set to opaque.
  if (m_bitCount == 32 && !d.keepAlpha)
    for (int y = 0; y < m_height; ++y)
      for (int x = 0; x < m_width; ++x) d.scratch[size_t(y) * stride + size_t(x) * 4 + 3] = 0xFF;

  m_bitmap.assign(kHeaderSize + stride * size_t(m_height), 0);
  uint8_t* h = m_bitmap.data();
  Put32(h, uint32_t(kHeaderSize));
  Put32(h + 4, uint32_t(m_width));
  Put32(h + 8, uint32_t(m_height));  // positive: bottom-up
  Put16(h + 12, 1);
  Put16(h + 14, uint32_t(m_bitCount));
  Put32(h + 16, 0);  // uncompressed
  Put32(h + 20, uint32_t(stride * size_t(m_height)));
  for (int y = 0; y < m_height; ++y)
    std::memcpy(h + kHeaderSize + size_t(m_height - 1 - y) * stride, d.scratch.data() + size_t(y) * stride, stride);
}

// The pointer is into m_bitmap and lasts only until the next conversion or rewind. An earlier
// frame costs a rewind and a decode forward from the first frame: at m_decoded 5, n 3 decodes four
// frames. A frame already decoded but not converted is only converted.
const uint8_t* AviFrameSource::GetFrame(int n) {
  if (!HasVideoStream() || n < 0 || n >= m_length) return nullptr;
  if (n != m_decoded || m_bitmap.empty()) {
    if (n < m_decoded && !Rewind()) return nullptr;
    if (n == m_decoded) {
      Convert();
    } else {
      while (m_decoded < n)
        if (!DecodeNext()) return nullptr;
      Convert();
    }
  }
  return m_bitmap.empty() ? nullptr : m_bitmap.data();
}

}  // namespace plat
