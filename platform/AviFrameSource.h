// Frames of AVI files for the AVI player, over libavformat, libavcodec and
// libswscale. It gives only what the player relies on: the file's size,
// scale, rate and length; its first video stream's start and length in
// frames; and frame n as a device-independent bitmap: a 40-byte bitmap
// header (little-endian: size 40, width, height > 0 for bottom-up rows,
// planes 1, bit count, compression 0, image size, then zeros) followed by
// the rows, bottom row first, each padded to 4 bytes.
//
// Streams stored as raw 16-bit (5-5-5) or 32-bit pictures come out at that
// depth; everything else, compressed codecs included, as 24-bit (blue,
// green, red). A 32-bit frame carries 0xFF in its fourth byte unless the
// stream has alpha. Reading frames in order decodes forward; going back
// seeks to the start and decodes forward again.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace plat {

class AviFrameSource {
 public:
  // Null when the file cannot be opened as an AVI file.
  static std::unique_ptr<AviFrameSource> Open(const std::string& path);
  static std::unique_ptr<AviFrameSource> OpenMemory(std::string bytes);
  ~AviFrameSource();
  AviFrameSource(const AviFrameSource&) = delete;
  AviFrameSource& operator=(const AviFrameSource&) = delete;

  // The file information (of its first video stream; 0 without one).
  int Width() const { return m_width; }
  int Height() const { return m_height; }
  int Scale() const { return m_scale; }  // seconds per frame = scale / rate
  int Rate() const { return m_rate; }
  int Length() const { return m_length; }  // frames

  // The first video stream: false when there is none (or it has no usable
  // rate, size or decoder).
  bool HasVideoStream() const { return m_stream >= 0; }
  int StreamStart() const { return 0; }
  int StreamLength() const { return m_length; }
  // The bit count of the frames given out: 16, 24 or 32.
  int BitCount() const { return m_bitCount; }

  // Frame n (counted from StreamStart) as a bitmap, valid until the next
  // call; null when there is no such frame or it cannot be decoded.
  const uint8_t* GetFrame(int n);

 private:
  struct Impl;
  AviFrameSource();
  bool Init();
  bool Rewind();
  bool DecodeNext();
  void Convert();

  std::unique_ptr<Impl> m_impl;
  int m_width = 0, m_height = 0, m_scale = 0, m_rate = 0, m_length = 0;
  int m_stream = -1;
  int m_bitCount = 24;
  int m_decoded = -1;  // index of the frame in the picture buffer, -1: none
  std::vector<uint8_t> m_bitmap;
};

}  // namespace plat
