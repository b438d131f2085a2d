// Start-up time of the program: from starting the process to the first
// frame, headless. Each iteration starts this executable again as a child
// that runs the program exactly as main does (registrations, GameApp,
// Init, the run loop) over the data/ and app.ini beside it, with its own
// empty user folder; the child reports the monotonic time of its first
// render through a pipe and quits. The target is under 300 ms.
// KES_BENCH_PLAIN_HEAP=1 leaves the program's heap preparation out (see
// platform/Memory.h), to show what it gains.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/kes.h"
#include "framework/Engine.h"
#include "framework/script/ScriptRegistration.h"
#include "platform/Memory.h"
#include "platform/Paths.h"
#include "game/base/GameApp.h"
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

std::string g_self;

void BM_StartupToFirstFrame(benchmark::State& state) {
  char dir[] = "/tmp/kes-bench-startup-XXXXXX";
  if (!mkdtemp(dir)) {
    state.SkipWithError("no temporary folder");
    return;
  }
  setenv("XDG_DATA_HOME", dir, 1);
  setenv("XDG_STATE_HOME", dir, 1);
  setenv("XDG_DATA_DIRS", dir, 1);
  for (auto _ : state) {
    int fds[2];
    if (pipe(fds) != 0) {
      state.SkipWithError("no pipe");
      break;
    }
    const int64_t start = NowNs();
    const pid_t pid = fork();
    if (pid == 0) {
      close(fds[0]);
      const std::string fd = std::to_string(fds[1]);
      execl(g_self.c_str(), g_self.c_str(), "--child", fd.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    int64_t firstFrame = 0;
    const bool got = read(fds[0], &firstFrame, sizeof firstFrame) == sizeof firstFrame;
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!got || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("the program did not reach its first frame");
      break;
    }
    const double seconds = double(firstFrame - start) / 1e9;
    state.SetIterationTime(seconds);
    if (seconds >= 0.3) std::fprintf(stderr, "start-up took %.0f ms, over the 300 ms target\n", seconds * 1000);
  }
  const std::string cleanup = std::string("rm -rf '") + dir + "'";
  if (std::system(cleanup.c_str()) != 0) std::perror("rm");
}
BENCHMARK(BM_StartupToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--child") == 0) return RunChild(std::atoi(argv[2]));
  if (!getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
  if (!getenv("SDL_AUDIODRIVER")) setenv("SDL_AUDIODRIVER", "dummy", 1);
  g_self = plat::ProgramFolder() + "bench_startup";
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
