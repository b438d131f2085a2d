// CPU cost of putting one quad into the engine's batch with
// KES::Gfx_RenderQuad, without the draw calls: each iteration times 1000
// quads of one texture and blend word (exactly one full batch), and the
// batch is drawn outside the timed part. A second benchmark includes the
// draw calls for comparison.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

#include "engine/kes.h"

namespace {

constexpr int kQuadsPerBatch = 1000;

struct Engine {
  KES* kes = nullptr;
  HTEXTURE texture = 0;
  HTARGET target = 0;
  Engine() {
    kes = kesCreate(KES_VERSION);
    kes->System_SetStateBool(KES_WINDOWED, true);
    kes->System_SetStateBool(KES_USESOUND, false);
    kes->System_SetStateInt(KES_SCREENWIDTH, 64);
    kes->System_SetStateInt(KES_SCREENHEIGHT, 64);
    kes->System_SetStateString(KES_LOGFILE, "/dev/null");
    if (!kes->System_Initiate()) {
      std::fprintf(stderr, "System_Initiate: %s\n", kes->System_GetErrorMessage());
      return;
    }
    texture = kes->Texture_Create(8, 8);
    // A small render target keeps the drawing itself cheap.
    target = kes->Target_Create(16, 16, false);
  }
  ~Engine() {
    kes->Target_Free(target);
    kes->Texture_Free(texture);
    kes->System_Shutdown();
    kes->Release();
  }
  kesQuad Quad() const {
    kesQuad q;
    q.tex = texture;
    q.blend = BLEND_DEFAULT;
    const float xy[4][2] = {{1, 1}, {9, 1}, {9, 9}, {1, 9}};
    for (int i = 0; i < 4; ++i) {
      q.v[i].x = xy[i][0];
      q.v[i].y = xy[i][1];
      q.v[i].z = 0.5f;
      q.v[i].col = 0xFFFFFFFFu;
      q.v[i].tx = xy[i][0] / 8 - 0.125f;
      q.v[i].ty = xy[i][1] / 8 - 0.125f;
    }
    return q;
  }
};

Engine& TheEngine() {
  static Engine engine;
  return engine;
}

void BM_RenderQuadIntoBatch(benchmark::State& state) {
  Engine& e = TheEngine();
  kesQuad q = e.Quad();
  if (!e.kes->Gfx_BeginScene(e.target)) {
    state.SkipWithError("no scene");
    return;
  }
  e.kes->Gfx_RenderQuad(&q);  // states of the run applied once
  e.kes->Gfx_SetClipping();   // draws it
  double timed = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kQuadsPerBatch; ++i) {
      q.v[0].x = float(i & 7);
      e.kes->Gfx_RenderQuad(&q);
    }
    const auto end = std::chrono::steady_clock::now();
    const double seconds = std::chrono::duration<double>(end - start).count();
    state.SetIterationTime(seconds);
    timed += seconds;
    e.kes->Gfx_SetClipping();  // draws the batch, not timed
  }
  e.kes->Gfx_EndScene();
  state.SetItemsProcessed(state.iterations() * kQuadsPerBatch);
  if (state.iterations() > 0)
    state.counters["ns_per_quad"] = timed * 1e9 / (double(state.iterations()) * kQuadsPerBatch);
}
BENCHMARK(BM_RenderQuadIntoBatch)->UseManualTime();

void BM_RenderQuadWithDraws(benchmark::State& state) {
  Engine& e = TheEngine();
  kesQuad q = e.Quad();
  if (!e.kes->Gfx_BeginScene(e.target)) {
    state.SkipWithError("no scene");
    return;
  }
  for (auto _ : state) {
    for (int i = 0; i < kQuadsPerBatch; ++i) {
      q.v[0].x = float(i & 7);
      e.kes->Gfx_RenderQuad(&q);
    }
  }
  e.kes->Gfx_EndScene();
  state.SetItemsProcessed(state.iterations() * kQuadsPerBatch);
}
BENCHMARK(BM_RenderQuadWithDraws);

}  // namespace

BENCHMARK_MAIN();
