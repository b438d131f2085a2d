// The play field's hit test and the memory behind it.
//
// BM_FindObjectByPos: a scene of 200 game objects of 64 to 256 pixels, a
// third of them turned and some scaled, over eight textures whose pictures
// have transparent holes and corners (a ring in a square). One iteration is
// one FindObjectByPos at the next of 4,096 fixed points spread over the
// screen; the figure to read is the median of the repetitions.
//
// BM_ShippedTextureCopies: every picture under data/ loaded as the game
// loads it; the counters give the texels of the textures (sides rounded up
// to powers of two), the bytes a 32-bit ARGB CPU copy of them would take
// (a texture loaded from a file keeps none: a lock decodes the file again),
// the bytes of one byte per texel (at most what the alpha kept for hit
// tests takes: only the images' own texels of pictures that are not
// opaque throughout), the resident memory that loading them added (the
// pictures still waiting for the device included), and the bytes the
// textures keep on the CPU once each was drawn (kesTextureCpuBytes).
//
//   cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DKES_BENCH=ON
//   cmake --build build-bench --target bench_play_field
//   SDL_VIDEODRIVER=offscreen build-bench/bench/bench_play_field
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench_engine.h"
#include "engine/kes.h"
#include "engine/kesAnimation.h"
#include "framework/Engine.h"
#include "framework/EntityManager.h"
#include "game/application/ScriptRegistrationTable.h"
#include "game/level/GameObject.h"
#include "game/level/PlayField.h"

namespace {

constexpr int kObjects = 200;
constexpr int kPoints = 4096;

using benchengine::BenchEngine;

KES* StartEngine() {
  KES* kes = kesCreate(KES_VERSION);
  kes->System_SetStateBool(KES_WINDOWED, true);
  kes->System_SetStateBool(KES_USESOUND, false);
  kes->System_SetStateInt(KES_SCREENWIDTH, 1024);
  kes->System_SetStateInt(KES_SCREENHEIGHT, 768);
  kes->System_SetStateString(KES_LOGFILE, "/dev/null");
  if (!kes->System_Initiate()) {
    std::fprintf(stderr, "System_Initiate: %s\n", kes->System_GetErrorMessage());
    kes->Release();
    return nullptr;
  }
  return kes;
}

// A square picture of side `size`: a ring from 0.3 to 0.5 of the side
// around its centre, everything else fully transparent.
HTEXTURE RingTexture(KES* kes, int size) {
  const HTEXTURE texture = kes->Texture_Create(size, size);
  uint32_t* texels = kes->Texture_Lock(texture, false);
  const int width = kes->Texture_GetWidth(texture, false);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float d = std::hypot(float(x) + 0.5f - size / 2.0f, float(y) + 0.5f - size / 2.0f) / float(size);
      texels[y * width + x] = d >= 0.3f && d < 0.5f ? 0xFFC08040u : 0x00000000u;
    }
  kes->Texture_Unlock(texture);
  return texture;
}

struct Field {
  KES* kes = nullptr;
  std::unique_ptr<BenchEngine> engine;
  std::vector<HTEXTURE> textures;
  CPlayField* field = nullptr;
  std::vector<std::pair<float, float>> points;

  Field() {
    RunScriptRegistrations();
    kes = StartEngine();
    if (!kes) return;
    engine = std::make_unique<BenchEngine>(kes);
    for (int i = 0; i < 8; ++i) textures.push_back(RingTexture(kes, 64 + i * 192 / 7));
    field = new CPlayField("playField", nullptr);
    uint32_t seed = 12345u;
    auto next = [&seed](int range) {
      seed = seed * 1664525u + 1013904223u;
      return int((seed >> 8) % uint32_t(range));
    };
    for (int i = 0; i < kObjects; ++i) {
      const int t = next(8);
      const float size = float(64 + t * 192 / 7);
      auto* animation = new kesAnimation(textures[size_t(t)], 1, 0.0f, 0.0f, 0.0f, size, size);
      animation->SetHotSpot(size / 2.0f, size / 2.0f);
      const float rotation = i % 3 == 0 ? float(next(360)) : 0.0f;
      const float scale = i % 5 == 0 ? 0.75f + float(next(100)) / 200.0f : 1.0f;
      field->CreateObject("object" + std::to_string(i), animation, float(next(1024)), float(next(768)),
                          float(next(20)), rotation, scale, scale);
    }
    for (int i = 0; i < kPoints; ++i) points.emplace_back(float(next(1024)), float(next(768)));
  }

  ~Field() {
    if (!engine) return;
    // The textures go while the engine object lives: the engine front
    // shuts it down and lets go of it.
    for (HTEXTURE t : textures) kes->Texture_Free(t);
    engine.reset();  // deletes the play field and the objects with it
  }
};

void BM_FindObjectByPos(benchmark::State& state) {
  static Field field;
  if (!field.field) {
    state.SkipWithError("no engine");
    return;
  }
  size_t i = 0;
  int hits = 0;
  for (auto _ : state) {
    const auto& p = field.points[i++ % field.points.size()];
    CGameObject* hit = field.field->FindObjectByPos(p.first, p.second);
    hits += hit != nullptr;
    benchmark::DoNotOptimize(hit);
  }
  state.counters["objects"] = kObjects;
  state.counters["hit_ratio"] = double(hits) / double(state.iterations());
}
BENCHMARK(BM_FindObjectByPos)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

long ResidentBytes() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * 4096;
}

void BM_ShippedTextureCopies(benchmark::State& state) {
  KES* kes = StartEngine();
  if (!kes) {
    state.SkipWithError("no engine");
    return;
  }
  double texels = 0.0;
  int count = 0;
  long residentAdded = 0;
  double kept = 0.0;
  for (auto _ : state) {
    std::vector<HTEXTURE> loaded;
    const long before = ResidentBytes();
    namespace fs = std::filesystem;
    for (const auto& entry : fs::recursive_directory_iterator(KES_SOURCE_DIR "data")) {
      const std::string ext = entry.path().extension().string();
      if (!entry.is_regular_file() || (ext != ".png" && ext != ".jpg" && ext != ".bmp" && ext != ".tga"))
        continue;
      const HTEXTURE t = kes->Texture_Load(entry.path().string().c_str(), 0, false);
      if (!t) continue;
      loaded.push_back(t);
      texels += double(kes->Texture_GetWidth(t, false)) * double(kes->Texture_GetHeight(t, false));
    }
    residentAdded = ResidentBytes() - before;
    count = int(loaded.size());
    // Drawn once, each picture is on the device: what stays on the CPU is
    // what the textures keep for hit tests and locks.
    if (kes->Gfx_BeginScene()) {
      for (HTEXTURE t : loaded) {
        kesQuad q;
        q.tex = t;
        for (int i = 0; i < 4; ++i) q.v[i].col = 0xFFFFFFFFu;
        q.v[1].x = q.v[2].x = q.v[2].y = q.v[3].y = 1.0f;
        kes->Gfx_RenderQuad(&q);
      }
      kes->Gfx_EndScene();
    }
    kept = 0.0;
    for (HTEXTURE t : loaded) kept += double(kesTextureCpuBytes(kes, t));
    for (HTEXTURE t : loaded) kes->Texture_Free(t);
  }
  state.counters["textures"] = count;
  state.counters["texels"] = texels;
  state.counters["cpu_copy_bytes"] = texels * 4.0;
  state.counters["alpha_only_bytes"] = texels;
  state.counters["kept_cpu_bytes"] = kept;
  state.counters["resident_added_bytes"] = double(residentAdded);
  kes->System_Shutdown();
  kes->Release();
}
BENCHMARK(BM_ShippedTextureCopies)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
