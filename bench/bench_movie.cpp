// The cost of playing a movie: a 1024x768, 25 fps movie of moving detailed
// content at about 3 Mbit/s, written by our movie writer when the benchmark
// starts, played by the movie entity with a fixed step of one frame period
// (every frame decoded, converted and uploaded to its texture; nothing is
// presented), beside libtheora's own decode-only rate for the same file.
// Usage: bench_movie [seconds of movie]   (default 10)
// Runs headless (offscreen video, one rasteriser thread) unless told
// otherwise by the environment.
#include <ogg/ogg.h>
#include <theora/theoradec.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/kes.h"
#include "framework/MovieEntity.h"
#include "tools/movie/MovieWriter.h"

namespace {

constexpr int kWidth = 1024, kHeight = 768, kFps = 25;

double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// libtheora alone: every packet decoded and its picture fetched.
int DecodeOnly(const std::string& bytes) {
  ogg_sync_state sync;
  ogg_sync_init(&sync);
  char* buffer = ogg_sync_buffer(&sync, long(bytes.size()));
  bytes.copy(buffer, bytes.size());
  ogg_sync_wrote(&sync, long(bytes.size()));
  ogg_stream_state stream;
  bool haveStream = false;
  th_info info;
  th_comment comment;
  th_info_init(&info);
  th_comment_init(&comment);
  th_setup_info* setup = nullptr;
  th_dec_ctx* decoder = nullptr;
  int frames = 0;
  ogg_page page;
  while (ogg_sync_pageout(&sync, &page) == 1) {
    if (!haveStream) {
      ogg_stream_init(&stream, ogg_page_serialno(&page));
      haveStream = true;
    }
    if (ogg_stream_pagein(&stream, &page) != 0) continue;
    ogg_packet packet;
    while (ogg_stream_packetout(&stream, &packet) == 1) {
      if (!decoder) {
        if (th_decode_headerin(&info, &comment, &setup, &packet) > 0) continue;
        decoder = th_decode_alloc(&info, setup);
        if (!decoder) break;
      }
      if (th_decode_packetin(decoder, &packet, nullptr) >= 0) {
        th_ycbcr_buffer picture;
        th_decode_ycbcr_out(decoder, picture);
        ++frames;
      }
    }
  }
  if (decoder) th_decode_free(decoder);
  if (setup) th_setup_free(setup);
  th_comment_clear(&comment);
  th_info_clear(&info);
  if (haveStream) ogg_stream_clear(&stream);
  ogg_sync_clear(&sync);
  return frames;
}

}  // namespace

int main(int argc, char** argv) {
  const double movieSeconds = argc > 1 ? std::atof(argv[1]) : 10.0;
  const int frames = int(movieSeconds * kFps);
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("LP_NUM_THREADS", "0", 0);

  // The input.
  double t = Now();
  moviewriter::MovieSpec spec;
  spec.width = kWidth;
  spec.height = kHeight;
  spec.fpsNumerator = kFps;
  spec.bitrate = 3000000;
  moviewriter::MovieWriter writer(spec);
  for (int i = 0; i < frames; ++i) writer.AddFrame(moviewriter::DetailedPicture(kWidth, kHeight, i));
  const std::string bytes = writer.Finish();
  char path[] = "/tmp/bench_movie_XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0 || !moviewriter::WriteBytes(path, bytes)) {
    std::fprintf(stderr, "bench_movie: cannot write the movie\n");
    return 1;
  }
  close(fd);
  std::printf("input: %dx%d, %d fps, %d frames, %.2f Mbit/s, written in %.1f s\n", kWidth, kHeight, kFps, frames,
              double(bytes.size()) * 8.0 / movieSeconds / 1e6, Now() - t);

  // libtheora alone.
  t = Now();
  double cpu = CpuSeconds();
  const int decodedOnly = DecodeOnly(bytes);
  double wall = Now() - t, cpuUsed = CpuSeconds() - cpu;
  std::printf("libtheora decode only: %d frames in %.3f s (%.3f s CPU): %.1f frames/s, %.2fx real time\n",
              decodedOnly, wall, cpuUsed, decodedOnly / wall, decodedOnly / double(kFps) / wall);

  // The movie entity on a started engine.
  KES* kes = kesCreate(KES_VERSION);
  kes->System_SetStateBool(KES_WINDOWED, true);
  kes->System_SetStateBool(KES_USESOUND, false);
  kes->System_SetStateInt(KES_SCREENWIDTH, kWidth);
  kes->System_SetStateInt(KES_SCREENHEIGHT, kHeight);
  if (!kes->System_Initiate()) {
    std::fprintf(stderr, "bench_movie: %s\n", kes->System_GetErrorMessage());
    return 1;
  }
  int updates = 0;
  {
    OrvexFramework::CMovieEntity movie;
    // One period a step, a hair long so that float rounding of the clock
    // never lands an index twice.
    const float dt = 1.0f / kFps * (1.0f + 1e-5f);
    t = Now();
    cpu = CpuSeconds();
    movie.PlayMovie(path, "");
    while (movie.IsPlaying() && updates < frames * 2) {
      movie.Update(dt);
      ++updates;
    }
    wall = Now() - t;
    cpuUsed = CpuSeconds() - cpu;
  }
  const int shown = updates - 1;  // the last update only ends the movie
  std::printf("movie entity: %d frames in %.3f s (%.3f s CPU): %.1f frames/s, %.2fx real time\n", shown, wall,
              cpuUsed, shown / wall, shown / double(kFps) / wall);
  kes->System_Shutdown();
  kes->Release();
  unlink(path);
  return 0;
}
