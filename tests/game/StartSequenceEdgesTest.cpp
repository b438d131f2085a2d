// The shipped start sequence (the shipped data/, the first screen on, 20 ms
// frames) at its edges: what input skips and what it cannot, close
// requests at every stage, focus loss over the info screen and during the
// logos and the intro, and the application's own dialogs over the info
// screen. A player skips the logos with keys and the intro with a click
// wherever the case allows, to keep the runs short.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "framework/Engine.h"
#include "framework/EntityManager.h"
#include "framework/TextEntity.h"
#include "src/Base/GameApp.h"
#include "src/Base/ProfileManager.h"
#include "src/Screens/Common/IntroScreen.h"
#include "src/Screens/Common/LoadScreen.h"
#include "src/Screens/Common/LogoScreens.h"
#include "src/Screens/Common/ScriptedDialog.h"
#include "support/ProgramHarness.h"
#include "support/test_support.h"

using programtest::Image;
using programtest::Result;
using programtest::Scenario;

namespace {

constexpr float kFrameSeconds = 0.02f;
// Where the player's clicks go: away from every pixel the tests read.
constexpr int kAwayX = 1000, kAwayY = 60;
// The buttons of the shipped question.
constexpr int kButtonY = 484, kYesX = 402, kNoX = 622;

const char kPrompt[] = "Press any key to continue";
const char kIntroDestroyed[] = "IntroScreenScreen entity destroy";
const char kLogoDestroyed[] = "TavikLogoScreenScreen entity destroy";

OrvexFramework::GameApp* App() { return OrvexFramework::GetGameApp(); }

EntityManager* Manager() {
  OrvexFramework::CEngine* engine = OrvexFramework::GetGlobalEngine();
  return engine ? engine->GetEntityManager() : nullptr;
}

OrvexFramework::CScreenEntity* TopScreen() {
  EntityManager* manager = Manager();
  return manager ? manager->GetTopScreen() : nullptr;
}

// The top screen by what it is: the two logos share one name.
std::string TopKind() {
  OrvexFramework::CScreenEntity* top = TopScreen();
  if (!top) return "";
  if (dynamic_cast<CGlimfinLogoScreen*>(top)) return "distributor";
  if (dynamic_cast<CTavikLogoScreen*>(top)) return "maker";
  return top->GetName();
}

template <class T>
T* FindScreen() {
  EntityManager* manager = Manager();
  if (!manager) return nullptr;
  for (OrvexFramework::CScreenEntity* screen : manager->GetScreens())
    if (auto* found = dynamic_cast<T*>(screen)) return found;
  return nullptr;
}

int ScreensNamed(const std::string& name) {
  EntityManager* manager = Manager();
  int count = 0;
  if (manager)
    for (OrvexFramework::CScreenEntity* screen : manager->GetScreens()) count += screen->GetName() == name;
  return count;
}

int CountRows(const Result& r, const std::string& level, const std::string& text) {
  int n = 0;
  for (const std::string& row : r.Rows(level)) n += row == text;
  return n;
}

std::string IniValue(const std::string& ini, const std::string& key) {
  const size_t at = ini.find("\n" + key + "=");
  if (at == std::string::npos) return "";
  const size_t start = at + key.size() + 2;
  const size_t end = ini.find_first_of("\r\n", start);
  return ini.substr(start, end - start);
}

bool Saved(const Result& r) { return std::filesystem::exists(r.saveFolder + "profiles.lua"); }

struct Rgb {
  int r, g, b;
};

bool Near(uint32_t argb, Rgb c, int tolerance) {
  return std::abs(int((argb >> 16) & 0xFF) - c.r) <= tolerance &&
         std::abs(int((argb >> 8) & 0xFF) - c.g) <= tolerance && std::abs(int(argb & 0xFF) - c.b) <= tolerance;
}

int Brightness(uint32_t argb) { return int((argb >> 16) & 0xFF) + int((argb >> 8) & 0xFF) + int(argb & 0xFF); }

// Pixels of the rectangle far from the colour: letters over a flat window.
int Marked(const Image& image, int x0, int y0, int x1, int y1, Rgb c) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) n += !Near(image.At(x, y), c, 40);
  return n;
}

// A player who goes through the shipped sequence by its shortest path
// and notes when each stage came: the logos skipped by key presses in
// frames 1 and 2, a key when the prompt shows, a click some frames into
// the intro. Frames are "before frame n": the top seen then is what frame
// n - 1 left.
struct Player {
  std::vector<int> logoKeys = {1, 2};
  bool keyAtPrompt = true;
  int introClickAfter = 50;  // frames after the intro came; -1: none

  int frame = -1;
  int loadingFrom = -1, promptFrom = -1, introFrom = -1, infoFrom = -1;
  std::map<int, std::vector<SDL_Event>> scheduled;
  std::vector<std::function<void(int)>> reactions;

  void Attach(Scenario& s) {
    s.EachFrame([this](int n) { Step(n); });
  }

  // The mouse moves there in frame n, the left button goes down in n + 1
  // and up in n + 2.
  void ClickFrom(int n, int x, int y) {
    scheduled[n].push_back(Scenario::MouseMoveEvent(x, y));
    scheduled[n + 1].push_back(Scenario::MouseButtonEvent(x, y, SDL_BUTTON_LEFT, true));
    scheduled[n + 2].push_back(Scenario::MouseButtonEvent(x, y, SDL_BUTTON_LEFT, false));
  }
  void PressFrom(int n, SDL_Keycode key) {
    scheduled[n].push_back(Scenario::KeyEvent(key, true));
    scheduled[n].push_back(Scenario::KeyEvent(key, false));
  }

  void Step(int n) {
    frame = n;
    const std::string top = TopKind();
    for (int k : logoKeys)
      if (k == n) PressFrom(n, SDLK_SPACE);
    if (top == "LoadScreen" && loadingFrom < 0) loadingFrom = n;
    if (OrvexFramework::CLoadScreen* load = FindScreen<OrvexFramework::CLoadScreen>()) {
      if (promptFrom < 0 && load->GetTextEntity() && load->GetTextEntity()->GetText() == kPrompt) {
        promptFrom = n;
        if (keyAtPrompt) PressFrom(n, SDLK_RETURN);
      }
    }
    if (top == "IntroScreen" && introFrom < 0) {
      introFrom = n;
      if (introClickAfter >= 0) ClickFrom(n + introClickAfter - 1, kAwayX, kAwayY);
    }
    if (top == "InfoScreen" && infoFrom < 0) infoFrom = n;
    for (const auto& react : reactions) react(n);
    auto it = scheduled.find(n);
    if (it != scheduled.end())
      for (const SDL_Event& e : it->second) Scenario::PushEvent(e);
  }

  // A condition true in the frames from n on, for SnapshotWhen and RunUntil.
  std::function<bool()> AtFrame(const int& at, int offset) const {
    return [this, &at, offset] { return at >= 0 && frame >= at + offset; };
  }
};

// ---- Skipping ----

// What the run showed before each frame.
struct Seen {
  std::vector<std::string> tops;  // TopKind
  int logosDestroyed = 0;         // the logos' destroy rows written so far
  int introDataFrame = -1;        // the first frame before which "LoadIntroData" had run
};

// What the player pressed, and what that must leave unchanged.
struct SkipCase {
  const char* title;
  std::function<void(Scenario&, Player&)> setUp;
  std::function<void(const Result&, const Player&, const Seen&)> expect;
};
void PrintTo(const SkipCase& c, std::ostream* os) { *os << c.title; }

class StartSequenceSkipTest : public ::testing::TestWithParam<SkipCase> {};

int FirstTop(const std::vector<std::string>& tops, const std::string& kind) {
  for (size_t n = 0; n < tops.size(); ++n)
    if (tops[n] == kind) return int(n);
  return -1;
}

TEST_P(StartSequenceSkipTest, InputSkipsOnlyWhatItMay) {
  Player p;
  Seen seen;
  Scenario s;
  s.WallClockLimit(300);
  p.Attach(s);
  s.EachFrame([&](int n) {
    seen.tops.resize(size_t(n) + 1);
    seen.tops[size_t(n)] = TopKind();
    seen.logosDestroyed = 0;
    for (const std::string& row : luatest::LogTexts("Info")) seen.logosDestroyed += row == kLogoDestroyed;
    if (seen.introDataFrame < 0 && Scenario::RowWritten("Info", "Lua: IntroScreen.lua: LoadIntroData")())
      seen.introDataFrame = n;
  });
  GetParam().setUp(s, p);
  const Result r = s.Run();
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_FALSE(r.timedOut);
  for (const std::string& row : r.Rows("Error")) ADD_FAILURE() << row;
  GetParam().expect(r, p, seen);
}

// The loading screen waits 1.5 s (a float sum decides the frame), then
// takes one frame per step: "LoadIntroData" runs in the 131st, and the
// prompt shows after the 174th.
void ExpectLoadingUntouched(const Result& r, const Player& p, int introDataFrame) {
  EXPECT_EQ(p.loadingFrom, 3) << "presses in frames 1 and 2 skipped both logos";
  EXPECT_NEAR(introDataFrame - p.loadingFrom, 75 + 131, 1);
  EXPECT_EQ(p.promptFrom - introDataFrame, 44);
  EXPECT_EQ(CountRows(r, "Info", "Lua: IntroScreen.lua: LoadIntroData"), 1);
}

std::vector<SkipCase> SkipCases() {
  auto untilTheIntro = [](Scenario& s) { s.RunUntil(Scenario::ScreenOnTop("IntroScreen"), 400); };
  return {
      {"presses_in_two_successive_frames_skip_both_logos", [](Scenario& s, Player&) { s.FrameLimit(60); },
       [](const Result&, const Player&, const Seen& seen) {
         EXPECT_EQ(FirstTop(seen.tops, "maker"), 2);
         EXPECT_EQ(FirstTop(seen.tops, "LoadScreen"), 3);
         EXPECT_EQ(seen.logosDestroyed, 2) << "both logos faded out and went";
       }},
      {"one_held_key_without_repeats_skips_only_the_first_logo",
       [](Scenario& s, Player& p) {
         p.logoKeys.clear();
         s.Key(1, SDLK_SPACE);
         s.FrameLimit(80);
       },
       [](const Result&, const Player&, const Seen& seen) {
         EXPECT_EQ(FirstTop(seen.tops, "maker"), 2);
         EXPECT_EQ(FirstTop(seen.tops, "LoadScreen"), -1);
         EXPECT_EQ(seen.tops.back(), "maker");
         EXPECT_EQ(seen.logosDestroyed, 1);
       }},
      {"nothing_pressed_during_loading",
       [untilTheIntro](Scenario& s, Player&) { untilTheIntro(s); },
       [](const Result& r, const Player& p, const Seen& seen) { ExpectLoadingUntouched(r, p, seen.introDataFrame); }},
      {"keys_and_clicks_from_the_start_of_loading_to_its_end",
       [untilTheIntro](Scenario& s, Player& p) {
         untilTheIntro(s);
         // From the first loading frame (the wait's first 1.5 s) to the
         // last steps before the prompt.
         for (int f = 3; f < 250; f += 5) {
           p.PressFrom(f, f % 2 ? SDLK_a : SDLK_RETURN);
           p.ClickFrom(f + 1, kAwayX, kAwayY);
         }
       },
       [](const Result& r, const Player& p, const Seen& seen) { ExpectLoadingUntouched(r, p, seen.introDataFrame); }},
  };
}

INSTANTIATE_TEST_SUITE_P(Inputs, StartSequenceSkipTest, ::testing::ValuesIn(SkipCases()),
                         [](const ::testing::TestParamInfo<SkipCase>& info) { return std::string(info.param.title); });

// A click closes the intro once, whether 1 s into it or in the very frame
// its duration passes (where the end closes it too).
struct IntroClickCase {
  const char* title;
  bool inTheFrameItsDurationPasses;
};
void PrintTo(const IntroClickCase& c, std::ostream* os) { *os << c.title; }

class StartSequenceIntroClickTest : public ::testing::TestWithParam<IntroClickCase> {};

TEST_P(StartSequenceIntroClickTest, AClickClosesTheIntroOnce) {
  const IntroClickCase& c = GetParam();
  Player p;
  int clickFrame = -1;
  bool endedBeforeClick = true, endedAfterClick = false;
  Scenario s;
  s.WallClockLimit(400);
  p.Attach(s);
  if (c.inTheFrameItsDurationPasses) {
    p.introClickAfter = -1;
    p.reactions.push_back([&](int n) {
      CIntroScreen* intro = FindScreen<CIntroScreen>();
      if (!intro) return;
      if (clickFrame >= 0 && n == clickFrame + 1) endedAfterClick = intro->HasEnded();
      // This frame's update passes the duration: the click goes in with
      // this frame's events.
      if (clickFrame < 0 && intro->GetElapsed() + 2 * kFrameSeconds > intro->GetDuration())
        Scenario::PushEvent(Scenario::MouseMoveEvent(kAwayX, kAwayY));
      if (clickFrame < 0 && intro->GetElapsed() + kFrameSeconds > intro->GetDuration()) {
        clickFrame = n;
        endedBeforeClick = intro->HasEnded();
        Scenario::PushClick(kAwayX, kAwayY);
      }
    });
  } else {
    p.reactions.push_back([&](int n) {
      if (p.introFrom >= 0 && n == p.introFrom + 50) {
        clickFrame = n;
        if (CIntroScreen* intro = FindScreen<CIntroScreen>()) endedBeforeClick = intro->HasEnded();
      }
    });
  }
  int infoScreens = 0;
  // Long after the intro faded out and went.
  s.RunUntil(p.AtFrame(p.infoFrom, 60), 800);
  p.reactions.push_back([&](int) { infoScreens = std::max(infoScreens, ScreensNamed("InfoScreen")); });
  const Result r = s.Run();
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_FALSE(r.timedOut);
  for (const std::string& row : r.Rows("Error")) ADD_FAILURE() << row;
  ASSERT_GE(p.introFrom, 0);
  ASSERT_GE(clickFrame, 0);
  EXPECT_FALSE(endedBeforeClick);
  if (c.inTheFrameItsDurationPasses) {
    EXPECT_NEAR((clickFrame - p.introFrom) * kFrameSeconds, 8.0f, 2 * kFrameSeconds);
    EXPECT_TRUE(endedAfterClick) << "the duration passed in the click's frame";
  }
  EXPECT_GE(p.infoFrom, clickFrame);
  EXPECT_EQ(CountRows(r, "Info", kIntroDestroyed), 1);
  EXPECT_EQ(CountRows(r, "Info", "Lua: InfoScreen.lua: OnCreateContent"), 1);
  EXPECT_EQ(CountRows(r, "Info", "Lua: IntroScreen.lua: FreeIntroData"), 1);
  EXPECT_EQ(infoScreens, 1);
}

INSTANTIATE_TEST_SUITE_P(Moments, StartSequenceIntroClickTest,
                         ::testing::Values(IntroClickCase{"one_second_in", false},
                                           IntroClickCase{"in_the_frame_its_duration_passes", true}),
                         [](const ::testing::TestParamInfo<IntroClickCase>& info) {
                           return std::string(info.param.title);
                         });

// ---- Close requests ----

struct CloseCase {
  const char* title;
  std::function<void(Player&)> setUp;
  // Whether the close request goes before frame n.
  std::function<bool(const Player&, int n)> when;
  bool saves;
};
void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.title; }

class StartSequenceCloseTest : public ::testing::TestWithParam<CloseCase> {};

TEST_P(StartSequenceCloseTest, ACloseRequestEndsTheRunAtOnceAndSavesOnlyAfterTheChain) {
  const CloseCase& c = GetParam();
  Player p;
  int closeAt = -1;
  std::string topAtClose;
  Scenario s;
  s.WallClockLimit(300).FrameLimit(600);
  c.setUp(p);
  p.reactions.push_back([&](int n) {
    if (closeAt < 0 && c.when(p, n)) {
      closeAt = n;
      topAtClose = TopKind();
      Scenario::PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    }
  });
  p.Attach(s);
  const Result r = s.Run();
  ASSERT_GE(closeAt, 0);
  SCOPED_TRACE("closed over " + topAtClose + " before frame " + std::to_string(closeAt));
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_FALSE(r.timedOut);
  for (const std::string& row : r.Rows("Error")) ADD_FAILURE() << row;
  // While exit requests are off the window closes before the next frame;
  // after the chain the save and quit end the run with that frame.
  EXPECT_EQ(r.framesRendered, closeAt + (c.saves ? 1 : 0));
  EXPECT_EQ(CountRows(r, "Info", "Lua: DialogScreen.lua: OnCreateContent"), 0) << "no question";
  const std::string ini = testsupport::ReadFile(r.saveFolder + "app.ini");
  // Headless runs are in full screen: a save writes "Windowed=0".
  EXPECT_EQ(IniValue(ini, "Windowed") == "0", c.saves) << ini;
  EXPECT_EQ(Saved(r), c.saves);
  EXPECT_GE(r.LogIndex("----HINT: EntityManager is destroyed (0)."), 0) << "every entity was deleted";
}

INSTANTIATE_TEST_SUITE_P(
    Stages, StartSequenceCloseTest,
    ::testing::Values(
        CloseCase{"during_the_first_logo", [](Player& p) { p.logoKeys.clear(); },
                  [](const Player&, int n) { return n == 20; }, false},
        CloseCase{"during_the_second_logo", [](Player& p) { p.logoKeys = {1}; },
                  [](const Player&, int n) { return n == 20; }, false},
        CloseCase{"during_the_loading_wait", [](Player&) {},
                  [](const Player& p, int n) { return p.loadingFrom >= 0 && n == p.loadingFrom + 20; }, false},
        CloseCase{"during_the_loading_steps", [](Player&) {},
                  [](const Player& p, int n) { return p.loadingFrom >= 0 && n == p.loadingFrom + 150; }, false},
        CloseCase{"at_the_prompt", [](Player& p) { p.keyAtPrompt = false; },
                  [](const Player& p, int n) { return p.promptFrom >= 0 && n == p.promptFrom + 5; }, false},
        CloseCase{"during_the_intro", [](Player& p) { p.introClickAfter = -1; },
                  [](const Player& p, int n) { return p.introFrom >= 0 && n == p.introFrom + 30; }, false},
        CloseCase{"on_the_info_screen_after_the_chain", [](Player&) {},
                  [](const Player& p, int n) { return p.infoFrom >= 0 && n == p.infoFrom + 30; }, true}),
    [](const ::testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.title); });

// ---- Focus ----

// The info screen's window outside the pause panel, and the panel's title
// and blank rows.
// Focus lost before frame L: the frames from L make up the second the
// loop runs on (a float sum decides whether 50 steps reach it, so one
// either side), and the loop sleeps before the frame after the one in
// which the second passed.
constexpr int kFramesUntilSuspension = 51;

constexpr int kInfoWindowX = 290, kInfoWindowY = 490;
constexpr Rgb kPausePanel{20, 30, 50};

struct ResumeCase {
  const char* title;
  SDL_Keycode key;  // 0: a click
};
void PrintTo(const ResumeCase& c, std::ostream* os) { *os << c.title; }

class StartSequencePauseTest : public ::testing::TestWithParam<ResumeCase> {};

// Frames of 20 ms: the loop runs 50 frames after the loss, then sleeps.
TEST_P(StartSequencePauseTest, FocusLossOverTheInfoScreenPausesAndThePressThatEndsThePauseGoesNoFurther) {
  const ResumeCase& c = GetParam();
  Player p;
  int lostAt = -1, resumedAt = -1;
  bool woken = false, pausedWhileLost = false, pausedAfterPress = true;
  std::string topWhileLost, topAfterPause;
  int questionsAfterPause = -1;
  Scenario s;
  s.WallClockLimit(300);
  p.reactions.push_back([&](int n) {
    if (p.infoFrom >= 0 && lostAt < 0 && n == p.infoFrom + 30) {
      lostAt = n;
      Scenario::PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    }
    if (lostAt >= 0 && n == lostAt + 30) {
      topWhileLost = TopKind();
      pausedWhileLost = App()->IsPaused();
    }
    if (woken && resumedAt < 0) resumedAt = n;
    if (resumedAt >= 0 && n == resumedAt + 3) pausedAfterPress = App()->IsPaused();
    if (resumedAt >= 0 && n == resumedAt + 45) {
      topAfterPause = TopKind();
      questionsAfterPause = ScreensNamed("STARTUP_QUIT");
      // The info screen still takes its own click.
      p.ClickFrom(n, kAwayX, kAwayY);
    }
  });
  s.WhileSuspended([&] {
    woken = true;
    Scenario::PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    if (c.key) {
      Scenario::PushEvent(Scenario::KeyEvent(c.key, true));
      Scenario::PushEvent(Scenario::KeyEvent(c.key, false));
    } else {
      Scenario::PushClick(kAwayX, kAwayY);
    }
  });
  p.Attach(s);
  s.SnapshotWhen("info", p.AtFrame(p.infoFrom, 29));
  s.SnapshotWhen("pause", p.AtFrame(lostAt, 40));
  s.RunUntil(Scenario::ScreenOnTop("STARTUP_QUIT"), 600);
  const Result r = s.Run();
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_FALSE(r.timedOut);
  for (const std::string& row : r.Rows("Error")) ADD_FAILURE() << row;
  ASSERT_GE(lostAt, 0);
  EXPECT_TRUE(r.suspendedSeen);
  EXPECT_NEAR(r.framesAtFirstSuspension - lostAt, kFramesUntilSuspension, 1) << "one second of frames after the loss";
  EXPECT_EQ(topWhileLost, "PauseScreen");
  EXPECT_TRUE(pausedWhileLost);
  EXPECT_FALSE(pausedAfterPress) << "the press ended the pause";
  EXPECT_EQ(topAfterPause, "InfoScreen");
  EXPECT_EQ(questionsAfterPause, 0) << "the press that ended the pause did not reach the info screen";
  EXPECT_GE(r.conditionFrame, 0) << "the info screen's own click led on";
  EXPECT_EQ(CountRows(r, "Info", "Lua: PauseScreen.lua: OnCreateContent"), 1);

  ASSERT_EQ(r.named.count("info"), 1u);
  ASSERT_EQ(r.named.count("pause"), 1u);
  const Image& info = r.named.at("info").second.image;
  const Image& pause = r.named.at("pause").second.image;
  const uint32_t before = info.At(kInfoWindowX, kInfoWindowY), after = pause.At(kInfoWindowX, kInfoWindowY);
  EXPECT_GT(Brightness(before), 60) << std::hex << before << " the info screen's window";
  EXPECT_LT(Brightness(after) * 10, Brightness(before) * 7) << std::hex << after << " the shade darkens it";
  // "Paused" on the panel, where the info screen had no letters of its own
  // lying on the panel's colour; the panel's blank rows stay blank.
  EXPECT_GT(Marked(pause, 412, 316, 612, 352, kPausePanel), 150) << "the title";
  EXPECT_GT(Marked(pause, 332, 388, 692, 410, kPausePanel), 100) << "the hint";
  EXPECT_LT(Marked(pause, 332, 425, 692, 455, kPausePanel), 10) << "the panel's blank rows";
  if (HasFailure()) {
    info.WritePng(testsupport::TempDir() + "info.png");
    pause.WritePng(testsupport::TempDir() + "pause.png");
    ADD_FAILURE() << "frames written to " << testsupport::TempDir();
  }
}

INSTANTIATE_TEST_SUITE_P(Presses, StartSequencePauseTest,
                         ::testing::Values(ResumeCase{"a_key", SDLK_SPACE}, ResumeCase{"a_click", 0}),
                         [](const ::testing::TestParamInfo<ResumeCase>& info) {
                           return std::string(info.param.title);
                         });

// Where no pause is allowed, the sequence sleeps with the window and goes
// on where it was: the logo keeps its 3 s, the intro its clock.
struct UnpausedCase {
  const char* title;
  std::function<void(Player&)> setUp;
  std::function<bool(const Player&, int n)> lossAt;
  const char* expectedTop;
};
void PrintTo(const UnpausedCase& c, std::ostream* os) { *os << c.title; }

class StartSequenceUnpausedTest : public ::testing::TestWithParam<UnpausedCase> {};

TEST_P(StartSequenceUnpausedTest, FocusLossDuringALogoOrTheIntroSuspendsWithoutPauseAndResumesWhereItWas) {
  const UnpausedCase& c = GetParam();
  Player p;
  c.setUp(p);
  int lostAt = -1, resumedAt = -1, makerFrom = -1;
  bool woken = false, everPaused = false, pauseScreenSeen = false;
  OrvexFramework::CScreenEntity* topAtLoss = nullptr;
  OrvexFramework::CScreenEntity* topAtResume = nullptr;
  std::string kindAtLoss;
  float introElapsedAtLoss = -1.0f, introElapsedAtResume = -1.0f;
  auto introElapsed = [] {
    CIntroScreen* intro = FindScreen<CIntroScreen>();
    return intro ? intro->GetElapsed() : -1.0f;
  };
  Scenario s;
  s.WallClockLimit(300);
  p.reactions.push_back([&](int n) {
    everPaused = everPaused || App()->IsPaused();
    pauseScreenSeen = pauseScreenSeen || ScreensNamed("PauseScreen") > 0;
    if (makerFrom < 0 && TopKind() == "maker") makerFrom = n;
    if (lostAt < 0 && c.lossAt(p, n)) {
      lostAt = n;
      topAtLoss = TopScreen();
      kindAtLoss = TopKind();
      introElapsedAtLoss = introElapsed();
      Scenario::PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    }
    if (woken && resumedAt < 0) {
      resumedAt = n;
      topAtResume = TopScreen();
      introElapsedAtResume = introElapsed();
      // The intro goes on to its click.
      if (kindAtLoss == "IntroScreen") p.ClickFrom(n + 10, kAwayX, kAwayY);
    }
  });
  s.WhileSuspended([&] {
    woken = true;
    Scenario::PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  });
  p.Attach(s);
  s.RunUntil([&] { return p.frame >= 0 && TopKind() == c.expectedTop; }, 600);
  const Result r = s.Run();
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_FALSE(r.timedOut);
  for (const std::string& row : r.Rows("Error")) ADD_FAILURE() << row;
  ASSERT_GE(lostAt, 0);
  EXPECT_TRUE(r.suspendedSeen);
  EXPECT_NEAR(r.framesAtFirstSuspension - lostAt, kFramesUntilSuspension, 1);
  EXPECT_FALSE(everPaused);
  EXPECT_FALSE(pauseScreenSeen);
  EXPECT_EQ(topAtResume, topAtLoss) << "the screen of the loss is on top again after the sleep";
  EXPECT_GE(r.conditionFrame, 0) << "the sequence went on to " << c.expectedTop;
  if (kindAtLoss == "distributor") {
    // The logo counted only the frames it ran: 3 s of them in all.
    EXPECT_NEAR(makerFrom, 151, 1);
  } else {
    EXPECT_EQ(kindAtLoss, "IntroScreen");
    // The intro's clock went on through the frames before the sleep only.
    EXPECT_NEAR(introElapsedAtResume - introElapsedAtLoss, (resumedAt - lostAt) * kFrameSeconds, 0.03f);
    EXPECT_LT(introElapsedAtResume, 8.0f);
    EXPECT_EQ(CountRows(r, "Info", "Lua: InfoScreen.lua: OnCreateContent"), 1);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Stages, StartSequenceUnpausedTest,
    ::testing::Values(UnpausedCase{"during_the_first_logo", [](Player& p) { p.logoKeys.clear(); },
                                   [](const Player&, int n) { return n == 20; }, "maker"},
                      UnpausedCase{"during_the_intro", [](Player& p) { p.introClickAfter = -1; },
                                   [](const Player& p, int n) { return p.introFrom >= 0 && n == p.introFrom + 50; },
                                   "InfoScreen"}),
    [](const ::testing::TestParamInfo<UnpausedCase>& info) { return std::string(info.param.title); });

// ---- The application's dialogs over the info screen ----

struct QuitCase {
  const char* title;
  int buttonX;
  bool quitsAtTheAnswer;
};
void PrintTo(const QuitCase& c, std::ostream* os) { *os << c.title; }

class StartSequenceQuitQuestionTest : public ::testing::TestWithParam<QuitCase> {};

constexpr Rgb kDialogWindow{28, 49, 75};

TEST_P(StartSequenceQuitQuestionTest, WithAskBeforeExitACloseRequestAsksFirst) {
  const QuitCase& c = GetParam();
  Player p;
  int firstClose = -1, answeredAt = -1, secondClose = -1;
  std::string topAfterClose, caption, question, topAfterAnswer;
  Scenario s;
  s.WallClockLimit(300).FrameLimit(700);
  p.reactions.push_back([&](int n) {
    if (p.infoFrom >= 0 && firstClose < 0 && n == p.infoFrom + 30) {
      firstClose = n;
      App()->SetAskBeforeExit(true);
      Scenario::PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    }
    if (firstClose >= 0 && n == firstClose + 2) {
      topAfterClose = TopKind();
      if (auto* dialog = dynamic_cast<ScriptedDialog*>(TopScreen())) {
        caption = dialog->GetCaption();
        question = dialog->GetQuestion();
      }
    }
    if (firstClose >= 0 && n == firstClose + 32) {
      answeredAt = n + 2;  // the button comes up two frames on
      p.ClickFrom(n, c.buttonX, kButtonY);
    }
    // The answer comes 0.2 s after the press, the question fades out.
    if (answeredAt >= 0 && n == answeredAt + 40) {
      topAfterAnswer = TopKind();
      secondClose = n;
      Scenario::PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    }
  });
  p.Attach(s);
  s.SnapshotWhen("question", p.AtFrame(firstClose, 30));
  const Result r = s.Run();
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_FALSE(r.timedOut);
  for (const std::string& row : r.Rows("Error")) ADD_FAILURE() << row;
  ASSERT_GE(firstClose, 0);
  EXPECT_EQ(topAfterClose, "Q_EXIT");
  EXPECT_EQ(caption, "Exit");
  EXPECT_EQ(question, "Do you really want to quit the game?");
  if (c.quitsAtTheAnswer) {
    EXPECT_NEAR(r.framesRendered - answeredAt, 11, 2) << "the answer 0.2 s after the press quit";
    EXPECT_EQ(secondClose, -1);
  } else {
    EXPECT_EQ(topAfterAnswer, "InfoScreen") << "the game runs on";
    EXPECT_EQ(r.framesRendered, secondClose + 1) << "the next close quits at once";
  }
  EXPECT_EQ(CountRows(r, "Info", "Lua: DialogScreen.lua: OnCreateContent"), 1) << "one question";
  EXPECT_TRUE(Saved(r));
  EXPECT_EQ(IniValue(testsupport::ReadFile(r.saveFolder + "app.ini"), "Windowed"), "0");

  ASSERT_EQ(r.named.count("question"), 1u);
  const Image& image = r.named.at("question").second.image;
  EXPECT_TRUE(Near(image.At(250, 470), kDialogWindow, 12)) << std::hex << image.At(250, 470) << " the window";
  EXPECT_GT(Marked(image, 262, 240, 762, 290, kDialogWindow), 60) << "the caption";
  EXPECT_GT(Marked(image, 262, 318, 762, 350, kDialogWindow), 100) << "the question";
  if (HasFailure()) {
    image.WritePng(testsupport::TempDir() + "question.png");
    ADD_FAILURE() << "frame written to " << testsupport::TempDir();
  }
}

INSTANTIATE_TEST_SUITE_P(Answers, StartSequenceQuitQuestionTest,
                         ::testing::Values(QuitCase{"yes_saves_and_quits", kYesX, true},
                                           QuitCase{"no_keeps_the_game_running", kNoX, false}),
                         [](const ::testing::TestParamInfo<QuitCase>& info) { return std::string(info.param.title); });

TEST(StartSequenceWarningTest, AltEnterInHeadlessFullScreenOverTheInfoScreenOpensTheWrappedWarning) {
  Player p;
  int pressedAt = -1;
  std::string top, question;
  bool profileFullScreenBefore = true, profileFullScreenAfter = false, fullScreenAfter = false;
  Scenario s;
  s.WallClockLimit(300);
  p.reactions.push_back([&](int n) {
    if (p.infoFrom >= 0 && pressedAt < 0 && n == p.infoFrom + 30) {
      pressedAt = n;
      CProfileManager* profiles = CProfileManager::GetInstance();
      if (!profiles->GetCurrentProfile()) {
        profiles->AddNewProfile("Tester");
        profiles->SetCurrentProfile("Tester");
      }
      profiles->GetCurrentProfile()->SetFullScreenModeEnabled(false);
      profileFullScreenBefore = profiles->GetCurrentProfile()->IsFullScreenModeEnabled();
      Scenario::PushEvent(Scenario::KeyEvent(SDLK_LALT, true, KMOD_LALT));
      Scenario::PushEvent(Scenario::KeyEvent(SDLK_RETURN, true, KMOD_LALT));
    }
    if (pressedAt >= 0 && n == pressedAt + 2) {
      top = TopKind();
      if (auto* dialog = dynamic_cast<ScriptedDialog*>(TopScreen())) question = dialog->GetQuestion();
      profileFullScreenAfter = CProfileManager::GetInstance()->GetCurrentProfile()->IsFullScreenModeEnabled();
      fullScreenAfter = App()->IsFullScreen();
    }
  });
  p.Attach(s);
  s.RunUntil(p.AtFrame(pressedAt, 3), 600);
  const Result r = s.Run();
  EXPECT_EQ(r.exitCode, 0);
  for (const std::string& row : r.Rows("Error")) ADD_FAILURE() << row;
  ASSERT_GE(pressedAt, 0);
  EXPECT_EQ(top, "MSG_WARNING");
  EXPECT_NE(question.find('\n'), std::string::npos) << "wrapped: " << question;
  std::string unwrapped;
  for (char ch : question)
    if (ch != '\n') unwrapped.push_back(ch);
  EXPECT_EQ(unwrapped,
            "The game cannot be switched to windowed mode because your screen resolution is not supported.");
  EXPECT_FALSE(profileFullScreenBefore);
  EXPECT_TRUE(profileFullScreenAfter);
  EXPECT_TRUE(fullScreenAfter);
  EXPECT_EQ(CountRows(r, "Info", "Lua: OKScreen.lua: OnCreateContent"), 1);
}

}  // namespace
