// The sprite workload shared by the two sprite benchmarks: N sprites of
// SxS pixels that move at constant speed and bounce off the edges of a
// 1024x768 screen, stepped with a fixed time per frame so that both
// programs do the same work whatever their frame rate.
#pragma once
#include <time.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace benchsprites {

constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;
constexpr float kStep = 1.0f / 60.0f;

struct Settings {
  int bunnies = 50000;
  int size = 8;
  int frames = 300;
};

inline int EnvInt(const char* name, int fallback) {
  const char* v = std::getenv(name);
  if (!v || !*v) return fallback;
  int n = std::atoi(v);
  return n > 0 ? n : fallback;
}

inline Settings ReadSettings() {
  Settings s;
  s.bunnies = EnvInt("BUNNIES", s.bunnies);
  s.size = EnvInt("SIZE", s.size);
  s.frames = EnvInt("FRAMES", s.frames);
  return s;
}

struct Sprite {
  float x, y, vx, vy;
  uint32_t color;
};

// Deterministic start positions, speeds and tints.
inline std::vector<Sprite> MakeSprites(const Settings& s) {
  std::vector<Sprite> sprites(size_t(s.bunnies));
  uint32_t seed = 12345u;
  auto next = [&seed]() {
    seed = seed * 1664525u + 1013904223u;
    return float(seed >> 8) / float(1 << 24);
  };
  for (Sprite& sp : sprites) {
    sp.x = next() * float(kScreenWidth - s.size);
    sp.y = next() * float(kScreenHeight - s.size);
    sp.vx = (next() - 0.5f) * 400.0f;
    sp.vy = (next() - 0.5f) * 400.0f;
    sp.color = 0xFF000000u | (uint32_t(128 + next() * 127) << 16) | (uint32_t(128 + next() * 127) << 8) |
               uint32_t(128 + next() * 127);
  }
  return sprites;
}

inline void Move(Sprite& sp, float limitX, float limitY) {
  sp.x += sp.vx * kStep;
  sp.y += sp.vy * kStep;
  if (sp.x < 0) {
    sp.x = -sp.x;
    sp.vx = -sp.vx;
  } else if (sp.x > limitX) {
    sp.x = 2 * limitX - sp.x;
    sp.vx = -sp.vx;
  }
  if (sp.y < 0) {
    sp.y = -sp.y;
    sp.vy = -sp.vy;
  } else if (sp.y > limitY) {
    sp.y = 2 * limitY - sp.y;
    sp.vy = -sp.vy;
  }
}

// ARGB texels of a soft disc: opaque in the middle, fading at the rim.
inline std::vector<uint32_t> DiscTexels(int size) {
  std::vector<uint32_t> px(size_t(size) * size_t(size));
  const float c = (float(size) - 1) / 2, r = float(size) / 2;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float dx = float(x) - c, dy = float(y) - c;
      float d = (dx * dx + dy * dy) / (r * r);
      uint32_t a = d >= 1 ? 0 : uint32_t((1 - d * d) * 255);
      px[size_t(y) * size_t(size) + size_t(x)] = (a << 24) | 0xFFFFFFu;
    }
  return px;
}

using Clock = std::chrono::steady_clock;

// CPU seconds used so far by the calling thread (the main thread: moving
// the sprites, batching, and whatever the driver does in its draw calls)
// and by the whole process (the driver's rasteriser threads with it).
inline double ThreadCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}
inline double ProcessCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// The timed part of a run: wall time and CPU time of the main thread and
// of the process.
struct Timing {
  Clock::time_point wall = Clock::now();
  double thread = ThreadCpuSeconds();
  double process = ProcessCpuSeconds();
};

// Prints the run's line: the frame rate, and the CPU milliseconds a frame
// cost the main thread and the whole process.
inline void Report(const Settings& s, int frames, const Timing& start) {
  const double seconds = std::chrono::duration<double>(Clock::now() - start.wall).count();
  const double thread = ThreadCpuSeconds() - start.thread, process = ProcessCpuSeconds() - start.process;
  std::printf("frames=%d bunnies=%d size=%d seconds=%.3f fps=%.2f main_cpu_ms=%.2f process_cpu_ms=%.2f\n", frames,
              s.bunnies, s.size, seconds, seconds > 0 ? double(frames) / seconds : 0.0,
              frames > 0 ? thread * 1000 / frames : 0.0, frames > 0 ? process * 1000 / frames : 0.0);
  std::fflush(stdout);
}

}  // namespace benchsprites
