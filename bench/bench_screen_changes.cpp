// The longest frame at each screen change of the real program, in the main
// thread's CPU time (the software OpenGL driver rasterises on threads of
// its own, which this clock leaves out). The program runs in-process as
// main runs it (registrations, GameApp, Init, the run loop) over the data/
// and app.ini beside this executable, headless, from an empty user folder;
// a driver in the render callback gives input as a player would and times
// every pass of the run loop (from one render callback to the next). The
// changes:
//   intro to menu: the loading prompt answered, the intro skipped by a
//     click; to the first start's name dialog over the menu, faded in;
//   Play to the study: the name typed and taken, "Play" clicked; to the
//     opening comic over the study, faded in;
//   the study to the kitchen: the study's "next level" answer given as its
//     dialog gives it (the comic closed first); to the kitchen, faded in;
//   the ending to the menu: the kitchen's end of the story as the closing
//     comic calls it; through the ending and the credits to the menu,
//     faded in.
// One line per change with its longest frame and the frame count; the
// target is under 100 ms each. A change the driver could not reach is
// named as such. A last line gives the longest frame of the whole run
// (the logos, the loading screen and the intro's start included) and where
// it fell; KES_BENCH_SLOW_MS=n names every frame over n ms on stderr.
//
//   cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DKES_BENCH=ON -DKES_TESTS=OFF
//   cmake --build build-bench --target bench_screen_changes
//   build-bench/bench/bench_screen_changes
#include <SDL.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/kes.h"
#include "framework/Engine.h"
#include "framework/EntityManager.h"
#include "framework/ScreenEntity.h"
#include "framework/script/ScriptManager.h"
#include "game/application/ScriptRegistrationTable.h"
#include "platform/Memory.h"
#include "platform/Paths.h"
#include "game/application/GameApp.h"
#include "game/application/Program.h"
#include "game/comics/ComicScreen.h"
#include "game/level/LevelScreen.h"

namespace {

// Where the driver clicks (the screen is 1024x768): off every button, the
// name dialog's first button, a comic's lower middle. "Play" is pressed
// as its button presses it.
constexpr int kAwayX = 1000, kAwayY = 60;
constexpr int kYesX = 402, kButtonY = 484;
constexpr int kComicX = 600, kComicY = 640;
// Frames a change may take before the driver gives it up (the ending's
// credits roll for 1,500 to 3,000 frames before the menu returns), and frames
// it keeps timing once the new screen stands.
constexpr int kChangeLimit = 6000;
constexpr int kAfterFrames = 10;

int64_t CpuNs() {
  timespec ts;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

OrvexFramework::CScreenEntity* Top() {
  OrvexFramework::CEngine* engine = OrvexFramework::GetGlobalEngine();
  EntityManager* manager = engine ? engine->GetEntityManager() : nullptr;
  return manager ? manager->GetTopScreen() : nullptr;
}

std::string TopName() {
  OrvexFramework::CScreenEntity* top = Top();
  return top ? top->GetName() : std::string();
}

bool Settled(const std::string& name) {
  OrvexFramework::CScreenEntity* top = Top();
  return top && top->GetName() == name && top->GetScrOpacity() >= 1.0f;
}

bool LevelSettled(const char* file) {
  auto* level = dynamic_cast<CLevelScreen*>(Top());
  return level && level->GetScrOpacity() >= 1.0f && level->GetName().find(file) != std::string::npos;
}

// The program's window: its OpenGL context is current on this thread.
Uint32 WindowId() {
  SDL_Window* window = SDL_GL_GetCurrentWindow();
  return window ? SDL_GetWindowID(window) : 0;
}

void Push(const SDL_Event& e) {
  SDL_Event copy = e;
  SDL_PushEvent(&copy);
}

void Key(SDL_Keycode key) {
  for (bool down : {true, false}) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.windowID = WindowId();
    e.key.keysym.sym = key;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    Push(e);
  }
}

// Input queued for a later frame: a click is a move, a press a frame later
// and a release the next.
std::vector<std::pair<int, SDL_Event>> g_queued;
int g_frame = 0;

void ClickAt(int x, int y, int from = g_frame) {
  SDL_Event move{};
  move.type = SDL_MOUSEMOTION;
  move.motion.windowID = WindowId();
  move.motion.x = x;
  move.motion.y = y;
  g_queued.emplace_back(from, move);
  for (int i = 0; i < 2; ++i) {
    SDL_Event button{};
    button.type = i == 0 ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    button.button.windowID = WindowId();
    button.button.button = SDL_BUTTON_LEFT;
    button.button.clicks = 1;
    button.button.state = i == 0 ? SDL_PRESSED : SDL_RELEASED;
    button.button.x = x;
    button.button.y = y;
    g_queued.emplace_back(from + 1 + i, button);
  }
}

// Types the text a letter a frame; answers the frame after the last.
int Type(const char* text) {
  int at = g_frame;
  for (const char* c = text; *c; ++c, ++at) {
    const SDL_Keycode key = SDL_Keycode(*c >= 'A' && *c <= 'Z' ? *c - 'A' + 'a' : *c);
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.windowID = WindowId();
    e.key.keysym.sym = key;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    g_queued.emplace_back(at, e);
    SDL_Event typed{};
    typed.type = SDL_TEXTINPUT;
    typed.text.windowID = WindowId();
    typed.text.text[0] = *c;
    g_queued.emplace_back(at, typed);
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    g_queued.emplace_back(at, e);
  }
  return at;
}

void Lua(const char* code) { CScriptManager::GetInstance()->DoString(code); }

// A step: once `ready` has held for `settle` frames, `act` gives the input
// and, when the step starts a change, the timing of that change begins.
struct Step {
  const char* change;  // null for a step between changes
  std::function<bool()> ready;
  std::function<void()> act;
  int settle;
};

struct Change {
  std::string name;
  bool reached = false;
  int64_t longestNs = 0;
  int frames = 0;
};

std::vector<Step> g_steps;
size_t g_next = 0;
int g_heldFor = 0;
int g_waited = 0;
std::vector<Change> g_changes;
Change* g_timing = nullptr;
std::function<bool()> g_timingDone;
int g_after = 0;
int64_t g_lastNs = -1;
bool g_failed = false;
// The longest frame of the whole run, wherever it fell, and where.
int64_t g_longestNs = 0;
int g_longestFrame = 0;
std::string g_longestWhere;
// KES_BENCH_SLOW_MS: every frame longer than this many milliseconds is
// named on stderr with the screen on top and the monotonic clock's time
// at its start and end (for matching a profiler's samples); 0 names none.
double g_slowMs = 0;

int64_t MonotonicNs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

void Finish(bool failed) {
  g_failed = failed;
  if (auto* app = OrvexFramework::GetGameApp()) app->Shutdown(true);
}

bool DriverRender() {
  const int64_t now = CpuNs();
  const int64_t frameNs = g_lastNs < 0 ? 0 : now - g_lastNs;
  g_lastNs = now;
  static int64_t lastWallNs = 0;
  const int64_t wallNs = MonotonicNs(), startedNs = lastWallNs;
  lastWallNs = wallNs;
  ++g_frame;
  const std::string where = (g_timing ? g_timing->name : std::string("between changes")) + " (top: " + TopName() + ")";
  if (frameNs > g_longestNs) {
    g_longestNs = frameNs;
    g_longestFrame = g_frame;
    g_longestWhere = where;
  }
  if (g_slowMs > 0 && double(frameNs) / 1e6 > g_slowMs)
    std::fprintf(stderr, "slow frame %d: %.1f ms, %s, from %.6f s to %.6f s\n", g_frame, double(frameNs) / 1e6,
                 where.c_str(), double(startedNs) / 1e9, double(wallNs) / 1e9);
  if (g_timing) {
    g_timing->longestNs = std::max(g_timing->longestNs, frameNs);
    ++g_timing->frames;
    if (g_after > 0 || g_timingDone()) {
      if (++g_after > kAfterFrames) {
        g_timing->reached = true;
        g_timing = nullptr;
        g_after = 0;
      }
    } else if (g_timing->frames > kChangeLimit) {
      std::fprintf(stderr, "%s: the new screen never stood (top: %s)\n", g_timing->name.c_str(), TopName().c_str());
      Finish(true);
    }
  } else if (g_next < g_steps.size()) {
    const Step& step = g_steps[g_next];
    g_heldFor = step.ready() ? g_heldFor + 1 : 0;
    if (g_heldFor >= step.settle) {
      step.act();
      g_heldFor = 0;
      g_waited = 0;
      ++g_next;
    } else if (++g_waited > kChangeLimit) {
      std::fprintf(stderr, "the driver waited in vain at step %zu (top: %s)\n", g_next, TopName().c_str());
      Finish(true);
    }
  } else {
    Finish(false);
  }
  for (auto it = g_queued.begin(); it != g_queued.end();) {
    if (it->first <= g_frame) {
      Push(it->second);
      it = g_queued.erase(it);
    } else {
      ++it;
    }
  }
  return OrvexFramework::CEngine::RenderCallback();
}

// Starts timing `change` now; it ends kAfterFrames frames after `done`.
std::function<void()> Timed(const char* change, std::function<void()> act, std::function<bool()> done) {
  return [change, act, done] {
    g_changes.push_back(Change{change});
    g_timing = &g_changes.back();
    g_timingDone = done;
    g_after = 0;
    act();
  };
}

void Plan() {
  g_changes.reserve(8);
  // The logos go by a key each; the loading prompt takes Return.
  g_steps.push_back({nullptr, [] { return g_frame > 2; }, [] { Key(SDLK_SPACE); }, 1});
  g_steps.push_back({nullptr, [] { return g_frame > 4; }, [] { Key(SDLK_SPACE); }, 1});
  g_steps.push_back({nullptr,
                     [] {
                       if (g_frame % 20 == 0 && TopName() != "IntroScreen") Key(SDLK_RETURN);
                       return TopName() == "IntroScreen";
                     },
                     [] {}, 10});
  g_steps.push_back({"intro to menu", [] { return true; },
                     Timed("intro to menu", [] { ClickAt(kAwayX, kAwayY); },
                           [] { return Settled("MGS_NEW_PLAYER_NAME"); }),
                     1});
  g_steps.push_back({nullptr, [] { return Settled("MGS_NEW_PLAYER_NAME"); },
                     [] {
                       ClickAt(kYesX, kButtonY, Type("Bench"));
                     },
                     5});
  g_steps.push_back({"Play to the study", [] { return Settled("MenuScreen"); },
                     Timed("Play to the study", [] { Top()->ButtonPress("Play"); },
                           [] { return Settled(CComicScreen::kScreenName); }),
                     10});
  // The opening comic closes; then the study's answer to its "next level"
  // dialog, as the dialog gives it.
  for (int line = 0; line < 4; ++line)
    g_steps.push_back({nullptr, [] { return Settled(CComicScreen::kScreenName); },
                       [] { ClickAt(kComicX, kComicY); }, 14});
  g_steps.push_back({"the study to the kitchen", [] { return TopName() != CComicScreen::kScreenName; },
                     Timed("the study to the kitchen", [] { Lua("OnDialogButtonPress('L1_NEXT_LEVEL', 'true')"); },
                           [] { return LevelSettled("Level2"); }),
                     20});
  g_steps.push_back({"the ending to the menu", [] { return LevelSettled("Level2"); },
                     Timed("the ending to the menu", [] { Lua("StoryEnd.Finish(Level2)"); },
                           [] { return Settled("MenuScreen"); }),
                     10});
}

}  // namespace

int main() {
  if (const char* slow = getenv("KES_BENCH_SLOW_MS")) g_slowMs = std::atof(slow);
  if (!getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
  if (!getenv("SDL_AUDIODRIVER")) setenv("SDL_AUDIODRIVER", "dummy", 1);
  char dir[] = "/tmp/kes-bench-changes-XXXXXX";
  if (!mkdtemp(dir)) return 1;
  setenv("XDG_DATA_HOME", dir, 1);
  setenv("XDG_STATE_HOME", dir, 1);
  setenv("XDG_DATA_DIRS", dir, 1);
  plat::PrepareProcessMemory();
  if (chdir(plat::ProgramFolder().c_str()) != 0) return 1;
  RunScriptRegistrations();
  Plan();
  auto* app = new OrvexFramework::GameApp();
  const bool started = app->Init();
  if (started) {
    app->GetKES()->System_SetStateFunc(KES_RENDERFUNC, &DriverRender);
    app->Run();
  }
  delete app;
  OrvexFramework::EndProgramSingletons();
  const std::string cleanup = std::string("rm -rf '") + dir + "'";
  if (std::system(cleanup.c_str()) != 0) std::perror("rm");
  if (!started) {
    std::fprintf(stderr, "the program did not start\n");
    return 1;
  }
  for (const char* name : {"intro to menu", "Play to the study", "the study to the kitchen", "the ending to the menu"}) {
    auto found = std::find_if(g_changes.begin(), g_changes.end(), [name](const Change& c) { return c.name == name; });
    if (found == g_changes.end() || !found->reached)
      std::printf("%-26s not driven\n", name);
    else
      std::printf("%-26s longest frame %6.1f ms of main-thread CPU over %d frames (target under 100)\n", name,
                  double(found->longestNs) / 1e6, found->frames);
  }
  std::printf("%-26s longest frame %6.1f ms of main-thread CPU at frame %d of %d, %s\n", "the whole run",
              double(g_longestNs) / 1e6, g_longestFrame, g_frame, g_longestWhere.c_str());
  return g_failed ? 1 : 0;
}
