// Start-up time of the program: from starting the process to the first
// frame (the first logo), headless by default (SDL_VIDEODRIVER=offscreen;
// run it under xvfb-run with SDL_VIDEODRIVER=x11 for a real X display).
// On a screen no larger than the window (Xvfb's 1024x768, say) the program
// warns in a message box that it goes full screen, and a real box waits
// for a click that nobody gives here: the child answers every box at once
// as its first button (the box's line on standard error still shows that
// it came), so such a run measures the start in full screen.
// Each iteration starts this executable again as a child that runs the
// program exactly as main does (registrations, GameApp, Init, the run
// loop) over the data/ and app.ini beside it, with its own empty user
// folder; the child reports the monotonic time of its first render through
// a pipe and quits. Side by side, in the same iteration and in turns, a
// child opens a bare SDL window with an OpenGL 3.3 context, clears it and
// swaps: the floor that SDL and the driver set. The run ends with the
// medians of both and of their difference per pair (the target: the
// program at most 100 ms behind the bare window, and under 300 ms).
// KES_BENCH_PLAIN_HEAP=1 leaves the program's heap preparation out (see
// platform/Memory.h), to show what it gains.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/kes.h"
#include "framework/Engine.h"
#include "game/application/ScriptRegistrationTable.h"
#include "platform/Memory.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "game/application/GameApp.h"
#include "game/application/Program.h"

namespace {

int64_t NowNs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

int g_reportFd = -1;
bool g_reported = false;

bool FirstRender() {
  const bool answer = OrvexFramework::CEngine::RenderCallback();
  if (!g_reported) {
    g_reported = true;
    const int64_t now = NowNs();
    if (write(g_reportFd, &now, sizeof now) != sizeof now) std::perror("write");
    if (auto* app = OrvexFramework::GetGameApp()) app->Shutdown(true);
  }
  return answer;
}

int RunChild(int fd) {
  g_reportFd = fd;
  plat::SetMessageBoxOverride([](const std::string&, const std::string&, int flags) {
    return (flags & 0x0F) == plat::kMbYesNo ? plat::kIdYes : plat::kIdOk;
  });
  if (!getenv("KES_BENCH_PLAIN_HEAP")) plat::PrepareProcessMemory();
  if (chdir(plat::ProgramFolder().c_str()) != 0) std::perror("chdir");
  RunScriptRegistrations();
  auto* app = new OrvexFramework::GameApp();
  const bool started = app->Init();
  if (started) {
    app->GetKES()->System_SetStateFunc(KES_RENDERFUNC, &FirstRender);
    app->Run();
  }
  delete app;
  OrvexFramework::EndProgramSingletons();
  return started ? 0 : 1;
}

// The bare window: SDL's video, a window of the game's size with an OpenGL
// 3.3 core context, one cleared frame swapped.
int RunBareChild(int fd) {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1024, 768,
                                        SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
  SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
  if (!context) return 1;
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  SDL_GL_SwapWindow(window);
  const int64_t now = NowNs();
  if (write(fd, &now, sizeof now) != sizeof now) std::perror("write");
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}

std::string g_self;

// Starts a child of the given kind; the seconds from its start to its first
// frame, or a negative number when it did not get there.
double TimeChild(const char* kind) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  const int64_t start = NowNs();
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    const std::string fd = std::to_string(fds[1]);
    execl(g_self.c_str(), g_self.c_str(), kind, fd.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  int64_t firstFrame = 0;
  const bool got = read(fds[0], &firstFrame, sizeof firstFrame) == sizeof firstFrame;
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!got || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return double(firstFrame - start) / 1e9;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void BM_StartupToFirstFrame(benchmark::State& state) {
  char dir[] = "/tmp/kes-bench-startup-XXXXXX";
  if (!mkdtemp(dir)) {
    state.SkipWithError("no temporary folder");
    return;
  }
  setenv("XDG_DATA_HOME", dir, 1);
  setenv("XDG_STATE_HOME", dir, 1);
  setenv("XDG_DATA_DIRS", dir, 1);
  std::vector<double> program, bare, behind;
  bool programFirst = true;
  for (auto _ : state) {
    // In turns, so that a drift of the machine's speed weighs on both.
    double seconds = programFirst ? TimeChild("--child") : -1;
    const double floor = TimeChild("--bare");
    if (!programFirst) seconds = TimeChild("--child");
    programFirst = !programFirst;
    if (seconds < 0) {
      state.SkipWithError("the program did not reach its first frame");
      break;
    }
    if (floor < 0) {
      state.SkipWithError("the bare window did not reach its first frame");
      break;
    }
    state.SetIterationTime(seconds);
    program.push_back(seconds);
    bare.push_back(floor);
    behind.push_back(seconds - floor);
    if (seconds >= 0.3) std::fprintf(stderr, "start-up took %.0f ms, over the 300 ms target\n", seconds * 1000);
  }
  if (!program.empty()) {
    state.counters["bare_ms"] = Median(bare) * 1000;
    state.counters["behind_ms"] = Median(behind) * 1000;
    std::printf("first frame: the program %.0f ms, a bare SDL and OpenGL window %.0f ms; the program %.0f ms behind "
                "(medians of %zu pairs; target at most 100)\n",
                Median(program) * 1000, Median(bare) * 1000, Median(behind) * 1000, program.size());
  }
  const std::string cleanup = std::string("rm -rf '") + dir + "'";
  if (std::system(cleanup.c_str()) != 0) std::perror("rm");
}
BENCHMARK(BM_StartupToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--child") == 0) return RunChild(std::atoi(argv[2]));
  if (argc == 3 && std::strcmp(argv[1], "--bare") == 0) return RunBareChild(std::atoi(argv[2]));
  if (!getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
  if (!getenv("SDL_AUDIODRIVER")) setenv("SDL_AUDIODRIVER", "dummy", 1);
  g_self = plat::ProgramFolder() + "bench_startup";
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
