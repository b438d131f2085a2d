#include "monkey/Monkey.h"

#include <SDL.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>

#include "framework/Engine.h"
#include "framework/EntityManager.h"
#include "framework/GUIEntity.h"
#include "framework/ScreenEntity.h"
#include "src/Screens/GameGUI/LevelScreen.h"
#include "support/ProgramHarness.h"

namespace monkey {

namespace {

using programtest::Scenario;

constexpr int kScreenW = 1024;
constexpr int kScreenH = 768;
// Frames after the first level screen appeared before its memory is taken:
// the level's pictures and sounds are loaded by then.
constexpr long kLevelSettleFrames = 150;

bool ParseLong(const std::string& text, long& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  if (*end != '\0' || value < 0) return false;
  out = value;
  return true;
}

EntityManager* Manager() {
  OrvexFramework::CEngine* engine = OrvexFramework::GetGlobalEngine();
  return engine ? engine->GetEntityManager() : nullptr;
}

std::string TopName() {
  EntityManager* manager = Manager();
  OrvexFramework::CScreenEntity* top = manager ? manager->GetTopScreen() : nullptr;
  return top ? top->GetName() : "";
}

bool LevelOnStack() {
  EntityManager* manager = Manager();
  if (!manager) return false;
  for (OrvexFramework::CScreenEntity* screen : manager->GetScreens())
    if (dynamic_cast<CLevelScreen*>(screen)) return true;
  return false;
}

// The keys a player of this game presses: the ones the screens answer and
// some that nothing answers. The console's key is left out: it is a
// tester's tool, and what a monkey types into it is not the game's fault.
const SDL_Keycode kKeys[] = {SDLK_ESCAPE, SDLK_RETURN, SDLK_SPACE, SDLK_BACKSPACE, SDLK_TAB,   SDLK_LEFT,
                             SDLK_RIGHT,  SDLK_UP,     SDLK_DOWN,  SDLK_DELETE,    SDLK_HOME,  SDLK_END,
                             SDLK_p,      SDLK_a,      SDLK_n,     SDLK_x,         SDLK_1,     SDLK_F1,
                             SDLK_F5,     SDLK_PAUSE};

// One player's hands over one run of the program.
class Player {
 public:
  Player(std::mt19937& rng, Report& report, long framesBefore, const Options& options, std::ostream& log)
      : m_rng(rng), m_report(report), m_framesBefore(framesBefore), m_options(options), m_log(log) {}

  void Frame(int frame) {
    const long total = m_framesBefore + frame;
    Observe(total);
    if (m_releaseAt == frame) {
      Scenario::PushEvent(Scenario::MouseButtonEvent(m_releaseX, m_releaseY, m_releaseButton, false));
      m_releaseAt = -1;
    }
    if (m_closing || frame < 1) return;
    // A close about every 90 s of game time, so that most runs reach a
    // level before the window goes; a focus loss about every 30 s.
    if (Chance(1, 90000 / m_options.frameMs)) {
      m_closing = true;
      ++m_report.windowCloses;
      Trace(frame, "close");
      if (Chance(1, 2)) {
        Scenario::PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
      } else {
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        Scenario::PushEvent(quit);
      }
      return;
    }
    if (Chance(1, 30000 / m_options.frameMs)) {
      ++m_report.focusLosses;
      Trace(frame, "focus lost");
      Scenario::PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
      return;
    }
    // Something to do in about one frame in five: a player's pace.
    if (!Chance(1, 5) || m_releaseAt >= 0) return;
    const int pick = Uniform(0, 99);
    if (pick < 50) {
      ClickOnSomething(frame);
    } else if (pick < 68) {
      Click(frame, Uniform(0, kScreenW - 1), Uniform(0, kScreenH - 1), SDL_BUTTON_LEFT);
    } else if (pick < 71) {
      Click(frame, Uniform(0, kScreenW - 1), Uniform(0, kScreenH - 1), SDL_BUTTON_RIGHT);
    } else if (pick < 80) {
      Scenario::PushEvent(Scenario::MouseMoveEvent(Uniform(0, kScreenW - 1), Uniform(0, kScreenH - 1)));
    } else if (pick < 91) {
      const SDL_Keycode key = kKeys[Uniform(0, int(sizeof kKeys / sizeof kKeys[0]) - 1)];
      Trace(frame, std::string("key ") + SDL_GetKeyName(key));
      Scenario::PushEvent(Scenario::KeyEvent(key, true));
      Scenario::PushEvent(Scenario::KeyEvent(key, false));
    } else if (pick < 97) {
      TypeLetter(frame);
    } else {
      SDL_Event wheel{};
      wheel.type = SDL_MOUSEWHEEL;
      wheel.wheel.y = Chance(1, 2) ? 1 : -1;
      wheel.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
      Scenario::PushEvent(wheel);
    }
  }

 private:
  void Trace(int frame, const std::string& what) {
    if (m_options.trace) m_log << "monkey: " << m_framesBefore + frame << " [" << TopName() << "] " << what << "\n" << std::flush;
  }

  bool Chance(int in, int of) { return Uniform(1, of) <= in; }
  int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_rng); }

  void Observe(long total) {
    const std::string top = TopName();
    if (!top.empty()) ++m_report.screens[top];
    if (m_report.menuFrame < 0 && m_menuSeenAt < 0 && top == "MenuScreen") m_menuSeenAt = total;
    if (m_report.menuFrame < 0 && m_menuSeenAt >= 0 && total - m_menuSeenAt >= kLevelSettleFrames) {
      m_report.menuFrame = total;
      m_report.menuKb = ResidentKb();
    }
    if (m_report.levelStartFrame < 0 && m_levelSeenAt < 0 && LevelOnStack()) m_levelSeenAt = total;
    if (m_report.levelStartFrame < 0 && m_levelSeenAt >= 0 && total - m_levelSeenAt >= kLevelSettleFrames) {
      m_report.levelStartFrame = total;
      m_report.levelStartKb = ResidentKb();
      m_log << "monkey: frame " << total << ": a level has run " << kLevelSettleFrames << " frames, resident "
            << m_report.levelStartKb / 1024 << " MB\n";
    }
    if (m_options.reportEvery > 0 && total % m_options.reportEvery == 0) {
      MemorySample sample{total, ResidentKb(), top};
      m_report.memory.push_back(sample);
      const long ms = total * m_options.frameMs;
      char line[200];
      std::snprintf(line, sizeof line, "monkey: frame %ld (%ld:%02ld game time), run %d, on top \"%s\", resident %ld MB\n",
                    total, ms / 60000, ms / 1000 % 60, m_report.runs, top.c_str(), sample.residentKb / 1024);
      m_log << line << std::flush;
    }
  }

  void Click(int frame, int x, int y, Uint8 button) {
    Trace(frame, (button == SDL_BUTTON_LEFT ? "click " : "right click ") + std::to_string(x) + "," + std::to_string(y));
    Scenario::PushEvent(Scenario::MouseMoveEvent(x, y));
    Scenario::PushEvent(Scenario::MouseButtonEvent(x, y, button, true));
    m_releaseAt = frame + 1;
    m_releaseX = x;
    m_releaseY = y;
    m_releaseButton = button;
  }

  // A point inside a GUI entity that takes the pointer now: the buttons,
  // sliders, list boxes and the play field of whatever screen is up.
  void ClickOnSomething(int frame) {
    std::vector<OrvexFramework::CGUIEntity*> targets;
    for (OrvexFramework::CGUIEntity* gui : OrvexFramework::CGUIEntity::GetAll()) {
      if (!gui->IsVisible() || gui->IsPaused()) continue;
      const kesRect& r = gui->GetRect();
      if (r.clean || r.x2 <= 0 || r.y2 <= 0 || r.x1 >= kScreenW || r.y1 >= kScreenH) continue;
      if (r.x2 - r.x1 < 1 || r.y2 - r.y1 < 1) continue;
      targets.push_back(gui);
    }
    if (targets.empty()) {
      Click(frame, Uniform(0, kScreenW - 1), Uniform(0, kScreenH - 1), SDL_BUTTON_LEFT);
      return;
    }
    const kesRect& r = targets[size_t(Uniform(0, int(targets.size()) - 1))]->GetRect();
    const int x1 = std::max(0, int(r.x1)), x2 = std::min(kScreenW - 1, int(r.x2) - 1);
    const int y1 = std::max(0, int(r.y1)), y2 = std::min(kScreenH - 1, int(r.y2) - 1);
    Click(frame, Uniform(x1, std::max(x1, x2)), Uniform(y1, std::max(y1, y2)), SDL_BUTTON_LEFT);
  }

  void TypeLetter(int frame) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    const char letter = char(Chance(1, 2) ? 'a' + Uniform(0, 25) : 'A' + Uniform(0, 25));
    e.text.text[0] = letter;
    e.text.text[1] = '\0';
    Trace(frame, std::string("type ") + letter);
    const SDL_Keycode key = SDL_Keycode(letter | 0x20);
    Scenario::PushEvent(Scenario::KeyEvent(key, true));
    Scenario::PushEvent(e);
    Scenario::PushEvent(Scenario::KeyEvent(key, false));
  }

  std::mt19937& m_rng;
  Report& m_report;
  long m_framesBefore;
  const Options& m_options;
  std::ostream& m_log;
  bool m_closing = false;
  long m_levelSeenAt = -1;
  long m_menuSeenAt = -1;
  int m_releaseAt = -1;
  int m_releaseX = 0;
  int m_releaseY = 0;
  Uint8 m_releaseButton = SDL_BUTTON_LEFT;
};

}  // namespace

bool ParseOptions(const std::vector<std::string>& args, Options& options, std::string& message) {
  long seconds = -1;
  for (const std::string& arg : args) {
    const size_t equals = arg.find('=');
    if (arg.rfind("--", 0) != 0 || equals == std::string::npos) continue;
    const std::string name = arg.substr(2, equals - 2);
    const std::string text = arg.substr(equals + 1);
    long value = 0;
    bool known = true;
    bool ok = ParseLong(text, value);
    if (name == "seed") {
      options.seed = uint32_t(value);
    } else if (name == "frames") {
      options.frames = value;
    } else if (name == "game-seconds") {
      seconds = value;
    } else if (name == "frame-ms") {
      ok = ok && value >= 1 && value <= 200;
      options.frameMs = int(value);
    } else if (name == "report-every") {
      options.reportEvery = value;
    } else if (name == "trace") {
      options.trace = value != 0;
    } else if (name == "rss-growth-limit") {
      char* end = nullptr;
      options.rssGrowthLimit = std::strtod(text.c_str(), &end);
      ok = !text.empty() && *end == '\0' && options.rssGrowthLimit >= 0;
    } else {
      known = false;
    }
    if (known && !ok) {
      message = "bad value in " + arg;
      return false;
    }
  }
  if (seconds >= 0) options.frames = seconds * 1000 / options.frameMs;
  return true;
}

long ResidentKb() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = -1;
  if (!(statm >> size >> resident)) return -1;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

Report Run(const Options& options, std::ostream& log) {
  Report report;
  std::mt19937 rng(options.seed);
  log << "monkey: seed " << options.seed << ", " << options.frames << " frames of " << options.frameMs << " ms\n";
  while (report.frames < options.frames) {
    ++report.runs;
    Player player(rng, report, report.frames, options, log);
    Scenario s;
    s.FrameMs(options.frameMs);
    s.FrameLimit(int(options.frames - report.frames));
    // Generous: the guard is there for a program that hangs, not to time it.
    s.WallClockLimit(60.0 + double(options.frames - report.frames) * 0.5);
    s.EachFrame([&player](int frame) { player.Frame(frame); });
    // Every sleep of the suspended loop ends with the focus given back, as
    // a player who comes back to the window.
    for (int i = 0; i < 2000; ++i)
      s.WhileSuspended([] { Scenario::PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED); });
    const programtest::Result r = s.Run();
    for (const luatest::LogRow& row : r.rows) {
      if (row.level != "Error") continue;
      const std::string line = "run " + std::to_string(report.runs) + ": " + row.text;
      report.errors.push_back(line);
      if (row.text.rfind("Lua error", 0) == 0) report.scriptErrors.push_back(line);
    }
    log << "monkey: run " << report.runs << " ended after " << r.framesRendered << " frames (exit code "
        << r.exitCode << ")\n";
    if (r.framesRendered <= 0 || r.exitCode != 0 || r.timedOut) {
      report.stalled = true;
      break;
    }
    report.frames += r.framesRendered;
  }
  report.endKb = ResidentKb();
  log << "monkey: " << report.frames << " frames in " << report.runs << " runs, " << report.windowCloses
      << " window closes, " << report.focusLosses << " focus losses\n";
  log << "monkey: screens on top (frames):";
  for (const auto& [name, frames] : report.screens) log << " " << name << "=" << frames;
  log << "\nmonkey: " << report.errors.size() << " Error rows, " << report.scriptErrors.size() << " script errors\n";
  for (const std::string& e : report.errors) log << "monkey:   " << e << "\n";
  log << "monkey: resident at the end " << report.endKb / 1024 << " MB";
  if (report.levelStartKb > 0)
    log << ", after the first level's start " << report.levelStartKb / 1024 << " MB ("
        << (double(report.endKb) / double(report.levelStartKb) - 1.0) * 100.0 << " %)";
  else
    log << ", no level reached";
  if (report.menuKb > 0)
    log << ", after the main menu first came up " << report.menuKb / 1024 << " MB ("
        << (double(report.endKb) / double(report.menuKb) - 1.0) * 100.0 << " %)";
  log << "\n" << std::flush;
  return report;
}

}  // namespace monkey
