#include "monkey/Monkey.h"

#include <SDL.h>
#include <unistd.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/allocator_interface.h>
#include <sanitizer/common_interface_defs.h>
#define KES_MONKEY_ASAN 1
#endif
#endif

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <fstream>
#include <map>
#include <random>

#include "base/HtmlLog.h"
#include "framework/Engine.h"
#include "framework/EntityManager.h"
#include "framework/GUIEntity.h"
#include "framework/ScreenEntity.h"
#include "game/comics/ComicScreen.h"
#include "game/hint/HintDialog.h"
#include "game/level/LevelScreen.h"
#include "game/level/MiniGameScreen.h"
#include "game/level/GamePanel.h"
#include "game/level/ToolBar.h"
#include "game/level/GameObject.h"
#include "game/level/HiddenObjectsPlayField.h"
#include "game/screens/ScriptedDialog.h"
#include "game/screens/ScriptedScreen.h"
#include "platform/Audio.h"
#include "support/ProgramHarness.h"

namespace monkey {

namespace {

using programtest::Scenario;

constexpr int kScreenW = 1024;
constexpr int kScreenH = 768;
// Frames after the first level screen appeared before its memory is taken:
// the level's pictures and sounds are loaded by then.
constexpr long kLevelSettleFrames = 150;

// ", heap in use N MB" where the build can tell it, else nothing.
std::string HeapText(long heapKb) {
  return heapKb < 0 ? std::string() : ", heap in use " + std::to_string(heapKb / 1024) + " MB";
}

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

// How often a player clicks a button of that name, against 1 for the
// rest. A player mostly plays: "Play" on the main menu, "Resume" in the
// in-game menu, the buttons that close a screen; leaving the game, deleting
// a player or turning the tutorial off are rare. The menus' other screens
// (options, players, help, credits) draw a fair share, so that a run at
// the game's pace visits them often enough to open them again while they
// fade out. The yes/no dialogs weigh by the question (see DialogWeight).
double ButtonWeight(const std::string& name) {
  static const std::map<std::string, double> kWeights = {
      {"Play", 12.0},          {"Exit", 0.4},        {"Help", 2.5},           {"Credits", 2.5},
      {"Options", 3.0},        {"SelectPlayer", 2.5}, {"MSG_RESUME", 6.0},
      {"MSG_EXIT", 0.4},       {"MSG_OPTIONS", 2.5}, {"MSG_NEW_PLAYER", 1.0}, {"MSG_DELETE_PLAYER", 0.15},
      {"MSG_OK", 4.0},         {"OK", 4.0},          {"HelpClose", 2.0},      {"CreditsClose", 1.0},
      {"MSG_DISABLE_TUTORIAL", 0.1}, {"MSG_MINIGAME_INGAME_MENU", 0.3},
  };
  const auto found = kWeights.find(name);
  return found == kWeights.end() ? 1.0 : found->second;
}

// "YES" and "NO" by the dialog that asks: the program's exit question is
// mostly declined, going on to the next level and taking a name mostly
// accepted.
double DialogWeight(const std::string& top, const std::string& button) {
  const bool yes = button == "YES";
  if (top == "Q_EXIT") return yes ? 0.5 : 3.0;
  if (top == "L1_NEXT_LEVEL" || top == "MGS_NEW_PLAYER_NAME") return yes ? 4.0 : 0.5;
  return 1.0;
}

// A place the player may click and how much it draws the player.
struct Target {
  int x = 0;
  int y = 0;
  double weight = 0.0;
  std::string what;
  bool topButton = false;  // a button (or other control) of the top screen
};

bool OnScreen(float x, float y) { return x >= 0.0f && y >= 0.0f && x < float(kScreenW) && y < float(kScreenH); }

// The play fields whose objects the player looks at now: the top screen's
// own (a level or a mini-game), and the level's under a hint, which some
// hints close only by a click on the object they point at.
std::vector<CPlayField*> FieldsInPlay(OrvexFramework::CScreenEntity* top) {
  std::vector<CPlayField*> fields;
  if (!top) return fields;
  if (auto* level = dynamic_cast<CLevelScreen*>(top)) {
    if (level->GetPlayField()) fields.push_back(level->GetPlayField());
  } else if (auto* mini = dynamic_cast<CMiniGameScreen*>(top)) {
    if (mini->GetPlayField()) fields.push_back(mini->GetPlayField());
  } else if (top->GetName() == CHintDialog::kScreenName) {
    EntityManager* manager = Manager();
    for (OrvexFramework::CScreenEntity* screen : manager->GetScreens())
      if (auto* level = dynamic_cast<CLevelScreen*>(screen))
        if (level->GetPlayField()) fields.push_back(level->GetPlayField());
  }
  return fields;
}

// Where the monkey stands, for the words it leaves when the sanitizer
// ends the process (the report names the fault, not the run).
struct Whereabouts {
  uint32_t seed = 0;
  int frameMs = 0;
  long frame = -1;  // over all runs
  int run = 0;
  std::ostream* log = nullptr;
};
Whereabouts g_where;

#ifdef KES_MONKEY_ASAN
// Called by the sanitizer after its report, before the process ends (a
// report of AddressSanitizer, or of the undefined-behaviour checks that halt
// on their first error): the run fails, and the last line says so and
// where, so that the run can be replayed with its seed.
void SayWhereTheSanitizerStopped() {
  if (g_where.log) g_where.log->flush();
  std::fprintf(
      stderr,
      "monkey: FAILED: the sanitizer stopped the program at frame %ld (run %d) of seed %u at %d ms a "
      "frame; its report is above. Replay: --seed=%u --frame-ms=%d --frames=%ld\n",
      g_where.frame, g_where.run, unsigned(g_where.seed), g_where.frameMs, unsigned(g_where.seed),
      g_where.frameMs, g_where.frame + 1);
  std::fflush(stderr);
}
#endif

// One player's hands over one run of the program.
class Player {
 public:
  Player(std::mt19937& rng, Report& report, long framesBefore, const Options& options, std::ostream& log)
      : m_rng(rng), m_report(report), m_framesBefore(framesBefore), m_options(options), m_log(log) {}

  void Frame(int frame) {
    const long total = m_framesBefore + frame;
    g_where.frame = total;
    g_where.run = m_report.runs;
    Observe(total);
    WatchWindow(total);
    WatchAnswers(total);
    FollowScreens(frame);
    if (m_releaseAt == frame) {
      Scenario::PushEvent(Scenario::MouseButtonEvent(m_releaseX, m_releaseY, m_releaseButton, false));
      m_releaseAt = -1;
    }
    if (m_closing || frame < 1) return;
    // While a click on a closing screen is watched, the player waits.
    if (WatchCoveredClick(frame)) return;
    // A quick move planned on a screen's close or reopening comes first,
    // and while one waits the player does nothing else.
    if (m_plan.kind != Plan::None) {
      CarryOutPlan(frame);
      return;
    }
    // A close about every 10 minutes of game time, so that a level is
    // played for minutes before the window goes; a focus loss about every
    // 45 s.
    if (Chance(1, 600000 / m_options.frameMs)) {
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
    if (Chance(1, 45000 / m_options.frameMs)) {
      ++m_report.focusLosses;
      Moved(frame);
      Trace(frame, "focus lost");
      Scenario::PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
      return;
    }
    // Something to do in about one frame in five: a player's pace.
    if (!Chance(1, 5) || m_releaseAt >= 0) return;
    OrvexFramework::CScreenEntity* top = TopScreen();
    const std::string name = top ? top->GetName() : "";
    // What the screen asks for sets the mix: a level or a mini-game is
    // played with the mouse on its objects, the name dialog is typed into,
    // the loading screen's prompt waits for a key.
    // In a level a player now and then calls up the in-game menu.
    int aimed = 50, anywhere = 18, right = 3, move = 9, keys = 11, letters = 6, menu = 0;
    if (!FieldsInPlay(top).empty()) {
      aimed = 73, anywhere = 6, right = 3, move = 8, keys = 5, letters = 2, menu = 1;
    } else if (name == "MGS_NEW_PLAYER_NAME") {
      aimed = 30, anywhere = 5, right = 1, move = 4, keys = 10, letters = 47;
    } else if (name == "LoadScreen") {
      aimed = 20, anywhere = 20, right = 3, move = 9, keys = 40, letters = 5;
    }
    int pick = Uniform(0, 99);
    if ((pick -= aimed) < 0) {
      ClickOnSomething(frame, top);
    } else if ((pick -= anywhere) < 0) {
      ClickAnywhere(frame, SDL_BUTTON_LEFT);
    } else if ((pick -= right) < 0) {
      ClickAnywhere(frame, SDL_BUTTON_RIGHT);
    } else if ((pick -= move) < 0) {
      const int x = Uniform(0, kScreenW - 1);
      const int y = Uniform(0, kScreenH - 1);
      Scenario::PushEvent(Scenario::MouseMoveEvent(x, y));
    } else if ((pick -= keys) < 0) {
      PressKey(frame, kKeys[Uniform(0, int(sizeof kKeys / sizeof kKeys[0]) - 1)], "");
    } else if ((pick -= menu) < 0) {
      PressKey(frame, SDLK_ESCAPE, "");
    } else if ((pick -= letters) < 0) {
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

  // The draws are made here from the generator's raw numbers, whose
  // sequence the standard fixes, rather than by the standard library's
  // distributions, whose algorithms differ between libraries. Every draw
  // is a statement of its own (never two among the arguments of one call,
  // whose order the compiler chooses), so a seed plays the same game in
  // every build.
  bool Chance(int in, int of) { return Uniform(1, of) <= in; }
  // low when high is not above it.
  int Uniform(int low, int high) {
    const uint32_t draw = static_cast<uint32_t>(m_rng());
    if (high <= low) return low;
    const uint64_t span = uint64_t(int64_t(high) - int64_t(low)) + 1;
    return int(int64_t(low) + int64_t(uint64_t(draw) % span));
  }
  // In [0, limit).
  double UniformReal(double limit) { return double(static_cast<uint32_t>(m_rng())) / 4294967296.0 * limit; }

  void ClickAnywhere(int frame, Uint8 button) {
    const int x = Uniform(0, kScreenW - 1);
    const int y = Uniform(0, kScreenH - 1);
    Click(frame, x, y, button, "");
  }

  static OrvexFramework::CScreenEntity* TopScreen() {
    EntityManager* manager = Manager();
    return manager ? manager->GetTopScreen() : nullptr;
  }

  void Observe(long total) {
    const std::string top = ScreenKey();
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
      m_report.levelStartHeapKb = HeapInUseKb();
      m_log << "monkey: frame " << total << ": a level has run " << kLevelSettleFrames << " frames, resident "
            << m_report.levelStartKb / 1024 << " MB" << HeapText(m_report.levelStartHeapKb) << "\n";
    }
    if (m_options.reportEvery > 0 && total % m_options.reportEvery == 0) {
      MemorySample sample{total, ResidentKb(), HeapInUseKb(), top};
      m_report.memory.push_back(sample);
      const long ms = total * m_options.frameMs;
      char line[300];
      std::snprintf(line, sizeof line, "monkey: frame %ld (%ld:%02ld game time), run %d, on top \"%s\", resident %ld MB%s\n",
                    total, ms / 60000, ms / 1000 % 60, m_report.runs, top.c_str(), sample.residentKb / 1024,
                    HeapText(sample.heapKb).c_str());
      m_log << line << std::flush;
    }
  }

  // The top screen's name; a comic is told by the level it plays over (the
  // study's opening comic, the kitchen's closing ones).
  static std::string ScreenKey() {
    const std::string top = TopName();
    if (top != CComicScreen::kScreenName) return top;
    EntityManager* manager = Manager();
    std::string level;
    for (OrvexFramework::CScreenEntity* screen : manager->GetScreens())
      if (dynamic_cast<CLevelScreen*>(screen)) level = screen->GetName();
    return level.empty() ? top : top + " over " + level.substr(level.rfind('/') + 1);
  }

  // A window that a click should close: the dialogs (questions, messages,
  // hints, info screens, the name dialog) and the comics.
  static bool ClosesOnClick(OrvexFramework::CScreenEntity* screen) {
    return dynamic_cast<ScriptedDialog*>(screen) || dynamic_cast<CComicScreen*>(screen);
  }

  // How long the window on top has been there and how often it was
  // clicked meanwhile; a stay past the limit is reported once.
  void WatchWindow(long total) {
    OrvexFramework::CScreenEntity* top = TopScreen();
    if (top != m_window || !top) {
      m_window = ClosesOnClick(top) ? top : nullptr;
      m_windowName = m_window ? ScreenKey() : std::string();
      m_windowSince = total;
      m_windowClicks = 0;
      m_windowReported = false;
      return;
    }
    if (!m_window) return;
    const long ms = (total - m_windowSince) * m_options.frameMs;
    if (ms > m_report.longestWindowMs) {
      m_report.longestWindowMs = ms;
      m_report.longestWindow = m_windowName;
    }
    if (m_windowReported || ms <= kStuckWindowMs || m_windowClicks == 0) return;
    m_windowReported = true;
    const std::string line = "run " + std::to_string(m_report.runs) + ": \"" + m_windowName + "\" on top since frame " +
                             std::to_string(m_windowSince) + " (" + std::to_string(ms / 1000) + " s of game time), " +
                             std::to_string(m_windowClicks) + " clicks";
    m_report.stuckWindows.push_back(line);
    m_log << "monkey: stuck window: " << line << "\n" << std::flush;
  }

  // ---- A screen that answers none of its buttons ----
  // A screen on top whose buttons the player clicks again and again while
  // nothing happens is dead to the player, even when nothing fails (a
  // button left over the screen that swallows every click, say). A click
  // on a button of the top screen counts as answered by anything the
  // player could notice or the game writes from its press until the
  // player's next move (at most kAnswerMs later, at least the press and
  // the release): a Log row of any kind, a sound that starts, or a screen
  // that opens or closes. Anything counts, so the check errs on the side
  // of silence. Each screen keeps its streak of unanswered clicks over the
  // screens that come and go above it (a key that still opens another
  // screen over a dead menu does not make the menu's buttons answer); an
  // answered click ends the screen's streak, and a streak that reaches
  // both limits (kUnansweredClicks, kUnansweredMs) is reported. Healthy
  // screens answer a press at once with its sound or a row; a screen that
  // waits on purpose (the ending's first second) waits far shorter.
  static constexpr int kAnswerMs = 300;

  static bool IsPartOf(const OrvexFramework::CEntity* entity, const OrvexFramework::CEntity* screen) {
    if (!screen) return false;
    for (const OrvexFramework::CEntity* e = entity; e; e = e->GetParent())
      if (e == screen) return true;
    return false;
  }

  // What the player could notice: the log's size, the sounds started so
  // far and the screens on the stack.
  struct Noticeable {
    long long logBytes = -1;
    long soundStarts = 0;
    std::vector<const OrvexFramework::CScreenEntity*> screens;
    bool operator==(const Noticeable& o) const {
      return logBytes == o.logBytes && soundStarts == o.soundStarts && screens == o.screens;
    }
  };

  static Noticeable Notice() {
    Noticeable n;
    n.logBytes = LogSize();
    for (const plat::AudioTraceDevice& device : plat::GetAudioTrace())
      for (const plat::AudioTraceSound& sound : device.sounds) n.soundStarts += sound.starts;
    if (EntityManager* manager = Manager())
      for (OrvexFramework::CScreenEntity* screen : manager->GetScreens()) n.screens.push_back(screen);
    return n;
  }

  // A click on a button of the top screen, waiting for its answer.
  struct AwaitedAnswer {
    const OrvexFramework::CScreenEntity* screen = nullptr;
    std::string name, what;
    long frame = 0;
    Noticeable before;
  };
  // A screen's unanswered clicks in a row.
  struct Streak {
    long clicks = 0;
    long since = 0;  // the frame of the first
    std::string name, last;
    bool reported = false;
  };

  // The player makes a move: the clicks still waiting for an answer are
  // judged now (after their press and release), as what follows may be
  // the new move's.
  void Moved(int frame) { m_movedAt = m_framesBefore + frame; }

  void NoteButtonClick(int frame, const std::string& what) {
    m_awaited.push_back({TopScreen(), ScreenKey(), what, m_framesBefore + frame, Notice()});
  }

  void WatchAnswers(long total) {
    if (m_awaited.empty()) return;
    const Noticeable now = Notice();
    const long window = std::max<long>(2, kAnswerMs / m_options.frameMs);
    std::vector<AwaitedAnswer> waiting;
    for (AwaitedAnswer& a : m_awaited) {
      const bool answered = !(now == a.before);
      const bool due = total >= a.frame + window || (m_movedAt > a.frame && total >= a.frame + 2);
      if (!answered && !due) {
        waiting.push_back(std::move(a));
        continue;
      }
      Streak& streak = m_streaks[a.screen];
      if (answered) {
        streak = Streak();
        continue;
      }
      if (streak.clicks++ == 0) {
        streak.since = a.frame;
        streak.name = a.name;
      }
      streak.last = a.what;
      ReportIfDead(streak, total);
    }
    m_awaited = std::move(waiting);
    // A screen gone from the stack takes its streak along (its address may
    // come back as another screen's).
    for (auto it = m_streaks.begin(); it != m_streaks.end();)
      it =
          std::count(now.screens.begin(), now.screens.end(), it->first) ? std::next(it) : m_streaks.erase(it);
  }

  void ReportIfDead(Streak& streak, long total) {
    const long ms = (total - streak.since) * m_options.frameMs;
    if (streak.reported || streak.clicks < kUnansweredClicks || ms <= kUnansweredMs) return;
    streak.reported = true;
    const std::string line = "run " + std::to_string(m_report.runs) + ": \"" + streak.name +
                             "\" answered none of " + std::to_string(streak.clicks) +
                             " clicks on its buttons from frame " + std::to_string(streak.since) + " (" +
                             std::to_string(ms / 1000) + " s of game time; the last on " + streak.last + ")";
    m_report.deadScreens.push_back(line);
    m_log << "monkey: screen answers no click: " << line << "\n" << std::flush;
  }

  void Click(int frame, int x, int y, Uint8 button, const std::string& what) {
    Moved(frame);
    if (button == SDL_BUTTON_LEFT && m_window) ++m_windowClicks;
    Trace(frame, (button == SDL_BUTTON_LEFT ? "click " : "right click ") + std::to_string(x) + "," +
                     std::to_string(y) + (what.empty() ? "" : " on " + what));
    if (button == SDL_BUTTON_LEFT) Remember(frame, Hand{0, x, y});
    if (button == SDL_BUTTON_LEFT) StartWatch(frame, x, y);
    Scenario::PushEvent(Scenario::MouseMoveEvent(x, y));
    Scenario::PushEvent(Scenario::MouseButtonEvent(x, y, button, true));
    m_releaseAt = frame + 1;
    m_releaseX = x;
    m_releaseY = y;
    m_releaseButton = button;
  }

  // The places worth a click now, each with its weight: the buttons,
  // sliders and list boxes of whatever screen is up (the GUI entities that
  // take the pointer), and in a level or a mini-game the scene's objects
  // and the toolbar's tools, which draw most clicks.
  std::vector<Target> Targets(OrvexFramework::CScreenEntity* top) {
    std::vector<Target> targets;
    const std::string topName = top ? top->GetName() : "";
    for (OrvexFramework::CGUIEntity* gui : OrvexFramework::CGUIEntity::GetAll()) {
      if (!gui->IsVisible() || gui->IsPaused()) continue;
      // A point the entity answers to: a button tests its picture, the
      // rest their rectangle. Its middle first, then points around it.
      const kesRect& r = gui->GetRect();
      const bool sized = !r.clean && r.x2 - r.x1 >= 1.0f && r.y2 - r.y1 >= 1.0f;
      const float cx = sized ? (r.x1 + r.x2) / 2.0f : gui->GetScrX();
      const float cy = sized ? (r.y1 + r.y2) / 2.0f : gui->GetScrY();
      float x = cx, y = cy;
      bool hit = OnScreen(x, y) && gui->TestPoint(x, y);
      for (int attempt = 0; attempt < 6 && !hit; ++attempt) {
        x = sized ? float(Uniform(int(r.x1), int(r.x2) - 1)) : cx + float(Uniform(-60, 60));
        y = sized ? float(Uniform(int(r.y1), int(r.y2) - 1)) : cy + float(Uniform(-20, 20));
        hit = OnScreen(x, y) && gui->TestPoint(x, y);
      }
      if (!hit) continue;
      const std::string name = gui->GetName();
      double weight = ButtonWeight(name);
      if (name == "YES" || name == "NO") weight = DialogWeight(topName, name);
      // A play field's own rectangle: a click on no object in particular.
      if (dynamic_cast<CPlayField*>(gui)) {
        weight = 2.0;
        x = float(Uniform(int(r.x1), int(r.x2) - 1));
        y = float(Uniform(int(r.y1), int(r.y2) - 1));
        if (!OnScreen(x, y)) continue;
      }
      targets.push_back(
          {int(x), int(y), weight, name, !dynamic_cast<CPlayField*>(gui) && IsPartOf(gui, top)});
    }
    for (CPlayField* field : FieldsInPlay(top)) {
      const bool carrying = dynamic_cast<CHiddenObjectsPlayField*>(field) &&
                            static_cast<CHiddenObjectsPlayField*>(field)->GetTool() != nullptr;
      for (CGameObject* object : field->GetObjects()) {
        const std::string name = object->GetName();
        if (!object->IsVisible() || object->GetOpacity() <= 0.0f || field->GetIgnoredNames().count(name) ||
            name == CHiddenObjectsPlayField::kMaskName)
          continue;
        // The object's spot: its place, or a point near it where it shows
        // and nothing covers it.
        float x = object->GetScrX(), y = object->GetScrY();
        for (int attempt = 0; attempt < 6 && field->FindObjectByPos(x, y) != object; ++attempt) {
          x = object->GetScrX() + float(Uniform(-50, 50));
          y = object->GetScrY() + float(Uniform(-50, 50));
        }
        if (!OnScreen(x, y)) continue;
        targets.push_back({int(x), int(y), carrying ? 8.0 : 5.0, name});
      }
    }
    if (auto* level = dynamic_cast<CLevelScreen*>(top)) {
      CGamePanel* panel = level->GetGamePanel();
      CToolBar* bar = panel ? panel->ToolBar() : nullptr;
      if (bar && bar->IsOpen() && !bar->IsMoving()) {
        for (int i = 0; i < CToolBar::kSlots; ++i) {
          const std::string tool = bar->GetToolNameAt(i);
          if (tool.empty() || bar->GetToolIconColor(tool) != CToolBar::kAvailable) continue;
          const kesVector at = bar->GetToolPosition(tool);
          if (OnScreen(at.x, at.y)) targets.push_back({int(at.x), int(at.y), 10.0, "tool " + tool});
        }
      }
    }
    return targets;
  }

  void ClickOnSomething(int frame, OrvexFramework::CScreenEntity* top) {
    const std::vector<Target> targets = Targets(top);
    double sum = 0.0;
    for (const Target& t : targets) sum += t.weight;
    if (targets.empty() || sum <= 0.0) {
      ClickAnywhere(frame, SDL_BUTTON_LEFT);
      return;
    }
    double at = UniformReal(sum);
    for (const Target& t : targets) {
      at -= t.weight;
      if (at < 0.0 || &t == &targets.back()) {
        if (t.topButton) NoteButtonClick(frame, t.what);
        Click(frame, t.x, t.y, SDL_BUTTON_LEFT, t.what);
        return;
      }
    }
  }

  void PressKey(int frame, SDL_Keycode key, const std::string& why) {
    Moved(frame);
    Trace(frame, std::string("key ") + SDL_GetKeyName(key) + (why.empty() ? "" : " " + why));
    Remember(frame, Hand{key, 0, 0});
    Scenario::PushEvent(Scenario::KeyEvent(key, true));
    Scenario::PushEvent(Scenario::KeyEvent(key, false));
  }

  // The habit of a quick player: a screen just closed is now and then
  // opened again at once, the way it was opened, and the new copy is
  // sometimes closed again at once, the way the first was closed. Most
  // screens leave the screen stack at once when they close but fade out
  // for half a second, so the copies live side by side, and either may be
  // freed first. The player remembers the move that opened each screen (by
  // its name) and the move that closed it: the last click or key at most
  // kQuickMs of game time before the screen came or went.

  // A move to make again: a left click at (x, y), or a press of `key`.
  struct Hand {
    SDL_Keycode key = 0;
    int x = 0, y = 0;
  };
  struct Move {
    Hand hand;
    int frame = -1;
    std::string top;  // the open screen on top when it was made
  };
  // A screen on the stack that is not closing.
  struct OpenScreen {
    OrvexFramework::CScreenEntity* screen = nullptr;
    std::string name;
  };
  struct Plan {
    enum Kind { None, Reopen, AwaitCopy, CloseAgain, SecondClick } kind = None;
    std::string name;  // the screen's
    Hand hand;
    int at = 0;        // the frame of the move; for AwaitCopy, of giving up
  };
  static constexpr int kQuickMs = 500;
  // Game time within which the player opens a screen again, and closes the
  // new copy again.
  static constexpr int kReopenMs = 400;
  static constexpr int kCloseAgainMs = 120;

  int Frames(int ms) const { return std::max(1, ms / m_options.frameMs); }

  void Remember(int frame, const Hand& hand) { m_last = Move{hand, frame, TopOpenName(m_open)}; }

  static std::string TopOpenName(const std::vector<OpenScreen>& open) {
    return open.empty() ? std::string() : open.back().name;
  }

  // The screens on the stack but those that are closing (a scripted
  // screen fading out on its way out may stay on the stack).
  static std::vector<OpenScreen> OpenScreens() {
    std::vector<OpenScreen> open;
    EntityManager* manager = Manager();
    if (!manager) return open;
    for (OrvexFramework::CScreenEntity* screen : manager->GetScreens()) {
      const auto* scripted = dynamic_cast<CScriptedScreenBase*>(screen);
      if (scripted && scripted->IsClosing()) continue;
      open.push_back({screen, screen->GetName()});
    }
    return open;
  }

  static bool Holds(const std::vector<OpenScreen>& open, const OrvexFramework::CScreenEntity* screen) {
    return std::any_of(open.begin(), open.end(), [screen](const OpenScreen& o) { return o.screen == screen; });
  }

  // The screens that closed and came since the last frame. A screen leaves
  // this list (the stack, or closes) before it is freed, so a pointer seen
  // from one frame to the next is the same screen.
  void FollowScreens(int frame) {
    const std::vector<OpenScreen> now = OpenScreens();
    const std::vector<OpenScreen> before = m_open;
    m_open = now;
    for (const OpenScreen& o : before)
      if (!Holds(now, o.screen)) ScreenClosed(frame, o.name);
    for (const OpenScreen& o : now)
      if (!Holds(before, o.screen)) ScreenOpened(frame, o.name);
  }

  bool LastMoveWasQuick(int frame) const { return m_last.frame >= 0 && frame - m_last.frame <= Frames(kQuickMs); }

  void ScreenOpened(int frame, const std::string& name) {
    if (m_plan.kind == Plan::AwaitCopy && m_plan.name == name) {
      // The copy opened again: closed again at once now and then.
      const auto closer = m_closers.find(name);
      m_plan.kind = Plan::None;
      if (closer != m_closers.end() && Chance(1, 2)) {
        const int delay = Uniform(0, Frames(kCloseAgainMs));
        m_plan = Plan{Plan::CloseAgain, name, closer->second, frame + delay};
      }
      return;
    }
    if (LastMoveWasQuick(frame) && m_last.top != name) m_openers[name] = m_last;
  }

  void ScreenClosed(int frame, const std::string& name) {
    if (LastMoveWasQuick(frame)) m_closers[name] = m_last.hand;
    if (m_plan.kind != Plan::None || m_closing) return;
    if (PlanSecondClick(frame, name)) return;
    // Opened again only from where it was opened: the screen below is on
    // top again.
    const auto opener = m_openers.find(name);
    if (opener == m_openers.end() || opener->second.top != TopOpenName(m_open) || !Chance(1, 3)) return;
    const int delay = Uniform(0, Frames(kReopenMs));
    m_plan = Plan{Plan::Reopen, name, opener->second.hand, frame + delay};
  }

  void CarryOutPlan(int frame) {
    if (m_plan.kind == Plan::AwaitCopy) {
      if (frame >= m_plan.at) m_plan.kind = Plan::None;
      return;
    }
    if (frame < m_plan.at || m_releaseAt >= 0) return;
    const Plan plan = m_plan;
    m_plan.kind = Plan::None;
    if (plan.kind == Plan::SecondClick) ++m_report.secondClicks;
    const std::string why = plan.kind == Plan::SecondClick
                                ? "again, a double click on what closed " + plan.name
                                : (plan.kind == Plan::Reopen ? "opening " : "closing ") + plan.name + " again";
    if (plan.hand.key)
      PressKey(frame, plan.hand.key, "(" + why + ")");
    else
      Click(frame, plan.hand.x, plan.hand.y, SDL_BUTTON_LEFT, why);
    if (plan.kind == Plan::Reopen) m_plan = Plan{Plan::AwaitCopy, plan.name, plan.hand, frame + Frames(kQuickMs)};
  }

  // The habit of a double click: a click (or a key) that closed a screen
  // is now and then made again 80 to 400 ms after the first, while the
  // screen fades out. A dialog closes 0.2 s after its button, so its
  // second click may come at once.
  static constexpr int kSecondClickMinMs = 80;
  static constexpr int kSecondClickMaxMs = 400;

  bool PlanSecondClick(int frame, const std::string& name) {
    if (!LastMoveWasQuick(frame) || !Chance(1, 3)) return false;
    const int after = Uniform(kSecondClickMinMs, kSecondClickMaxMs);
    m_plan = Plan{Plan::SecondClick, name, m_last.hand, std::max(frame, m_last.frame + Frames(after))};
    return true;
  }

  // A closing screen covers what lies under it until it is gone: a click
  // on one of its pieces (its GUI entity is the topmost there) must make
  // nothing act, on it or beneath it. What acts shows in the Log rows of
  // the callbacks below: a button highlighted or pressed, a click on a
  // level's object, a level's dialog or panel button, a level started.
  // The watch lasts until the screen is gone or 0.3 s, and the player
  // waits meanwhile, so that no other move of its own explains a row.
  struct CoveredWatch {
    bool on = false;
    const OrvexFramework::CEntity* screen = nullptr;
    std::string name;
    std::streamoff logAt = 0;
    std::streamoff logEnd = 0;  // the log up to the last frame the screen was shown through
    int frame = 0;
    int until = 0;
  };
  static constexpr int kWatchMs = 300;

  // The screen (or null) whose piece takes the pointer at (x, y) as the
  // GUI entities stood after the last frame, when that screen is closing.
  static const OrvexFramework::CEntity* ClosingScreenAt(float x, float y) {
    const OrvexFramework::CGUIEntity* top = nullptr;
    for (const OrvexFramework::CGUIEntity* gui : OrvexFramework::CGUIEntity::GetAll()) {
      if (!gui->IsVisible() || gui->IsPaused() || !const_cast<OrvexFramework::CGUIEntity*>(gui)->TestPoint(x, y))
        continue;
      // The later of two at equal layer and depth is above, as for the
      // pointer itself.
      if (top && (gui->GetEffectiveLayer() < top->GetEffectiveLayer() ||
                  (gui->GetEffectiveLayer() == top->GetEffectiveLayer() && gui->GetScrZ() < top->GetScrZ())))
        continue;
      top = gui;
    }
    if (!top || !top->IsInClosingScreen()) return nullptr;
    const OrvexFramework::CEntity* closing = top;
    while (closing && !closing->IsClosingScreen()) closing = closing->GetParent();
    // A screen in front that takes clicks by itself (a comic, say) and is
    // drawn above the closing one takes the click, whatever GUI entity
    // lies under it.
    const OrvexFramework::CScreenEntity* front = TopScreen();
    if (!closing || !front) return closing;
    const float layer = closing->GetEffectiveLayer(), frontLayer = front->GetEffectiveLayer();
    if (frontLayer > layer || (frontLayer == layer && front->GetScrZ() > closing->GetScrZ())) return nullptr;
    // At equal layer and depth the screen made later is drawn above.
    if (frontLayer == layer && front->GetScrZ() == closing->GetScrZ() && Manager()) {
      for (const OrvexFramework::CEntity* e : Manager()->GetEntities()) {
        if (e == closing) return nullptr;
        if (e == front) break;
      }
    }
    return closing;
  }

  static bool StillShown(const OrvexFramework::CEntity* screen) {
    EntityManager* manager = Manager();
    if (!manager) return false;
    const std::vector<OrvexFramework::CEntity*> all = manager->GetEntities();
    return std::find(all.begin(), all.end(), screen) != all.end() && screen->IsVisible();
  }

  // Whether the pointer still lies on a piece of that closing screen. The
  // game may move it away by itself (the shake of the wild-click
  // punishment): where it then lies, the closing screen has nothing, and
  // what acts there acts as it would without that screen.
  static bool PointerStillOn(const OrvexFramework::CEntity* screen) {
    const OrvexFramework::CEngine* engine = OrvexFramework::GetGlobalEngine();
    return engine && ClosingScreenAt(engine->GetMouseX(), engine->GetMouseY()) == screen;
  }

  static std::streamoff LogSize() {
    std::ifstream in(CHtmlLog::GetInstance()->GetFileName(), std::ios::binary | std::ios::ate);
    return in ? std::streamoff(in.tellg()) : std::streamoff(-1);
  }

  void StartWatch(int frame, int x, int y) {
    if (m_watch.on) return;
    const OrvexFramework::CEntity* screen = ClosingScreenAt(float(x), float(y));
    if (!screen) return;
    const std::streamoff at = LogSize();
    if (at < 0) return;
    ++m_report.coveredClicks;
    m_watch = CoveredWatch{true, screen, screen->GetName(), at, at, frame, frame + Frames(kWatchMs)};
    Trace(frame, "click on the closing " + m_watch.name);
  }

  // True while the watch goes on.
  bool WatchCoveredClick(int frame) {
    if (!m_watch.on) return false;
    // Shown all through the last frame: what was written then counts. In
    // the frame its fade ended the screen uncovered what it covered.
    const bool shown = StillShown(m_watch.screen) && PointerStillOn(m_watch.screen);
    if (shown) m_watch.logEnd = LogSize();
    if (frame <= m_watch.until && shown) return true;
    m_watch.on = false;
    std::ifstream in(CHtmlLog::GetInstance()->GetFileName(), std::ios::binary);
    in.seekg(m_watch.logAt);
    std::string written(size_t(std::max<std::streamoff>(0, m_watch.logEnd - m_watch.logAt)), '\0');
    in.read(&written[0], std::streamsize(written.size()));
    written.resize(size_t(in.gcount()));
    static const char* const kActing[] = {"OnHighlightButton", "OnButtonPress",         "OnObjectMouseDown",
                                          "OnObjectRightMouseDown", "OnDialogButtonPress", "MainMenu_OnEndingClick",
                                          "StartLevel"};
    for (const luatest::LogRow& row : luatest::ParseLogRows(written)) {
      if (row.level != "Info") continue;
      for (const char* acting : kActing) {
        if (row.text.find(acting) == std::string::npos) continue;
        const std::string line = "run " + std::to_string(m_report.runs) + ": frame " +
                                 std::to_string(m_framesBefore + m_watch.frame) + ", click on the closing " +
                                 m_watch.name + ": " + row.text;
        m_report.coveredActions.push_back(line);
        m_log << "monkey: acted under a closing screen: " << line << "\n" << std::flush;
        break;
      }
    }
    return false;
  }

  void TypeLetter(int frame) {
    Moved(frame);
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
  // The quick player's memory and intent (see FollowScreens).
  std::vector<OpenScreen> m_open;
  Move m_last;
  std::map<std::string, Move> m_openers;
  std::map<std::string, Hand> m_closers;
  Plan m_plan;
  CoveredWatch m_watch;
  // The window on top that closes on a click (null for any other top).
  OrvexFramework::CScreenEntity* m_window = nullptr;
  std::string m_windowName;
  long m_windowSince = 0;
  long m_windowClicks = 0;
  bool m_windowReported = false;
  // The clicks on the top screen's buttons waiting for an answer, each
  // screen's streak of unanswered ones, and the frame of the player's last
  // move (see WatchAnswers).
  std::vector<AwaitedAnswer> m_awaited;
  std::map<const OrvexFramework::CScreenEntity*, Streak> m_streaks;
  long m_movedAt = -1;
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

long HeapInUseKb() {
#ifdef KES_MONKEY_ASAN
  return long(__sanitizer_get_current_allocated_bytes() / 1024);
#else
  return -1;
#endif
}

void WatchForSanitizerReports(const Options& options, std::ostream& log) {
  g_where = Whereabouts{options.seed, options.frameMs, -1, 0, &log};
#ifdef KES_MONKEY_ASAN
  __sanitizer_set_death_callback(&SayWhereTheSanitizerStopped);
#endif
}

Report Run(const Options& options, std::ostream& log) {
  WatchForSanitizerReports(options, log);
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
  report.endHeapKb = HeapInUseKb();
  log << "monkey: " << report.frames << " frames in " << report.runs << " runs, " << report.windowCloses
      << " window closes, " << report.focusLosses << " focus losses\n";
  // The screens by the time they spent on top, the longest first.
  std::vector<std::pair<std::string, long>> screens(report.screens.begin(), report.screens.end());
  std::stable_sort(screens.begin(), screens.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  log << "monkey: screens on top (" << screens.size() << "): frames, game time, share\n";
  for (const auto& [name, frames] : screens) {
    const long ms = frames * options.frameMs;
    char line[300];
    std::snprintf(line, sizeof line, "monkey:   %7ld  %4ld:%02ld  %5.1f %%  %s\n", frames, ms / 60000, ms / 1000 % 60,
                  report.frames > 0 ? 100.0 * double(frames) / double(report.frames) : 0.0, name.c_str());
    log << line;
  }
  log << "monkey: " << report.errors.size() << " Error rows, " << report.scriptErrors.size() << " script errors\n";
  if (!report.longestWindow.empty())
    log << "monkey: the longest stay on top of a window that closes on a click: \"" << report.longestWindow << "\", "
        << report.longestWindowMs / 1000 << "." << report.longestWindowMs % 1000 / 100 << " s of game time\n";
  log << "monkey: " << report.secondClicks << " second clicks after a close, " << report.coveredClicks
      << " clicks on a closing screen, " << report.coveredActions.size() << " of them acted on\n";
  for (const std::string& a : report.coveredActions) log << "monkey:   " << a << "\n";
  log << "monkey: " << report.stuckWindows.size() << " windows stuck on top\n";
  for (const std::string& w : report.stuckWindows) log << "monkey:   " << w << "\n";
  log << "monkey: " << report.deadScreens.size() << " screens that answered no click\n";
  for (const std::string& d : report.deadScreens) log << "monkey:   " << d << "\n";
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
  log << "\n";
  // The program has shut down by now: what the heap still holds is what
  // its runs left behind, and the samples above show it while playing.
  if (report.endHeapKb >= 0) {
    log << "monkey: heap in use once the last run ended " << report.endHeapKb / 1024 << " MB";
    if (report.levelStartHeapKb > 0) log << " (after the first level's start " << report.levelStartHeapKb / 1024 << " MB)";
    log << "\n";
  }
  log << std::flush;
  g_where.log = nullptr;
  return report;
}

}  // namespace monkey
