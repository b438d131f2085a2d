// Resident memory of the game in each level (the study, the kitchen)
// beside that of a bare window on the same machine. The graphics driver
// alone (with the software rasteriser, its code, its shader compiler and
// its buffers) takes a large share of any OpenGL program's memory; the
// window measures that floor as the program meets it (opened through the
// engine, drawing), and the game's own share is the difference.
//
// One run starts this executable again as children, one after the other
// (the window, then each level), and prints the figures and the
// differences:
//   --window: the bare window, through the engine as the program opens
//     it (RunWindow), 60 frames that draw one small texture; then VmRSS;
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
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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
// KES_BENCH_FRAMES=n measures after n frames of the level instead, to see
// whether what is held grows with the frames.
int LevelFramesAsked() {
  const char* frames = getenv("KES_BENCH_FRAMES");
  return frames ? std::max(2, std::atoi(frames)) : kLevelFrames;
}
const int g_levelFrames = LevelFramesAsked();
constexpr int kWindowFrames = 60;

long ResidentKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return -1;
}

// With KES_BENCH_SMAPS=<folder> each child copies its memory map with the
// sizes of every mapping (/proc/self/smaps) there when it measures, as
// <what>.smaps (window, study, kitchen), and its status (threads, VmRSS by
// kind) as <what>.status, to see where the difference lies.
void KeepMemoryMap(const char* mode) {
  const char* folder = getenv("KES_BENCH_SMAPS");
  if (!folder) return;
  for (const char* what : {"smaps", "status"}) {
    std::ifstream in(std::string("/proc/self/") + what);
    std::ofstream out(std::string(folder) + "/" + mode + "." + what);
    out << in.rdbuf();
  }
}

// With KES_BENCH_END_AT_MEASURE=1 a child ends right after it measured,
// without freeing anything, so that a heap profiler run on it (heaptrack
// bench_memory --level 1 study) shows as left what was held then.
void EndIfAsked() {
  if (getenv("KES_BENCH_END_AT_MEASURE")) _exit(0);
}

void Report(int fd, long kb) {
  if (write(fd, &kb, sizeof kb) != sizeof kb) std::perror("write");
}

// The bare window: the engine's window and device as the program opens
// them (its heap prepared as the program's, 1024x768, no sound),
// 60 frames that clear the screen and draw one small texture stretched
// over it, blended. Drawing a textured quad is what brings in the
// driver's shader compiler and rasteriser (its code, its first compiled
// shader, its rasteriser threads at work, its frame buffers), which every
// drawing program has and a window that only clears never touches.
KES* g_floorKes = nullptr;
HTEXTURE g_floorTexture = 0;
int g_floorFrames = 0;

bool FloorFrame() { return ++g_floorFrames > kWindowFrames; }

bool FloorRender() {
  KES* kes = g_floorKes;
  if (!kes->Gfx_BeginScene()) return false;
  kes->Gfx_Clear(0xFF000000u | uint32_t(g_floorFrames % 2) * 0xFFu);
  kesQuad q;
  q.tex = g_floorTexture;
  q.blend = BLEND_DEFAULT;
  const float xy[4][2] = {{0, 0}, {1024, 0}, {1024, 768}, {0, 768}};
  for (int i = 0; i < 4; ++i) {
    q.v[i].x = xy[i][0];
    q.v[i].y = xy[i][1];
    q.v[i].z = 0.5f;
    q.v[i].col = 0xFFFFFFFFu;
    q.v[i].tx = xy[i][0] / 1024.0f;
    q.v[i].ty = xy[i][1] / 768.0f;
  }
  kes->Gfx_RenderQuad(&q);
  kes->Gfx_EndScene();
  return false;
}

int RunWindow(int fd) {
  if (!getenv("KES_BENCH_PLAIN_HEAP")) plat::PrepareProcessMemory();
  // Windowed only where the program would be: on a desktop larger than
  // the picture (the offscreen driver's is not, so both cover it).
  bool windowed = false;
  SDL_DisplayMode desktop;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 && SDL_GetDesktopDisplayMode(0, &desktop) == 0)
    windowed = desktop.w > 1024 && desktop.h > 768;
  KES* kes = kesCreate(KES_VERSION);
  g_floorKes = kes;
  kes->System_SetStateBool(KES_WINDOWED, windowed);
  kes->System_SetStateBool(KES_USESOUND, false);
  kes->System_SetStateInt(KES_SCREENWIDTH, 1024);
  kes->System_SetStateInt(KES_SCREENHEIGHT, 768);
  kes->System_SetStateString(KES_LOGFILE, "/dev/null");
  kes->System_SetStateFunc(KES_FRAMEFUNC, &FloorFrame);
  kes->System_SetStateFunc(KES_RENDERFUNC, &FloorRender);
  if (!kes->System_Initiate()) {
    std::fprintf(stderr, "System_Initiate: %s\n", kes->System_GetErrorMessage());
    kes->Release();
    return 1;
  }
  // A 64x64 picture: a gradient with transparent corners.
  g_floorTexture = kes->Texture_Create(64, 64);
  if (uint32_t* texels = kes->Texture_Lock(g_floorTexture, false)) {
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) {
        const bool corner = (x < 8 || x >= 56) && (y < 8 || y >= 56);
        texels[y * 64 + x] = corner ? 0u : 0xFF000000u | uint32_t(x * 4) << 16 | uint32_t(y * 4) << 8 | 0x40u;
      }
    kes->Texture_Unlock(g_floorTexture);
  }
  kes->System_Start();
  const bool drew = g_floorFrames > kWindowFrames;
  if (drew) {
    KeepMemoryMap("window");
    Report(fd, ResidentKb());
    EndIfAsked();
  }
  kes->Texture_Free(g_floorTexture);
  kes->System_Shutdown();
  kes->Release();
  return drew ? 0 : 1;
}

int g_fd = -1;
int g_frame = 0;
std::string g_levelScript, g_levelName;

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
  } else if (g_frame == g_levelFrames) {
    KeepMemoryMap(g_levelName.c_str());
    Report(g_fd, ResidentKb());
    EndIfAsked();
    if (auto* app = OrvexFramework::GetGameApp()) app->Shutdown(true);
  }
  return answer;
}

int RunLevel(int fd, const char* level) {
  g_fd = fd;
  g_levelName = level;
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
  return started && g_frame >= g_levelFrames ? 0 : 1;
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
  if (window >= 0) std::printf("bare window (engine):  %6.1f MB resident\n", double(window) / 1024.0);
  for (const BenchLevel& level : kLevels) {
    if (only && std::strcmp(only, level.name) != 0) continue;
    const long kb = Measure(self, "--level", level.name);
    if (kb < 0 || window < 0) {
      std::fprintf(stderr, "a child did not report (window %ld KiB, %s %ld KiB)\n", window, level.name, kb);
      failed = true;
      continue;
    }
    std::printf("game in the %-8s   %6.1f MB resident (after %d frames of the level), its own share %6.1f MB\n",
                (std::string(level.name) + ":").c_str(), double(kb) / 1024.0, g_levelFrames,
                double(kb - window) / 1024.0);
    over = over || kb - window >= 64 * 1024;
  }
  std::printf("target: the game's own share under 64 MB in each level\n");
  const std::string cleanup = std::string("rm -rf '") + dir + "'";
  if (std::system(cleanup.c_str()) != 0) std::perror("rm");
  return failed ? 1 : over ? 2 : 0;
}
