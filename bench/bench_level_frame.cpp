// One frame of each shipped level (the study, then the kitchen), in the
// real program started in-process over the data/ beside this executable,
// headless, with every piece of the game panel at work: the entity manager's update (the level
// screen, its play field and scene script, the game panel with its
// counter, turning and breaking cubes, falling fragments and dropping
// cubes, the open toolbar with the level's tools and its blinking button, the
// hint's spark and tail, the effectors of the found objects in flight
// with their trails, the particle systems) and its render walk that
// builds the frame's draw list into the engine's batch. The scene's begin
// and end (the batch's last draw and the rasterising) are outside the
// timed part, and so are the steps that start a new wave of finds and a
// new hint half-way, so that the pieces stay busy over all timed frames.
// The figure is the median of the frames' CPU times (the 90th percentile
// and the longest frame beside it); the target is under 2 ms.
//
//   cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DKES_BENCH=ON -DKES_TESTS=OFF
//   cmake --build build-bench --target bench_level_frame
//   build-bench/bench/bench_level_frame
//   KES_BENCH_LEVEL=kitchen build-bench/bench/bench_level_frame   (only the second level)
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/kes.h"
#include "framework/EntityManager.h"
#include "framework/script/ScriptManager.h"
#include "game/application/ScriptRegistrationTable.h"
#include "platform/Paths.h"
#include "game/application/GameApp.h"
#include "game/base/ProfileManager.h"
#include "game/application/Program.h"
#include "game/level/LevelScreen.h"
#include "game/level/GamePanel.h"

namespace {

constexpr float kStep = 0.02f;

// The CPU time of this thread only: the software OpenGL driver rasterises
// on threads of its own, which may still run during the next frame's
// update and would be counted by the process's clock.
int64_t CpuNs() {
  timespec ts;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

OrvexFramework::GameApp* g_app = nullptr;

// One frame as the engine's frame and render callbacks make it, with the
// scene's begin and end left out of the time.
int64_t Frame(KES* kes, EntityManager* manager) {
  const int64_t start = CpuNs();
  manager->Update(kStep);
  const int64_t updated = CpuNs();
  kes->Gfx_BeginScene(0);
  const int64_t begun = CpuNs();
  manager->Render();
  const int64_t drawn = CpuNs();
  kes->Gfx_EndScene();
  return (updated - start) + (drawn - begun);
}

CGamePanel* Panel() {
  CLevelScreen* level = CProfileManager::GetInstance()->GetCurrentLevelScreen();
  return level ? level->GetGamePanel() : nullptr;
}

void Run(const char* lua) { CScriptManager::GetInstance()->DoString(lua); }

// The levels the frame is measured in, each with its own tools and waves
// of finds: the study and the kitchen (KES_BENCH_LEVEL=study or kitchen
// measures only that one).
struct BenchLevel {
  const char* name;
  const char* load;
  const char* tools;
  const char* firstWave;
  const char* secondWave;
};

const BenchLevel kLevels[] = {
    {"study", "load_level('data/Scripts/Levels/Level1.lua', false)",
     "for _, name in ipairs({'Key', 'Matches'}) do playField:OnObjectFound(playField:GetObject(name)) end",
     "for _, name in ipairs({'Apple', 'Book', 'Clock', 'Cup'}) do playField:OnObjectFound(playField:GetObject(name)) end",
     "for _, name in ipairs({'Hat', 'Feather', 'Pear'}) do playField:OnObjectFound(playField:GetObject(name)) end"},
    {"kitchen", "load_level('data/Scripts/Levels/Level2.lua', false)",
     "for _, name in ipairs({'Mitt'}) do playField:OnObjectFound(playField:GetObject(name)) end",
     "for _, name in ipairs({'Teapot', 'Jar', 'Spoon', 'Bread'}) do playField:OnObjectFound(playField:GetObject(name)) end",
     "for _, name in ipairs({'Cheese', 'Lens', 'Wick'}) do playField:OnObjectFound(playField:GetObject(name)) end"},
};

// A wave of finds: objects fly to their cubes, cubes turn or break (their
// fragments fall, the cubes above drop), and the hint's spark flies.
void StartWave(const char* finds) {
  Run(finds);
  if (CGamePanel* panel = Panel()) {
    panel->RearmHint();
    panel->ButtonPress("MSG_HINT");
  }
}

// Loads the level as the game does (the main menu's "Play", or the study's
// "next level" answer after the study has gone); it fades in, its tools are found and reach the toolbar,
// which opens; then the first wave of finds.
void StartLevel(const BenchLevel& level) {
  KES* kes = g_app->GetKES();
  EntityManager* manager = g_app->GetEntityManager();
  // The level before goes first, as the study's "next level" answer
  // closes the study before it loads the kitchen.
  if (CLevelScreen* before = CProfileManager::GetInstance()->GetCurrentLevelScreen()) {
    before->ScreenDestroy();
    for (int i = 0; i < 5; ++i) Frame(kes, manager);
  }
  Run(level.load);
  for (int i = 0; i < 40; ++i) Frame(kes, manager);
  Run(level.tools);
  for (int i = 0; i < 125; ++i) Frame(kes, manager);
  if (CGamePanel* panel = Panel()) panel->ButtonPress("MSG_OPEN_TOOLBAR");
  StartWave(level.firstWave);
  for (int i = 0; i < 5; ++i) Frame(kes, manager);
}

void BM_LevelFrame(benchmark::State& state, const BenchLevel* level) {
  StartLevel(*level);
  if (!Panel()) {
    state.SkipWithError("the level did not start");
    return;
  }
  KES* kes = g_app->GetKES();
  EntityManager* manager = g_app->GetEntityManager();
  std::vector<int64_t> times;
  int frame = 0;
  for (auto _ : state) {
    if (frame++ == 50)
      StartWave(level->secondWave);
    const int64_t ns = Frame(kes, manager);
    state.SetIterationTime(double(ns) / 1e9);
    times.push_back(ns);
  }
  std::sort(times.begin(), times.end());
  if (!times.empty()) {
    state.counters["median_ms"] = double(times[times.size() / 2]) / 1e6;
    state.counters["p90_ms"] = double(times[times.size() * 9 / 10]) / 1e6;
    state.counters["max_ms"] = double(times.back()) / 1e6;
  }
  // What the frame walks: every live entity and those on the render list.
  state.counters["entities"] = double(manager->GetEntities().size());
  state.counters["rendered"] = double(manager->GetRenderList().size());
  state.counters["screens"] = double(manager->GetScreens().size());
}

bool StartProgram() {
  char dir[] = "/tmp/kes-bench-level-XXXXXX";
  if (!mkdtemp(dir)) return false;
  setenv("XDG_DATA_HOME", dir, 1);
  setenv("XDG_STATE_HOME", dir, 1);
  setenv("XDG_DATA_DIRS", dir, 1);
  if (chdir(plat::ProgramFolder().c_str()) != 0) return false;
  RunScriptRegistrations();
  OrvexFramework::GameApp::SetFirstScreenSkipped(true);
  g_app = new OrvexFramework::GameApp();
  if (!g_app->Init()) return false;
  CScriptManager::GetInstance()->DoString(
      "local pm = GetGameManager():GetProfileManager() pm:AddNewProfile('Bench') pm:SetCurrentProfile('Bench')");
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (!getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
  if (!getenv("SDL_AUDIODRIVER")) setenv("SDL_AUDIODRIVER", "dummy", 1);
  if (!StartProgram()) {
    std::fprintf(stderr, "the program did not start\n");
    return 1;
  }
  const char* only = getenv("KES_BENCH_LEVEL");
  for (const BenchLevel& level : kLevels)
    if (!only || level.name == std::string(only))
      benchmark::RegisterBenchmark((std::string("BM_LevelFrame/") + level.name).c_str(), BM_LevelFrame, &level)
          ->UseManualTime()
          ->Unit(benchmark::kMicrosecond)
          ->Iterations(100);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  delete g_app;
  OrvexFramework::EndProgramSingletons();
  return 0;
}
