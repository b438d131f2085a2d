// Animations: the frame layout across rows, the frame picked in each mode
// over time, speeds that must never hang, broken layouts that must draw
// nothing, and the colour-text reader.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/kes.h"
#include "engine/kesAnimation.h"
#include "support/HeadlessEngine.h"
#include "support/test_support.h"

namespace {

using AnimationTest = HeadlessEngineTest;

TEST(FrameLayoutTest, FramesContinueOnTheNextRows) {
  struct Case {
    int n;
    float tx, ty;
    float x, y;
  } cases[] = {
      // 512-pixel image, 100 x 50 frames starting at 0, 0: five per row.
      {0, 0, 0, 0, 0},
      {4, 0, 0, 400, 0},
      {5, 0, 0, 0, 50},
      {9, 0, 0, 400, 50},
      {10, 0, 0, 0, 100},
      // Starting at 300, 20: two frames on the first row, then rows from x 0.
      {0, 300, 20, 300, 20},
      {1, 300, 20, 400, 20},
      {2, 300, 20, 0, 70},
      {6, 300, 20, 400, 70},
      {7, 300, 20, 0, 120},
  };
  for (const Case& c : cases) {
    float x = -1, y = -1;
    EXPECT_EQ(kesAnimation::FramePosition(c.n, 512, c.tx, c.ty, 100, 50, &x, &y), nullptr);
    EXPECT_EQ(x, c.x) << "frame " << c.n << " from " << c.tx;
    EXPECT_EQ(y, c.y) << "frame " << c.n << " from " << c.tx;
  }
}

TEST(FrameLayoutTest, LayoutsThatCannotBeMade) {
  struct Case {
    int imageWidth;
    float w;
  } cases[] = {
      {512, 0.5f},   // narrower than a pixel
      {512, 0},      // no width
      {512, -10},    // negative
      {64, 100},     // wider than the image
      {0, 32},       // no image (missing texture)
      {512, 1e30f},  // beyond any integer
  };
  for (const Case& c : cases) {
    float x = 0, y = 0;
    EXPECT_NE(kesAnimation::FramePosition(3, c.imageWidth, 0, 0, c.w, 10, &x, &y), nullptr)
        << c.imageWidth << " " << c.w;
  }
}

// Plays an animation of 4 frames at 4 frames per second and records the
// frame after each quarter second.
std::vector<int> PlayFrames(int mode, int updates, bool* playing) {
  kesAnimation a(0, 4, 4.0f, 0, 0, 10, 10);
  a.SetMode(mode);
  a.Play();
  a.Update(0);  // the first update only starts the clock
  std::vector<int> frames{a.GetFrame()};
  for (int i = 0; i < updates; ++i) {
    a.Update(0.25f);
    frames.push_back(a.GetFrame());
  }
  *playing = a.IsPlaying();
  return frames;
}

TEST_F(AnimationTest, FramePickedInEachMode) {
  struct Case {
    int mode;
    std::vector<int> frames;
    bool playing;
  } cases[] = {
      {KESANIM_FWD | KESANIM_NOLOOP, {0, 1, 2, 3, 3, 3, 3, 3, 3, 3, 3}, false},
      {KESANIM_REV | KESANIM_NOLOOP, {3, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0}, false},
      {KESANIM_FWD | KESANIM_PINGPONG, {0, 1, 2, 3, 2, 1, 0, 0, 0, 0, 0}, false},
      {KESANIM_REV | KESANIM_PINGPONG, {3, 2, 1, 0, 1, 2, 3, 3, 3, 3, 3}, false},
      {KESANIM_FWD | KESANIM_LOOP, {0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2}, true},
      {KESANIM_REV | KESANIM_LOOP, {3, 2, 1, 0, 3, 2, 1, 0, 3, 2, 1}, true},
      {KESANIM_FWD | KESANIM_PINGPONG | KESANIM_LOOP, {0, 1, 2, 3, 2, 1, 0, 1, 2, 3, 2}, true},
      {KESANIM_REV | KESANIM_PINGPONG | KESANIM_LOOP, {3, 2, 1, 0, 1, 2, 3, 2, 1, 0, 1}, true},
  };
  for (const Case& c : cases) {
    bool playing = false;
    EXPECT_EQ(PlayFrames(c.mode, 10, &playing), c.frames) << "mode " << c.mode;
    EXPECT_EQ(playing, c.playing) << "mode " << c.mode;
  }
}

TEST_F(AnimationTest, SeveralPeriodsInOneUpdate) {
  kesAnimation a(0, 8, 4.0f, 0, 0, 10, 10);
  a.Play();
  a.Update(0);
  a.Update(0.75f);
  EXPECT_EQ(a.GetFrame(), 3);
  a.Update(0.2f);  // not yet a whole period
  EXPECT_EQ(a.GetFrame(), 3);
  a.Update(0.05f);
  EXPECT_EQ(a.GetFrame(), 4);
  a.Stop();
  a.Update(10);
  EXPECT_EQ(a.GetFrame(), 4);
  EXPECT_FALSE(a.IsPlaying());
}

TEST_F(AnimationTest, HugeGapsMatchSteppingFrameByFrame) {
  struct Case {
    int mode, frames;
    double steps;
    int frame;
    bool playing;
  } cases[] = {
      {KESANIM_LOOP, 5, 1000003, 3, true},                     // 1000003 mod 5
      {KESANIM_LOOP | KESANIM_PINGPONG, 4, 1000003, 1, true},  // cycle 0 1 2 3 2 1
      {KESANIM_LOOP | KESANIM_REV, 5, 1000003, 1, true},       // 4 - 3
      {KESANIM_NOLOOP, 5, 1000003, 4, false},
      {KESANIM_PINGPONG, 5, 1000003, 0, false},
  };
  for (const Case& c : cases) {
    kesAnimation a(0, c.frames, 2.0f, 0, 0, 10, 10);
    a.SetMode(c.mode);
    a.Play();
    a.Update(0);
    a.Update(float(c.steps * 0.5 + 0.25));
    EXPECT_EQ(a.GetFrame(), c.frame) << "mode " << c.mode;
    EXPECT_EQ(a.IsPlaying(), c.playing) << "mode " << c.mode;
  }
}

TEST_F(AnimationTest, ZeroOrNegativeSpeedNeverAdvancesNorHangs) {
  for (float fps : {0.0f, -4.0f, -0.0f}) {
    kesAnimation a(0, 4, 4.0f, 0, 0, 10, 10);
    a.SetSpeed(fps);
    a.Play();
    a.Update(0);
    a.Update(100.0f);
    EXPECT_EQ(a.GetFrame(), 0) << fps;
    EXPECT_TRUE(a.IsPlaying());
  }
  kesAnimation a(0, 4, 4.0f, 0, 0, 10, 10);
  a.SetSpeed(8.0f);
  EXPECT_FLOAT_EQ(a.GetSpeed(), 8.0f);
}

TEST_F(AnimationTest, FrameNumbersWrap) {
  kesAnimation a(0, 5, 1.0f, 0, 0, 10, 10);
  struct Case {
    int set, get;
  } cases[] = {{-1, 4}, {5, 0}, {7, 2}, {-6, 4}, {3, 3}};
  for (const Case& c : cases) {
    a.SetFrame(c.set);
    EXPECT_EQ(a.GetFrame(), c.get) << c.set;
  }
  a.Rewind(true);
  EXPECT_EQ(a.GetFrame(), 4);
  a.Rewind(false);
  EXPECT_EQ(a.GetFrame(), 0);
  a.SetMode(KESANIM_REV);
  EXPECT_EQ(a.GetFrame(), 4);
}

TEST_F(AnimationTest, BrokenLayoutsDrawNothingAndAreLogged) {
  // No texture: there is no image to lay frames over.
  kesAnimation noTexture(0, 4, 10.0f, 0, 0, 32, 32);
  EXPECT_FALSE(noTexture.HasFrameLayout());
  // Zero frames and narrow frames: updating and selecting frames is safe.
  kesAnimation noFrames(0, 0, 10.0f, 0, 0, 32, 32);
  noFrames.Play();
  noFrames.Update(0);
  noFrames.Update(1.0f);
  noFrames.SetFrame(-1);
  EXPECT_EQ(noFrames.GetFrame(), 0);
  EXPECT_FALSE(noFrames.HasFrameLayout());
  kesAnimation narrow(0, 3, 10.0f, 0, 0, 0.25f, 32);
  narrow.Play();
  narrow.Update(0);
  narrow.Update(0.25f);
  EXPECT_FALSE(narrow.HasFrameLayout());
  // Drawing leaves the quad where it was: nothing is handed on.
  narrow.Render(50, 50);
  const std::string log = Log();
  EXPECT_NE(log.find("kesAnimation::SetFrame: it has no frames"), std::string::npos) << log;
  EXPECT_NE(log.find("narrower than one pixel"), std::string::npos) << log;
  EXPECT_NE(log.find("no image"), std::string::npos) << log;
}

TEST(ParseColorTest, HexadecimalAndDecimalTexts) {
  struct Case {
    const char* text;
    uint32_t value;
  } cases[] = {
      {"0xFF00FF00", 0xFF00FF00u},
      {"0xff00ff00", 0xFF00FF00u},
      {"4278190080", 0xFF000000u},
      {"0xFF", 0xFFFu},  // the 'x' reads as a digit 15
      {"0x", 0xFu},
      {"", 0u},
      {"green", 0u},
      {"12abc", 12u},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseColor(c.text), c.value) << c.text;
}

TEST_F(AnimationTest, ColourTextHelpers) {
  kesAnimation a(0, 1, 1.0f, 0, 0, 4, 4);
  a.SetColorText("0x80FF0000");
  for (int i = 0; i < 4; ++i) EXPECT_EQ(a.GetColor(i), 0x80FF0000u);
  a.SetColor(0x0000ABCD, 0);
  EXPECT_EQ(a.GetColorText(), "0x0000ABCD");
}

TEST_F(AnimationTest, CopiesKeepTheTextureHold) {
  auto hold = std::make_shared<int>(7);
  std::weak_ptr<int> watch = hold;
  {
    CAnimation a(0, hold, 2, 5.0f, 0, 0, 8, 8);
    hold.reset();
    auto* copy = new CAnimation(a);
    EXPECT_EQ(watch.use_count(), 2);
    delete copy;
    EXPECT_EQ(watch.use_count(), 1);
    EXPECT_EQ(a.GetFrames(), 2);
  }
  EXPECT_TRUE(watch.expired());
}

}  // namespace
