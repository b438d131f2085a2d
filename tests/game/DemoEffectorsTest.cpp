// The effector and composition part of the shipped showcase, run once by
// the whole program at 0.125 s a frame and shared by the tests: the sliding
// star read back by rows, the fade, the blink after its delay, the crane's
// clipped parts and its lamp's life window, and the ribbon's end-action
// row, with pixels read back from the frames.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "framework/Entity.h"
#include "framework/EntityManager.h"
#include "game/entities/CompositionSequence.h"
#include "game/application/GameApp.h"
#include "support/LuaTestSupport.h"
#include "support/ProgramHarness.h"
#include "support/ShowcaseScenario.h"

using OrvexFramework::GetGameApp;
using programtest::Image;
using programtest::Result;
using programtest::Scenario;

namespace {

struct Sample {
  bool built = false;
  float sliderX = 0;
  float faderOpacity = 0;
  bool blinkerVisible = false;
  float craneTime = -1;
  bool lampVisible = false;
  bool ribbonEnded = false;
};

float Number(const std::string& text) { return text == "nil" ? -1.0f : std::stof(text); }

CCompositionSequence* Crane() {
  auto* e = GetGameApp()->GetEntityManager()->FindEntity("DemoEffectorAnchor.DemoCrane");
  return dynamic_cast<CCompositionSequence*>(e);
}

bool AnyLit(const Image& image, int x0, int y0, int x1, int y1) {
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if ((image.At(x, y) & 0x00FFFFFFu) != 0) return true;
  return false;
}

bool Near(uint32_t argb, int r, int g, int b, int tolerance) {
  return std::abs(int((argb >> 16) & 0xFF) - r) <= tolerance && std::abs(int((argb >> 8) & 0xFF) - g) <= tolerance &&
         std::abs(int(argb & 0xFF) - b) <= tolerance;
}

constexpr int kFrames = 44;

// One run of the showcase, shared by the tests below (played by the first
// of them in this process): the samples taken in each frame, the result
// with its rows and frames, the first frame with the showcase built and the
// frame in which the ribbon's sequence ended.
struct Showcase {
  std::map<int, Sample> samples;
  Result result;
  int built = -1;
  int ended = -1;
};

Showcase RunTheShowcase() {
  Showcase run;
  Scenario s;
  s.FrameMs(125).FrameLimit(kFrames + 2);
  programtest::WithShowcase(s);
  // The profiling panel's bars would reach across the showcase.
  s.Lua(1, "GetGameApp():EnableProfilingInfo(false)");
  std::map<int, Sample>& samples = run.samples;
  for (int frame = 1; frame <= kFrames; ++frame) {
    s.Call(frame, [&samples, frame] {
      Sample& x = samples[frame];
      x.built = luatest::Eval("DemoEffectors.crane ~= nil") == "true";
      if (!x.built) return;
      x.sliderX = Number(luatest::Eval("DemoEffectors.slider:GetX()"));
      x.faderOpacity = Number(luatest::Eval("DemoEffectors.fader:GetOpacity()"));
      x.blinkerVisible = luatest::Eval("DemoEffectors.blinker:IsVisible()") == "true";
      x.ribbonEnded = luatest::Eval("DemoEffectors.ribbonEnded") == "true";
      if (CCompositionSequence* crane = Crane()) {
        x.craneTime = crane->GetCurrentTime();
        if (CCompositionElement* lamp = crane->GetElementByName("lamp")) x.lampVisible = lamp->IsElementVisible();
      }
    });
    s.Lua(frame, "if DemoEffectors.slider then Log('slider x=' .. DemoEffectors.slider:GetX()) end");
    s.SnapshotAfter(frame - 1);
  }
  run.result = s.Run();
  for (const auto& [frame, x] : samples)
    if (x.built) {
      run.built = frame;
      break;
    }
  for (const auto& [frame, x] : samples)
    if (x.ribbonEnded) {
      run.ended = frame;
      break;
    }
  return run;
}

const Showcase& TheShowcase() {
  static const Showcase run = RunTheShowcase();
  return run;
}

// The shared run built the showcase in one of its first three frames.
::testing::AssertionResult WasBuilt(const Showcase& run) {
  if (run.built >= 1 && run.built <= 3) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the showcase was built in frame " << run.built
                                       << " (-1: never), not in frames 1 to 3";
}

TEST(DemoEffectorsTest, TheShowcaseRunsWithoutErrorsAndFreesEverything) {
  const Showcase& run = TheShowcase();
  const Result& r = run.result;
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(r.Rows("Error").empty()) << ::testing::PrintToString(r.Rows("Error"));
  EXPECT_EQ(r.liveCountAfter, 0);
  EXPECT_TRUE(WasBuilt(run));
}

// The slider, read back by its rows: 12.5 px a frame (300 px in 3 s), back
// to its start after the end, never outside its path.
TEST(DemoEffectorsTest, TheSliderSlidesAlongItsPathAndLoops) {
  const Showcase& run = TheShowcase();
  std::vector<float> xs;
  for (const std::string& row : run.result.Rows("Info"))
    if (row.rfind("Lua: slider x=", 0) == 0) xs.push_back(std::stof(row.substr(14)));
  ASSERT_GE(xs.size(), 30u);
  int wraps = 0;
  for (size_t i = 2; i < xs.size(); ++i) {
    EXPECT_GE(xs[i], 680.0f);
    EXPECT_LE(xs[i], 980.0f);
    const float step = xs[i] - xs[i - 1];
    if (step < 0) {
      ++wraps;
      EXPECT_LT(xs[i], 700.0f) << "a loop starts over at the first key";
    } else {
      EXPECT_NEAR(step, 12.5f, 1e-3f) << "row " << i;
    }
  }
  EXPECT_GE(wraps, 1) << "the slide loops";
}

// The fade runs backwards: the opacity mostly falls, and starts over.
TEST(DemoEffectorsTest, TheFadeRunsBackwardsAndStartsOver) {
  const Showcase& run = TheShowcase();
  ASSERT_TRUE(WasBuilt(run));
  std::map<int, Sample> samples = run.samples;
  int falls = 0, rises = 0;
  for (int f = run.built + 2; f < kFrames; ++f) {
    const float d = samples[f + 1].faderOpacity - samples[f].faderOpacity;
    if (d < 0) ++falls;
    if (d > 0) ++rises;
  }
  EXPECT_GT(falls, 20);
  EXPECT_GE(rises, 1);
  EXPECT_LE(rises, 4);
}

// The blinker waits a second (eight frames) shown, then is shown in half of
// every turn.
TEST(DemoEffectorsTest, TheBlinkerWaitsASecondThenShowsHalfOfEachTurn) {
  const Showcase& run = TheShowcase();
  ASSERT_TRUE(WasBuilt(run));
  std::map<int, Sample> samples = run.samples;
  const int built = run.built;
  for (int f = built + 1; f <= built + 7; ++f) EXPECT_TRUE(samples[f].blinkerVisible) << "frame " << f;
  int shown = 0;
  for (int f = built + 12; f < built + 28; ++f) shown += samples[f].blinkerVisible ? 1 : 0;
  EXPECT_EQ(shown, 8) << "four frames in eight";
}

// The lamp is lit only in its window of 1 s to 2.25 s of each cycle.
TEST(DemoEffectorsTest, TheLampIsLitOnlyInItsWindowOfTheCycle) {
  const Showcase& run = TheShowcase();
  ASSERT_TRUE(WasBuilt(run));
  std::map<int, Sample> samples = run.samples;
  int lampChecked = 0;
  for (int f = run.built + 1; f <= kFrames; ++f) {
    const Sample& x = samples[f];
    if (x.craneTime < 0 || std::fabs(x.craneTime - 1.0f) < 0.13f || std::fabs(x.craneTime - 2.25f) < 0.13f) continue;
    ++lampChecked;
    EXPECT_EQ(x.lampVisible, x.craneTime >= 1.0f && x.craneTime <= 2.25f) << "crane time " << x.craneTime;
  }
  EXPECT_GE(lampChecked, 20);
}

// The ribbon's sequence ends on its seventeenth update (2.125 s > 2 s) and
// its end action writes its row.
TEST(DemoEffectorsTest, TheRibbonsSequenceEndsOnTimeAndWritesItsRow) {
  const Showcase& run = TheShowcase();
  ASSERT_TRUE(WasBuilt(run));
  EXPECT_EQ(run.ended, run.built + 18);
  EXPECT_TRUE(run.result.HasRow("Info", "Lua: DemoEffectors: the ribbon's sequence ended at 2.125"))
      << ::testing::PrintToString(run.result.Rows("Info"));
}

// Pixels: the frame rendered with the crane near the top of its swing.
TEST(DemoEffectorsTest, TheCraneIsDrawnClippedToItsWindow) {
  const Showcase& run = TheShowcase();
  ASSERT_TRUE(WasBuilt(run));
  std::map<int, Sample> samples = run.samples;
  const Result& r = run.result;
  int top = -1;
  for (int f = run.built + 2; f <= kFrames; ++f)
    if (std::fabs(samples[f].craneTime - 1.5f) < 0.07f) top = f - 1;
  ASSERT_GE(top, 0);
  ASSERT_EQ(r.frames.count(top), 1u);
  const Image& image = r.frames.at(top).image;
  EXPECT_TRUE(Near(image.At(880, 735), 70, 90, 120, 6)) << std::hex << image.At(880, 735) << " the crane's foot";
  EXPECT_TRUE(AnyLit(image, 920, 602, 945, 640)) << "the forearm inside the window";
  EXPECT_FALSE(AnyLit(image, 905, 560, 965, 599)) << "the lamp and the hand are cut off above the window";
  if (HasFailure()) programtest::SavePng(r, top, "demo_effectors_crane");
}

// The ribbon has slid in and stays after its sequence ended.
TEST(DemoEffectorsTest, TheRibbonStaysDrawnAfterItsSequenceEnded) {
  const Showcase& run = TheShowcase();
  ASSERT_TRUE(WasBuilt(run));
  const Result& r = run.result;
  const int after = run.ended >= 0 ? run.ended : kFrames - 1;
  ASSERT_EQ(r.frames.count(after), 1u);
  EXPECT_TRUE(Near(r.frames.at(after).image.At(844, 268), 170, 40, 90, 6))
      << std::hex << r.frames.at(after).image.At(844, 268);
  if (HasFailure()) programtest::SavePng(r, after, "demo_effectors_ribbon");
}

// The slider is drawn where its rows put it.
TEST(DemoEffectorsTest, TheSliderIsDrawnWhereItsRowsPutIt) {
  const Showcase& run = TheShowcase();
  ASSERT_TRUE(WasBuilt(run));
  std::map<int, Sample> samples = run.samples;
  const Result& r = run.result;
  const int slid = run.built + 5;
  const float sx = samples[slid + 1].sliderX;
  ASSERT_EQ(r.frames.count(slid), 1u);
  EXPECT_TRUE(Near(r.frames.at(slid).image.At(int(sx), 80), 255, 210, 40, 8))
      << std::hex << r.frames.at(slid).image.At(int(sx), 80) << " at x " << sx;
  EXPECT_FALSE(AnyLit(r.frames.at(slid).image, int(sx) + 40, 60, int(sx) + 60, 100)) << "nothing right of the star";
  if (HasFailure()) programtest::SavePng(r, slid, "demo_effectors_slider");
}

}  // namespace
