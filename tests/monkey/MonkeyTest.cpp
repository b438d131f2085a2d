// The monkey over the shipped game. Without arguments MonkeyTest is the
// short fixed-seed run the test suite makes, and MonkeyAtGamePaceTest plays
// a few fixed seeds at the program's own frame time; the long run is
// MonkeyTest with a longer run asked for on its command line, e.g. one
// hour of game time on the sanitizer build:
//
//   cd build-test/tests && ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:quarantine_size_mb=16
//       ./monkey --gtest_filter='MonkeyTest.*' --seed=7 --frame-ms=100
//       --game-seconds=3600 --report-every=600 --rss-growth-limit=10
//
// (one line, as in the README, with the rest of the environment test.sh sets:
// SDL_VIDEODRIVER=offscreen, SDL_AUDIODRIVER=dummy and the other sanitizer
// options). AddressSanitizer's store of freed blocks is held to 16 MB there:
// by default it grows to 256 MB over the hour, which resident memory would
// count as the game's. It fails on any Error
// row, on a run that stops without rendering, on a window that a click
// should close staying on top for more than two minutes of game time
// while it clicks, and, when a limit is given,
// on resident memory at the end above the limit over its value once the
// first level had started (or, when no level was reached, once the main
// menu had come up), and on a screen on top that answers none of its
// buttons over many clicks and seconds. A crash or a sanitizer report ends
// the process; after a sanitizer's report the monkey's last line says the
// run failed, and at which frame of which seed.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "monkey/Monkey.h"

namespace {

// The process's own command line: the test main keeps it to itself, and
// GoogleTest leaves the arguments that are not its own alone.
std::vector<std::string> CommandLine() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::vector<std::string> args;
  std::string arg;
  while (std::getline(in, arg, '\0')) args.push_back(arg);
  return args;
}

// What every run of the monkey must show.
void ExpectAFaultlessRun(const monkey::Options& options, const monkey::Report& report) {
  EXPECT_FALSE(report.stalled) << "a run of the program ended without rendering, or failed to start";
  EXPECT_GE(report.frames, options.frames);
  for (const std::string& e : report.errors) ADD_FAILURE() << "Error row: " << e;
  for (const std::string& w : report.stuckWindows) ADD_FAILURE() << "a window that closes on a click stayed: " << w;
  for (const std::string& d : report.deadScreens) ADD_FAILURE() << "a screen on top took no click: " << d;
  for (const std::string& a : report.coveredActions)
    ADD_FAILURE() << "a click on a closing screen acted beneath it: " << a;
  if (options.rssGrowthLimit > 0) {
    const long base = report.levelStartKb > 0 ? report.levelStartKb : report.menuKb;
    ASSERT_GT(base, 0) << "neither a level nor the main menu was reached: no memory to compare with";
    EXPECT_LE(double(report.endKb), double(base) * (1.0 + options.rssGrowthLimit / 100.0))
        << "resident memory grew from " << base << " KiB to " << report.endKb << " KiB";
  }
}

TEST(MonkeyTest, RandomPlayOverEveryRoadEndsWithoutAFault) {
  monkey::Options options;
  std::string message;
  ASSERT_TRUE(monkey::ParseOptions(CommandLine(), options, message)) << message;
  ExpectAFaultlessRun(options, monkey::Run(options, std::cout));
}

// Random play at the program's own pace: frames of 16 and 20 ms, as the
// game runs. A screen's half-second fade then lasts 25 to 30 frames, and a
// quick player's clicks fall inside it (at the 50 ms of the run above it
// lasts 10): the monkey opens a screen again while it fades out, and
// closes the new copy at once. A few seeds, each 80 seconds of game time;
// each of them, on a program whose fading options screen went on calling
// into its script, reopened the options screen that way and met the freed
// knob within its run (seeds 2 and 3 from the in-game menu, seed 12 from
// the main menu). The command line of the long run does not reach them.
TEST(MonkeyAtGamePaceTest, RandomPlayAtTheProgramsFrameTimeEndsWithoutAFault) {
  struct Case {
    uint32_t seed;
    int frameMs;
    long frames;
  };
  const Case cases[] = {{2, 20, 4000}, {3, 16, 5000}, {12, 20, 4000}};
  for (const Case& c : cases) {
    SCOPED_TRACE("seed " + std::to_string(c.seed) + " at " + std::to_string(c.frameMs) + " ms");
    monkey::Options options;
    options.seed = c.seed;
    options.frameMs = c.frameMs;
    options.frames = c.frames;
    options.reportEvery = 3000;
    ExpectAFaultlessRun(options, monkey::Run(options, std::cout));
  }
}

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KES_MONKEY_TEST_ASAN 1
#endif
#endif

// A fault the sanitizer finds ends the process at once, with no test left
// to fail: the monkey's last words say that the run failed and where it
// stood, so that the seed can be replayed to the frame.
TEST(MonkeySanitizerTest, AReportOfTheSanitizerEndsTheRunWithItsSeedAndFrame) {
#ifndef KES_MONKEY_TEST_ASAN
  GTEST_SKIP() << "a build without the sanitizer";
#else
  monkey::Options options;
  options.seed = 303;
  options.frameMs = 16;
  const auto readPastTheEnd = [&options] {
    monkey::WatchForSanitizerReports(options, std::cout);
    std::vector<int> four(4);
    volatile int* data = four.data();
    std::printf("%d\n", data[4]);
  };
  EXPECT_DEATH(readPastTheEnd(),
               "heap-buffer-overflow(.|\n)*monkey: FAILED: the sanitizer stopped the program at "
               "frame -1 \\(run 0\\) of seed 303 at 16 ms");
#endif
}

// The command line of the long run is read as documented above; a typo
// in it must not silently run the short default instead.
TEST(MonkeyOptionsTest, TheCommandLineSetsTheRunAndRejectsMalformedValues) {
  struct Case {
    std::vector<std::string> args;
    bool ok;
    uint32_t seed;
    long frames;
    int frameMs;
  };
  const Case cases[] = {
      {{"monkey"}, true, 1, 300, 50},
      {{"monkey", "--seed=7", "--frames=900"}, true, 7, 900, 50},
      {{"monkey", "--frame-ms=20", "--game-seconds=3600"}, true, 1, 180000, 20},
      {{"monkey", "--game-seconds=60"}, true, 1, 1200, 50},
      {{"monkey", "--gtest_brief=1", "--seed=3"}, true, 3, 300, 50},
      {{"monkey", "--frames=12x"}, false, 0, 0, 0},
      {{"monkey", "--frame-ms=0"}, false, 0, 0, 0},
      {{"monkey", "--seed="}, false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    monkey::Options options;
    std::string message;
    ASSERT_EQ(monkey::ParseOptions(c.args, options, message), c.ok) << message;
    if (!c.ok) {
      EXPECT_FALSE(message.empty());
      continue;
    }
    EXPECT_EQ(options.seed, c.seed);
    EXPECT_EQ(options.frames, c.frames);
    EXPECT_EQ(options.frameMs, c.frameMs);
  }
}

}  // namespace
