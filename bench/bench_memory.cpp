// Resident memory of the game in each level (the study, the kitchen)
// beside that of a minimal OpenGL window on the same machine. The graphics
// driver alone (with the software rasteriser, its code, its shader
// compiler and its buffers) takes a large share of any OpenGL program's
// memory; the window measures that floor, and the game's own share is the
// difference.
//
// One run starts this executable again as children, one after the other
// (the window, then each level), and prints the figures and the
// differences:
//   --window: SDL's video, a 1024x768 window with an OpenGL 3.3 core
//     context, 60 frames cleared and presented; then VmRSS;
//   --level <study|kitchen>: the program as main runs it (registrations,
//     GameApp, Init, the run loop) over the data/ and app.ini beside this
//     executable, with its own empty user folder; a player is made, the
//     level loaded as the main menu's "Play" does, and after 300 frames of
//     the level VmRSS is read and the program shut down.
// One run measures the window, then the study and the kitchen, each in a
// fresh process; KES_BENCH_LEVEL=study or kitchen measures only that one.
// KES_BENCH_PLAIN_HEAP=1 leaves the program's heap preparation out (see
// platform/Memory.h), to show what it costs in resident memory.
// Build it optimised (KES_BENCH=ON, Release) and run it headless with
// SDL_VIDEODRIVER=offscreen (or on an X server) and SDL_AUDIODRIVER=dummy.
#include <SDL.h>
#include <epoxy/gl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "engine/kes.h"
#include "framework/Engine.h"
#include "framework/script/ScriptManager.h"
#include "game/application/ScriptRegistrationTable.h"
#include "platform/Memory.h"
#include "platform/Paths.h"
#include "game/application/GameApp.h"
#include "game/application/Program.h"

namespace {

constexpr int kLevelFrames = 300;
constexpr int kWindowFrames = 60;

long ResidentKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return -1;
}

// With KES_BENCH_SMAPS=<folder> each child copies its memory map with the
// sizes of every mapping (/proc/self/smaps) there as <mode>.smaps when it
// measures, to see where the difference lies.
void KeepMemoryMap(const char* mode) {
  const char* folder = getenv("KES_BENCH_SMAPS");
  if (!folder) return;
  std::ifstream in("/proc/self/smaps");
  std::ofstream out(std::string(folder) + "/" + mode + ".smaps");
  out << in.rdbuf();
}

void Report(int fd, long kb) {
  if (write(fd, &kb, sizeof kb) != sizeof kb) std::perror("write");
}

int RunWindow(int fd) {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_Window* window = SDL_CreateWindow("memory floor", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1024, 768,
                                        SDL_WINDOW_OPENGL);
  if (!window) return 1;
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context) return 1;
  for (int i = 0; i < kWindowFrames; ++i) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    glClearColor(0.0f, 0.0f, float(i % 2), 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    SDL_GL_SwapWindow(window);
  }
  glFinish();
  KeepMemoryMap("window");
  Report(fd, ResidentKb());
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}

int g_fd = -1;
int g_frame = 0;
std::string g_levelScript;

// The levels by the names the bench takes and their scene scripts.
struct BenchLevel {
  const char* name;
  const char* script;
};
constexpr BenchLevel kLevels[] = {{"study", "Level1"}, {"kitchen", "Level2"}};

bool LevelRender() {
  const bool answer = OrvexFramework::CEngine::RenderCallback();
  ++g_frame;
  if (g_frame == 1) {
    CScriptManager::GetInstance()->DoString(
        std::string("local pm = GetGameManager():GetProfileManager() pm:AddNewProfile('Bench') "
                    "pm:SetCurrentProfile('Bench') load_level('data/Scripts/Levels/") +
        g_levelScript + ".lua', false)");
  } else if (g_frame == kLevelFrames) {
    KeepMemoryMap("level");
    Report(g_fd, ResidentKb());
    if (auto* app = OrvexFramework::GetGameApp()) app->Shutdown(true);
  }
  return answer;
}

int RunLevel(int fd, const char* level) {
  g_fd = fd;
  for (const BenchLevel& known : kLevels)
    if (std::strcmp(known.name, level) == 0) g_levelScript = known.script;
  if (g_levelScript.empty()) return 1;
  if (!getenv("KES_BENCH_PLAIN_HEAP")) plat::PrepareProcessMemory();
  if (chdir(plat::ProgramFolder().c_str()) != 0) std::perror("chdir");
  RunScriptRegistrations();
  OrvexFramework::GameApp::SetFirstScreenSkipped(true);
  auto* app = new OrvexFramework::GameApp();
  const bool started = app->Init();
  if (started) {
    app->GetKES()->System_SetStateFunc(KES_RENDERFUNC, &LevelRender);
    app->Run();
  }
  delete app;
  OrvexFramework::EndProgramSingletons();
  return started && g_frame >= kLevelFrames ? 0 : 1;
}

// Runs this executable with `mode` in a child and answers what it reported.
long Measure(const std::string& self, const char* mode, const char* level = nullptr) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    const std::string fd = std::to_string(fds[1]);
    execl(self.c_str(), self.c_str(), mode, fd.c_str(), level, static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  long kb = -1;
  if (read(fds[0], &kb, sizeof kb) != sizeof kb) kb = -1;
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return kb;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--window") == 0) return RunWindow(std::atoi(argv[2]));
  if (argc == 4 && std::strcmp(argv[1], "--level") == 0) return RunLevel(std::atoi(argv[2]), argv[3]);
  if (!getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
  if (!getenv("SDL_AUDIODRIVER")) setenv("SDL_AUDIODRIVER", "dummy", 1);
  char dir[] = "/tmp/kes-bench-memory-XXXXXX";
  if (!mkdtemp(dir)) return 1;
  setenv("XDG_DATA_HOME", dir, 1);
  setenv("XDG_STATE_HOME", dir, 1);
  setenv("XDG_DATA_DIRS", dir, 1);
  const std::string self = plat::ProgramFolder() + "bench_memory";
  const long window = Measure(self, "--window");
  const char* only = getenv("KES_BENCH_LEVEL");
  bool over = false, failed = window < 0;
  if (window >= 0) std::printf("minimal OpenGL window: %6.1f MB resident\n", double(window) / 1024.0);
  for (const BenchLevel& level : kLevels) {
    if (only && std::strcmp(only, level.name) != 0) continue;
    const long kb = Measure(self, "--level", level.name);
    if (kb < 0 || window < 0) {
      std::fprintf(stderr, "a child did not report (window %ld KiB, %s %ld KiB)\n", window, level.name, kb);
      failed = true;
      continue;
    }
    std::printf("game in the %-8s   %6.1f MB resident (after %d frames of the level), its own share %6.1f MB\n",
                (std::string(level.name) + ":").c_str(), double(kb) / 1024.0, kLevelFrames,
                double(kb - window) / 1024.0);
    over = over || kb - window >= 64 * 1024;
  }
  std::printf("target: the game's own share under 64 MB in each level\n");
  const std::string cleanup = std::string("rm -rf '") + dir + "'";
  if (std::system(cleanup.c_str()) != 0) std::perror("rm");
  return failed ? 1 : over ? 2 : 0;
}
