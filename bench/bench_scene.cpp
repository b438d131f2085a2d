// A level-sized scene through the entity manager: 1,500 sprite entities in
// 500 trees three deep, 100 animation entities, 50 text entities and 10
// particle-system entities, under the offscreen video driver. One
// iteration is one frame: EntityManager::Update, then Render into the
// engine's batch. The scene's end and the start of the next (the batch's
// last draw) are outside the timed part, and nothing is presented; the
// scene draws into a small render target so that rasterising costs next
// to nothing and the figure is the CPU work of the entities.
//
// The argument is the number of textures the trees' sprites are cut from:
// 1 is a level whose scenery shares one atlas; 4, with the sprites dealt
// out at random, changes texture at most quads and so draws the batch
// for nearly every sprite (the worst case).
//
//   cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DKES_BENCH=ON
//   cmake --build build-bench --target bench_scene
//   SDL_VIDEODRIVER=offscreen build-bench/bench/bench_scene
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench_engine.h"
#include "engine/kes.h"
#include "engine/kesAnimation.h"
#include "engine/kesParticle.h"
#include "engine/kesSprite.h"
#include "framework/Engine.h"
#include "framework/EntityManager.h"
#include "framework/FontTable.h"
#include "framework/ParticleSystemEntity.h"
#include "framework/SpriteEntity.h"
#include "framework/TextEntity.h"

namespace {

constexpr int kTrees = 500;  // three sprites each
constexpr int kAnimations = 100;
constexpr int kTexts = 50;
constexpr int kParticleSystems = 10;
constexpr float kStep = 1.0f / 60.0f;

using benchengine::BenchEngine;

struct Scene {
  KES* kes = nullptr;
  HTARGET target = 0;
  std::vector<HTEXTURE> textures;
  std::vector<std::unique_ptr<kesSprite>> sprites;
  std::vector<std::unique_ptr<kesAnimation>> animations;
  std::unique_ptr<BenchEngine> engine;
  EntityManager* manager = nullptr;
  int entities = 0;
  bool ok = false;

  explicit Scene(int treeTextures) {
    kes = kesCreate(KES_VERSION);
    kes->System_SetStateBool(KES_WINDOWED, true);
    kes->System_SetStateBool(KES_USESOUND, false);
    kes->System_SetStateInt(KES_SCREENWIDTH, 1024);
    kes->System_SetStateInt(KES_SCREENHEIGHT, 768);
    kes->System_SetStateString(KES_LOGFILE, "/dev/null");
    if (!kes->System_Initiate()) {
      std::fprintf(stderr, "System_Initiate: %s\n", kes->System_GetErrorMessage());
      return;
    }
    engine = std::make_unique<BenchEngine>(kes);
    target = kes->Target_Create(16, 16, false);
    manager = engine->GetEntityManager();

    // Four textures, so that the batch changes texture as a level does.
    for (int i = 0; i < 4; ++i) textures.push_back(kes->Texture_Create(128, 128));
    for (int i = 0; i < 16; ++i) {
      sprites.push_back(std::make_unique<kesSprite>(textures[size_t(i % treeTextures)], float(i % 4) * 32.0f,
                                                    float(i / 4) * 32.0f, 32.0f, 32.0f));
      sprites.back()->SetHotSpot(16, 16);
    }
    uint32_t seed = 12345u;
    auto next = [&seed](int range) {
      seed = seed * 1664525u + 1013904223u;
      return int((seed >> 8) % uint32_t(range));
    };

    // Trees: a root with a child and a grandchild, turned and scaled, so the
    // screen transform walks three levels.
    for (int tree = 0; tree < kTrees; ++tree) {
      OrvexFramework::CEntity* parent = nullptr;
      for (int depth = 0; depth < 3; ++depth) {
        auto* e = new OrvexFramework::CSpriteEntity;
        e->SetSprite(sprites[size_t(next(16))].get());
        e->SetColor(0xFF000000u | uint32_t(next(0xFFFFFF)));
        if (depth == 0) {
          e->SetXY(float(next(1024)), float(next(768)));
          e->SetLayer(float(next(4)));
        } else {
          e->SetXY(float(next(40) - 20), float(next(40) - 20));
          e->SetAngle(float(next(628)) / 100.0f);
          e->SetScale(0.5f + float(next(100)) / 100.0f);
          e->AttachTo(parent);
        }
        e->SetZ(float(next(1000)) / 100.0f);
        manager->AddEntity(e);
        parent = e;
      }
    }
    for (int i = 0; i < kAnimations; ++i) {
      animations.push_back(std::make_unique<kesAnimation>(textures[3], 8, 12.0f, 0.0f, 0.0f, 32.0f, 32.0f));
      auto* e = new OrvexFramework::CAnimEntity;
      e->SetAnimation(animations.back().get());
      animations.back()->Play();
      e->SetXY(float(next(1024)), float(next(768)));
      manager->AddEntity(e);
    }
    LoadFont("GUIFont", KES_SOURCE_DIR "data/Font/GUIFont.fnt");
    for (int i = 0; i < kTexts; ++i) {
      auto* e = new TextEntity("", nullptr);
      e->SetFont("GUIFont");
      e->SetText("Text number " + std::to_string(i) + ": 100%");
      e->SetXY(float(next(1024)), float(next(768)));
      manager->AddEntity(e);
    }
    for (int i = 0; i < kParticleSystems; ++i) {
      auto* e = new CParticleSystemEntity;
      e->SetParticleSystem(KES_SOURCE_DIR "data/ParticleSystem/Sparkle.psi", sprites[0].get());
      e->SetGeneration(true);
      e->SetXY(float(next(1024)), float(next(768)));
      manager->AddEntity(e);
    }
    entities = kTrees * 3 + kAnimations + kTexts + kParticleSystems;
    // Into the update list, sorted, and the particle systems filled.
    for (int frame = 0; frame < 120; ++frame) Frame();
    ok = true;
  }

  ~Scene() {
    if (!engine) {
      kes->Release();
      return;
    }
    for (HTEXTURE t : textures) kes->Texture_Free(t);
    kes->Target_Free(target);
    // The engine front deletes the entities and the fonts, then shuts the
    // engine down and lets go of it.
    engine.reset();
    animations.clear();
    sprites.clear();
  }

  void Frame() {
    kes->Gfx_BeginScene(target);
    manager->Update(kStep);
    manager->Render();
    kes->Gfx_EndScene();
  }
};

void BM_SceneFrame(benchmark::State& state) {
  Scene scene(int(state.range(0)));
  if (!scene.ok) {
    state.SkipWithError("no engine");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    scene.kes->Gfx_BeginScene(scene.target);
    state.ResumeTiming();
    scene.manager->Update(kStep);
    scene.manager->Render();
    state.PauseTiming();
    scene.kes->Gfx_EndScene();
    state.ResumeTiming();
  }
  state.counters["entities"] = double(scene.entities);
  int live = 0;
  for (OrvexFramework::CEntity* e : scene.manager->GetEntities())
    if (auto* p = dynamic_cast<CParticleSystemEntity*>(e))
      if (p->GetParticleSystem()) live += p->GetParticleSystem()->GetParticlesAlive();
  state.counters["particles"] = double(live);
}
BENCHMARK(BM_SceneFrame)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
