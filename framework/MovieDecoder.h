// Decoding of Ogg Theora movies for the movie entity, kept apart from it so
// that it runs without a graphics device (tests, fuzzing, benchmarks).
//
// The decoder reads the file in 8192-byte refills, finds the first stream
// whose first packet is a Theora header (every other stream is dropped),
// reads the three headers, and keeps up to a limit of decoded frames
// queued ahead. A decoded frame is the picture as packed Y'CbCr words, one
// per pixel, row by row: (Y << 16) | (Cb << 8) | Cr, the chroma taken from
// the sample that covers the pixel in the stream's own sub-sampling.
//
// Every packet of the stream is one frame period: a duplicate-frame packet,
// or one that fails to decode, still takes its index and is queued without
// pixels, which means "the previous picture stays".
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace OrvexFramework {

struct CMovieFrame {
  std::vector<uint32_t> pixels;  // picture width × height words; empty: keep the previous picture
  uint32_t index = 0;            // frame number from the first frame of the stream
};

enum class MoviePixelFormat { k420, k422, k444 };

// One plane of a decoded frame, rows top to bottom.
struct MoviePlane {
  int width = 0;
  int height = 0;
  int stride = 0;
  const unsigned char* data = nullptr;
};

// Packs the picture (picW × picH at picX, picY of the luma plane) into
// words. The chroma planes are sub-sampled as the format says: 4:2:0 by two
// both ways, 4:2:2 by two across, 4:4:4 not at all. The caller guarantees
// that the picture lies inside the planes.
void PackMoviePicture(const MoviePlane planes[3], MoviePixelFormat format, int picX, int picY, int picW,
                      int picH, uint32_t* out);

// A packed word to 0xFFRRGGBB: integer BT.601 studio range, each channel
// clamped to 0..255.
uint32_t YCbCrToARGB(uint32_t word);

// The largest picture side accepted.
constexpr int kMaxMovieSide = 8192;

class CMovieDecoder {
 public:
  enum class OpenResult {
    Opened,      // a playable Theora stream; its first frames are queued
    CantOpen,    // the file cannot be opened
    NoTheora,    // no playable Theora stream in it
  };

  CMovieDecoder();
  ~CMovieDecoder();
  CMovieDecoder(const CMovieDecoder&) = delete;
  CMovieDecoder& operator=(const CMovieDecoder&) = delete;

  // Opens a file through the path resolver, or bytes in memory, scans the
  // headers, decodes the first frame and fills the queue. Closes whatever
  // was open before. Anything but Opened leaves the decoder closed.
  OpenResult OpenFile(const std::string& path);
  OpenResult OpenMemory(std::string bytes);
  // Frees the decoder, the streams, the sync state and the queue, and
  // closes the file.
  void Close();
  bool IsOpen() const;

  // The picture and its timing (0 while closed).
  int GetPictureWidth() const;
  int GetPictureHeight() const;
  int GetPictureX() const;
  int GetPictureY() const;
  uint32_t GetFpsNumerator() const;
  uint32_t GetFpsDenominator() const;
  MoviePixelFormat GetPixelFormat() const;

  // Decodes packets while the queue holds fewer frames than the limit, and
  // notes the end of the video when the stream has no packet left. Frames
  // with an index below `skipBelow` are decoded (the decoder must see every
  // packet) but neither packed nor queued.
  void DecodeAhead(uint32_t skipBelow = 0);
  // Drops queued frames whose index is below `index`. When the next frame
  // kept is a "previous picture stays" frame, it takes over the pixels of
  // the last frame dropped, so the picture it stands for is not lost.
  void DropBefore(uint32_t index);

  // The oldest queued frame, or null.
  const CMovieFrame* Front() const;
  void PopFront();
  size_t GetQueuedCount() const;
  bool IsEndOfVideo() const;
  // The end of the video is reached and every frame was taken.
  bool IsFinished() const;
  // Frames decoded so far: the index of the next one.
  uint32_t GetDecodedCount() const;

  void SetQueueLimit(size_t limit) { m_queueLimit = limit; }
  size_t GetQueueLimit() const { return m_queueLimit; }

 private:
  struct State;
  OpenResult Open();
  bool ReadPage(void* page);
  void QueuePage(void* page);
  bool NextPacket(void* packet);
  bool ScanHeaders();
  bool ReadRemainingHeaders(void* firstDataPacket, bool* haveDataPacket);
  void DecodeFrame(void* packet, bool keep);

  std::unique_ptr<State> m_state;
  std::deque<CMovieFrame> m_queue;
  size_t m_queueLimit = 10;
  bool m_endOfVideo = false;
  uint32_t m_decoded = 0;
};

}  // namespace OrvexFramework
