// The two logo screens in the running program, on a fixture whose logos
// are flat colours: each draws its logo stretched over the screen at full
// opacity, ends after 3 s or on a key or button pressed in a frame (a key
// only held does not count), ignores input once it is closing, and keeps
// close requests from reaching the application.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "framework/Engine.h"
#include "framework/EntityManager.h"
#include "game/startup/LoadScreen.h"
#include "game/startup/LogoScreens.h"
#include "support/ProgramHarness.h"
#include "support/ShippedSequencePlayer.h"

using programtest::Result;
using programtest::Scenario;
using startsequence::FirstTop;

namespace {

constexpr const char* kLogoFixture = "tests/game/fixtures/startup";

// Which of the start-up screens is on top: "distributor", "maker",
// "loading" or "other".
std::string LogoTopScreen() {
  OrvexFramework::CEngine* engine = OrvexFramework::GetGlobalEngine();
  EntityManager* manager = engine ? engine->GetEntityManager() : nullptr;
  OrvexFramework::CScreenEntity* top = manager ? manager->GetTopScreen() : nullptr;
  if (dynamic_cast<CGlimfinLogoScreen*>(top)) return "distributor";
  if (dynamic_cast<CTavikLogoScreen*>(top)) return "maker";
  if (dynamic_cast<OrvexFramework::CLoadScreen*>(top)) return "loading";
  return "other";
}

// Records the top screen before every frame up to `frames`.
void RecordTops(Scenario& s, int frames, std::vector<std::string>& tops) {
  tops.assign(size_t(frames), "");
  for (int n = 0; n < frames; ++n) s.Call(n, [&tops, n] { tops[size_t(n)] = LogoTopScreen(); });
}

uint32_t LogoRgb(const Result& r, int frame, int x, int y) {
  return r.frames.at(frame).image.At(x, y) & 0xFFFFFFu;
}

struct SkipCase {
  const char* title;
  std::function<void(Scenario&)> input;
  int makerFrom;    // first frame with the maker's logo on top (-1: any time)
  int loadingFrom;  // first frame with the loading screen on top (-1: not by the end)
};

void PrintTo(const SkipCase& c, std::ostream* os) { *os << c.title; }

class LogoSkipTest : public ::testing::TestWithParam<SkipCase> {};

TEST_P(LogoSkipTest, TheLogosEndOnPressesInAFrameAndAfterThreeSeconds) {
  const SkipCase& c = GetParam();
  std::vector<std::string> tops;
  Scenario s;
  s.Base(kLogoFixture).FrameLimit(40);
  RecordTops(s, 40, tops);
  c.input(s);
  const Result r = s.Run();
  EXPECT_EQ(r.exitCode, 0);
  // A press in frame n is seen by that frame's update; the new screen is on
  // top before the next frame.
  EXPECT_EQ(FirstTop(tops, "maker"), c.makerFrom);
  EXPECT_EQ(FirstTop(tops, "loading"), c.loadingFrom);
  int destroyed = 0;
  for (const std::string& row : r.Rows("Info")) destroyed += row == "TavikLogoScreenScreen entity destroy";
  EXPECT_EQ(destroyed, c.loadingFrom >= 0 ? 2 : (c.makerFrom >= 0 ? 1 : 0))
      << "a closing logo must not open a second successor";
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, LogoSkipTest,
    ::testing::Values(SkipCase{"no_input_keeps_the_first_logo", [](Scenario&) {}, -1, -1},
                      SkipCase{"presses_in_two_successive_frames_skip_both_logos",
                               [](Scenario& s) {
                                 s.KeyPress(5, SDLK_SPACE);
                                 s.KeyPress(6, SDLK_SPACE);
                               },
                               6, 7},
                      SkipCase{"one_held_key_skips_only_the_first_logo",
                               [](Scenario& s) { s.Key(5, SDLK_a); }, 6, -1},
                      SkipCase{"a_click_skips_a_logo",
                               [](Scenario& s) {
                                 s.MouseButton(5, 900, 20, SDL_BUTTON_LEFT, true);
                                 s.MouseButton(6, 900, 20, SDL_BUTTON_LEFT, false);
                               },
                               6, -1},
                      SkipCase{"a_press_while_the_first_logo_fades_out_reaches_only_the_second",
                               [](Scenario& s) {
                                 s.KeyPress(5, SDLK_SPACE);
                                 s.KeyPress(10, SDLK_RETURN);
                               },
                               6, 11}),
    [](const ::testing::TestParamInfo<SkipCase>& info) { return std::string(info.param.title); });

TEST(LogoScreenTest, EachLogoShowsForThreeSecondsStretchedAtFullOpacity) {
  std::vector<std::string> tops;
  bool exitRequestsDuringLogos = true;
  Scenario s;
  s.Base(kLogoFixture).RunUntil(Scenario::ScreenOnTop("LoadScreen"), 400).SnapshotAfter(40).SnapshotAfter(200);
  RecordTops(s, 400, tops);
  s.Call(10, [&] { exitRequestsDuringLogos = OrvexFramework::exitRequestsEnabled; });
  const Result r = s.Run();
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_FALSE(exitRequestsDuringLogos) << "closing the window during the logos quits at once";
  // 3 s of 20 ms frames each; a float sum decides the frame, so one either side.
  const int maker = FirstTop(tops, "maker");
  const int loading = FirstTop(tops, "loading");
  EXPECT_NEAR(maker, 151, 1);
  EXPECT_NEAR(loading - maker, 151, 1);
  // The distributor's logo: left half red, right half blue, stretched over
  // the whole screen (read away from the edges that filtering blends).
  ASSERT_EQ(r.frames.count(40), 1u);
  EXPECT_EQ(LogoRgb(r, 40, 100, 100), 0xFF0000u);
  EXPECT_EQ(LogoRgb(r, 40, 400, 650), 0xFF0000u);
  EXPECT_EQ(LogoRgb(r, 40, 620, 100), 0x0000FFu);
  EXPECT_EQ(LogoRgb(r, 40, 920, 650), 0x0000FFu);
  // The maker's logo: top half yellow, bottom half magenta.
  ASSERT_EQ(r.frames.count(200), 1u);
  EXPECT_EQ(LogoRgb(r, 200, 100, 100), 0xFFFF00u);
  EXPECT_EQ(LogoRgb(r, 200, 920, 300), 0xFFFF00u);
  EXPECT_EQ(LogoRgb(r, 200, 100, 450), 0xFF00FFu);
  EXPECT_EQ(LogoRgb(r, 200, 920, 600), 0xFF00FFu);
  if (HasFailure()) {
    programtest::SavePng(r, 40, "distributor");
    programtest::SavePng(r, 200, "maker");
  }
}

TEST(LogoScreenTest, TheFirstLogoFadesInFromAFifth) {
  Scenario s;
  s.Base(kLogoFixture).FrameLimit(3).SnapshotAfter(0);
  const Result r = s.Run();
  ASSERT_EQ(r.frames.count(0), 1u);
  // Opacity 0.2 plus at most one 20 ms fade step: red at a quarter or so.
  const uint32_t red = (LogoRgb(r, 0, 200, 384) >> 16) & 0xFF;
  EXPECT_GE(red, 0x33u);
  EXPECT_LE(red, 0x50u);
}

TEST(LogoScreenTest, ClosingTheWindowDuringALogoQuitsAtOnceWithoutSaving) {
  Scenario s;
  s.Base(kLogoFixture).FrameLimit(200);
  s.CloseWindow(20);
  const Result r = s.Run();
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_LE(r.framesRendered, 22);
  EXPECT_FALSE(std::filesystem::exists(r.saveFolder + "profiles.lua"));
}

}  // namespace
