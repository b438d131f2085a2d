// A writer of Ogg Theora movies with known pictures, over libtheoraenc,
// libvorbisenc and libogg. Tests and benchmarks make their movies with it;
// the tool make_movie writes them to files.
//
// Pictures are given as 32-bit ARGB (alpha ignored), converted to Y'CbCr
// with the BT.601 studio-range matrix and sub-sampled as the chroma format
// asks (each chroma sample the mean of the picture pixels it covers). A
// picture may lie at an offset inside its frame. A Vorbis soundtrack may be
// interleaved with the video, its stream placed before or after Theora's.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace moviewriter {

enum class Chroma { k420, k422, k444 };

struct MovieSpec {
  int width = 16;  // picture size in pixels
  int height = 16;
  int pictureX = 0;  // the picture's offset from the frame's top-left corner
  int pictureY = 0;
  int fpsNumerator = 25;
  int fpsDenominator = 1;
  Chroma chroma = Chroma::k420;
  int quality = 63;        // 0..63, used when bitrate is 0
  int bitrate = 0;         // bits per second, 0 = constant quality
  int keyframeInterval = 64;
  bool video = true;       // false: a Vorbis-only Ogg
  bool audio = false;      // an interleaved Vorbis stream (a quiet sine)
  bool audioFirst = false; // the Vorbis stream begins before the Theora one
  int audioRate = 22050;
};

class MovieWriter {
 public:
  explicit MovieWriter(const MovieSpec& spec);
  ~MovieWriter();
  MovieWriter(const MovieWriter&) = delete;
  MovieWriter& operator=(const MovieWriter&) = delete;

  // False when the encoders could not be set up for the spec.
  bool Ok() const;

  // One picture of width × height ARGB pixels, row by row, followed by
  // `duplicates` duplicate-frame packets (zero-length packets that repeat
  // it). False when the picture has the wrong size or encoding fails.
  bool AddFrame(const std::vector<uint32_t>& argb, int duplicates = 0);
  // `seconds` of audio without any video (Vorbis-only files).
  bool AddAudio(double seconds);

  // Ends the streams and answers the whole file.
  std::string Finish();

 private:
  struct State;
  std::unique_ptr<State> m_state;
};

// A movie of runs of solid colours: each run is {ARGB colour, frames}.
struct ColourRun {
  uint32_t colour;
  int frames;
  int duplicates = 0;  // duplicate-frame packets after the run's first frame
};
std::string SolidColourMovie(const MovieSpec& spec, const std::vector<ColourRun>& runs);

// A Vorbis-only Ogg of `seconds` of a quiet sine.
std::string VorbisOnlyOgg(double seconds, int rate = 22050);

// Moving detailed content: a scrolling pattern of fine stripes and
// gradients with a bouncing square, frame `index` of a movie.
std::vector<uint32_t> DetailedPicture(int width, int height, int index);

// The BT.601 studio-range Y', Cb, Cr of an ARGB colour.
void RgbToYCbCr(uint32_t argb, int* y, int* cb, int* cr);

// Changes one byte of the first packet on the file's first page and mends
// the page's checksum, for files with damaged headers. False when the
// file has no such byte.
bool PatchFirstPacket(std::string& file, size_t offset, unsigned char value);

// Writes bytes to a file; false on failure.
bool WriteBytes(const std::string& path, const std::string& bytes);

}  // namespace moviewriter
