// The shipped start sequence (the shipped data/, the first screen on, 20 ms
// frames) at its edges: what input skips and what it cannot, and close
// requests at every stage. The player skips the logos with keys and the
// intro with a click wherever the case allows, to keep the runs short.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/startup/IntroScreen.h"
#include "support/ShippedSequencePlayer.h"
#include "support/test_support.h"

using namespace startsequence;

namespace {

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
      {"nothing_pressed_during_loading", [untilTheIntro](Scenario& s, Player&) { untilTheIntro(s); },
       [](const Result& r, const Player& p, const Seen& seen) {
         ExpectLoadingUntouched(r, p, seen.introDataFrame);
       }},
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
       [](const Result& r, const Player& p, const Seen& seen) {
         ExpectLoadingUntouched(r, p, seen.introDataFrame);
       }},
  };
}

INSTANTIATE_TEST_SUITE_P(Inputs, StartSequenceSkipTest, ::testing::ValuesIn(SkipCases()),
                         [](const ::testing::TestParamInfo<SkipCase>& info) {
                           return std::string(info.param.title);
                         });

// A click closes the intro once, whether 1 s into it or in the very frame
// its duration passes (where the end closes it too): one main menu comes.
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
  p.playToLevel = false;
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
  int menus = 0;
  // Long after the intro faded out and went.
  s.RunUntil(p.AtFrame(p.menuFrom, 60), 800);
  p.reactions.push_back([&](int) { menus = std::max(menus, ScreensNamed("MenuScreen")); });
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
  EXPECT_GE(p.menuFrom, clickFrame);
  EXPECT_EQ(CountRows(r, "Info", kIntroDestroyed), 1);
  EXPECT_EQ(CountRows(r, "Info", "Lua: MainMenu.lua: OnCreateContent"), 1);
  EXPECT_EQ(CountRows(r, "Info", "Lua: IntroScreen.lua: FreeIntroData"), 1);
  EXPECT_EQ(menus, 1);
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
  s.WallClockLimit(300).FrameLimit(900);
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
  // The save folder's copy of the shipped app.ini says "Windowed=1";
  // headless runs are in full screen, so a save writes 0.
  EXPECT_EQ(IniValue(ini, "Windowed"), c.saves ? "0" : "1") << ini;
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
                  [](const Player& p, int n) { return p.loadingFrom >= 0 && n == p.loadingFrom + 20; },
                  false},
        CloseCase{"during_the_loading_steps", [](Player&) {},
                  [](const Player& p, int n) { return p.loadingFrom >= 0 && n == p.loadingFrom + 150; },
                  false},
        CloseCase{"at_the_prompt", [](Player& p) { p.keyAtPrompt = false; },
                  [](const Player& p, int n) { return p.promptFrom >= 0 && n == p.promptFrom + 5; }, false},
        CloseCase{"during_the_intro", [](Player& p) { p.introClickAfter = -1; },
                  [](const Player& p, int n) { return p.introFrom >= 0 && n == p.introFrom + 30; }, false},
        CloseCase{"on_the_main_menu", [](Player& p) { p.playToLevel = false; },
                  [](const Player& p, int n) { return p.menuFrom >= 0 && n == p.menuFrom + 30; }, true},
        CloseCase{"in_the_first_level_after_the_chain", [](Player&) {},
                  [](const Player& p, int n) { return p.levelFrom >= 0 && n == p.levelFrom + 30; }, true}),
    [](const ::testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.title); });

}  // namespace
