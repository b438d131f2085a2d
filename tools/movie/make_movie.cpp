// Writes a movie with known pictures, for trying the player by hand:
//   make_movie <out.ogv> solid <width> <height> <fps> <ARGB hex>:<frames> [...]
//   make_movie <out.ogv> detailed <width> <height> <fps> <seconds> [bitrate]
//   make_movie <out.ogg> vorbis <seconds>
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
               "       make_movie OUT vorbis SECONDS\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return Usage();
  const std::string out = argv[1], kind = argv[2];
  std::string bytes;
  if (kind == "vorbis") {
    bytes = VorbisOnlyOgg(std::atof(argv[3]));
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
