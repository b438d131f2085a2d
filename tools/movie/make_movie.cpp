// Writes a movie with known pictures, for trying the player by hand:
//   make_movie <out.ogv> solid <width> <height> <fps> <ARGB hex>:<frames> [...]
//   make_movie <out.ogv> detailed <width> <height> <fps> <seconds> [bitrate]
//   make_movie <out.ogg> vorbis <seconds>
//   make_movie <out.ogv> frames <width> <height> <fps> <quality> < pictures
// The last reads the pictures from standard input, one after the other,
// each width x height pixels of 8-bit R, G and B, row by row, until the
// input ends; the movie is coded at that constant quality (0..63), with a
// key frame every second.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/movie/MovieWriter.h"

using namespace moviewriter;

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: make_movie OUT solid W H FPS ARGB:FRAMES...\n"
               "       make_movie OUT detailed W H FPS SECONDS [BITRATE]\n"
               "       make_movie OUT vorbis SECONDS\n"
               "       make_movie OUT frames W H FPS QUALITY < RGB-PICTURES\n");
  return 2;
}

// The pictures on standard input as a movie; empty when a picture is cut
// short or none came.
std::string MovieOfInputFrames(MovieSpec spec) {
  spec.keyframeInterval = spec.fpsNumerator;
  MovieWriter writer(spec);
  if (!writer.Ok()) return std::string();
  const size_t pixels = size_t(spec.width) * size_t(spec.height);
  std::vector<unsigned char> rgb(pixels * 3);
  std::vector<uint32_t> argb(pixels);
  int frames = 0;
  for (;;) {
    const size_t got = std::fread(rgb.data(), 1, rgb.size(), stdin);
    if (got == 0) break;
    if (got != rgb.size()) return std::string();
    for (size_t i = 0; i < pixels; ++i)
      argb[i] = 0xFF000000u | (uint32_t(rgb[i * 3]) << 16) | (uint32_t(rgb[i * 3 + 1]) << 8) | rgb[i * 3 + 2];
    if (!writer.AddFrame(argb)) return std::string();
    ++frames;
  }
  return frames > 0 ? writer.Finish() : std::string();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return Usage();
  const std::string out = argv[1], kind = argv[2];
  std::string bytes;
  if (kind == "vorbis") {
    bytes = VorbisOnlyOgg(std::atof(argv[3]));
  } else if (kind == "frames" && argc == 7) {
    MovieSpec spec;
    spec.width = std::atoi(argv[3]);
    spec.height = std::atoi(argv[4]);
    spec.fpsNumerator = std::atoi(argv[5]);
    spec.quality = std::atoi(argv[6]);
    if (spec.width <= 0 || spec.height <= 0 || spec.fpsNumerator <= 0) return Usage();
    bytes = MovieOfInputFrames(spec);
  } else if ((kind == "solid" || kind == "detailed") && argc >= 7) {
    MovieSpec spec;
    spec.width = std::atoi(argv[3]);
    spec.height = std::atoi(argv[4]);
    spec.fpsNumerator = std::atoi(argv[5]);
    if (kind == "solid") {
      std::vector<ColourRun> runs;
      for (int i = 6; i < argc; ++i) {
        const std::string arg = argv[i];
        const size_t colon = arg.find(':');
        if (colon == std::string::npos) return Usage();
        runs.push_back({uint32_t(std::strtoul(arg.substr(0, colon).c_str(), nullptr, 16)),
                        std::atoi(arg.c_str() + colon + 1)});
      }
      bytes = SolidColourMovie(spec, runs);
    } else {
      const int frames = int(std::atof(argv[6]) * spec.fpsNumerator);
      if (argc > 7) spec.bitrate = std::atoi(argv[7]);
      MovieWriter writer(spec);
      for (int i = 0; i < frames; ++i)
        if (!writer.AddFrame(DetailedPicture(spec.width, spec.height, i))) break;
      bytes = writer.Finish();
    }
  } else {
    return Usage();
  }
  if (bytes.empty() || !WriteBytes(out, bytes)) {
    std::fprintf(stderr, "make_movie: could not write %s\n", out.c_str());
    return 1;
  }
  return 0;
}
