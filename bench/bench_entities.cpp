// The entity manager's per-frame costs over 5,000 entities in trees up to
// five deep: the update pass with empty updates, a full re-sort of the
// render list, and the render walk with empty renders.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "bench_engine.h"
#include "framework/Engine.h"
#include "framework/Entity.h"
#include "framework/EntityManager.h"

namespace {

constexpr int kEntities = 5000;

using benchengine::BenchEngine;

// 1,000 trees: a root with a chain of four below it (depths 1 to 5), with
// layers on the roots only and depths everywhere, so that the sort keys
// walk the whole chain.
struct Scene {
  std::unique_ptr<BenchEngine> engine = std::make_unique<BenchEngine>();
  EntityManager* manager = engine->GetEntityManager();

  Scene() {
    uint32_t seed = 12345u;
    auto next = [&seed] {
      seed = seed * 1664525u + 1013904223u;
      return seed >> 8;
    };
    for (int tree = 0; tree < kEntities / 5; ++tree) {
      OrvexFramework::CEntity* parent = nullptr;
      for (int depth = 0; depth < 5; ++depth) {
        auto* e = new OrvexFramework::CEntity;
        e->SetZ(float(next() % 1000) / 100.0f);
        if (depth == 0) e->SetLayer(float(next() % 8));
        if (parent) e->AttachTo(parent);
        manager->AddEntity(e);
        parent = e;
      }
    }
    manager->Update(0.0f);  // pending to the update list
    manager->Render();      // first sort
  }
};

void BM_UpdatePass(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) scene.manager->Update(0.016f);
  state.SetItemsProcessed(state.iterations() * kEntities);
}
BENCHMARK(BM_UpdatePass)->Unit(benchmark::kMicrosecond);

void BM_FullResort(benchmark::State& state) {
  Scene scene;
  // Each iteration first gives every entity a new depth (not timed), so the
  // sort starts from an unsorted list.
  uint32_t seed = 777u;
  for (auto _ : state) {
    state.PauseTiming();
    for (OrvexFramework::CEntity* e : scene.manager->GetEntities()) {
      seed = seed * 1664525u + 1013904223u;
      e->SetZ(float((seed >> 8) % 1000) / 100.0f);
    }
    state.ResumeTiming();
    scene.manager->SortRenderList();
  }
  state.SetItemsProcessed(state.iterations() * kEntities);
}
BENCHMARK(BM_FullResort)->Unit(benchmark::kMicrosecond);

void BM_RenderWalk(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) scene.manager->Render();
  state.SetItemsProcessed(state.iterations() * kEntities);
}
BENCHMARK(BM_RenderWalk)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
