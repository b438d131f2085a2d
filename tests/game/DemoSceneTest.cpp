// The demo scene of the shipped showcase, run by the whole program: its Lua
// builds sprites, an animation, banners through a mesh, texts, particles
// and a region before the first frame, and the frame shows them; the mouse inside the
// region changes the hint.
#include <gtest/gtest.h>

#include <string>

#include "framework/script/ScriptManager.h"
#include "support/LuaTestSupport.h"
#include "support/ProgramHarness.h"
#include "support/ShowcaseScenario.h"

namespace {

using programtest::Image;
using programtest::Result;
using programtest::Scenario;

bool AnyLitInScene(const Image& image, int x0, int y0, int x1, int y1) {
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if ((image.At(x, y) & 0x00FFFFFFu) != 0) return true;
  return false;
}

// Pixels that differ between two frames within a rectangle.
int Differing(const Image& a, const Image& b, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if ((a.At(x, y) & 0x00FFFFFFu) != (b.At(x, y) & 0x00FFFFFFu)) ++n;
  return n;
}

bool Cream(uint32_t argb) {
  return ((argb >> 16) & 0xFF) > 200 && ((argb >> 8) & 0xFF) > 200 && (argb & 0xFF) > 170;
}

// The showcase builds the scene before the first frame.
TEST(DemoSceneTest, TheSceneIsDrawnAndTheRegionFollowsTheMouse) {
  std::string insideBefore, insideAfter, builtTwice;
  Scenario s;
  s.FrameMs(20).FrameLimit(40);
  programtest::WithShowcase(s);
  // Hidden cursor: it would be drawn at the mouse inside the region; and no
  // profiling info, whose panel would lie over the scene.
  s.Lua(5, "GetGameApp():SetCustomCursorVisible(false)");
  s.Lua(5, "GetGameApp():EnableProfilingInfo(false)");
  s.Call(8, [&] { insideBefore = luatest::Eval("DemoScene.inside"); });
  s.MouseMove(8, 500, 660);
  s.Call(14, [&] { insideAfter = luatest::Eval("DemoScene.inside"); });
  s.Lua(15, "local before = DemoScene.root BuildDemoScene() DemoSceneSame = (before == DemoScene.root)");
  s.Call(15, [&] { builtTwice = luatest::Eval("DemoSceneSame"); });
  s.SnapshotAfter(12).SnapshotAfter(13).Lua(16, "GetGameApp():Shutdown(true)");
  const Result r = s.Run();
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(r.Rows("Error").empty()) << r.Rows("Error").front();
  EXPECT_TRUE(r.Rows("Warning").empty()) << r.Rows("Warning").front();
  EXPECT_EQ(insideBefore, "false");
  EXPECT_EQ(insideAfter, "true");
  EXPECT_EQ(builtTwice, "true") << "a second build adds nothing";
  ASSERT_EQ(r.frames.count(12), 1u);
  ASSERT_EQ(r.frames.count(13), 1u);
  const Image& image = r.frames.at(12).image;
  const Image& next = r.frames.at(13).image;
  EXPECT_TRUE(AnyLitInScene(image, 300, 250, 720, 350)) << "the stage's sprites and ball";
  EXPECT_TRUE(AnyLitInScene(image, 440, 450, 590, 510)) << "the \"100%\" text";
  EXPECT_TRUE(AnyLitInScene(image, 400, 100, 620, 150)) << "the title";
  EXPECT_FALSE(AnyLitInScene(image, 0, 520, 390, 560)) << "the clipped text stays inside its rectangle";
  EXPECT_FALSE(AnyLitInScene(image, 630, 520, 700, 560)) << "the clipped text stays inside its rectangle";
  // The banners: 256 x 64 pictures centred on (370, 395) and (654, 395)
  // whose middle band is cream, lettered in the middle only.
  for (const int x : {370, 654}) {
    for (const int bandX : {x - 110, x + 110})
      EXPECT_TRUE(Cream(image.At(bandX, 394)))
          << "the banner at " << x << " shows its band at " << bandX << ": " << std::hex << image.At(bandX, 219);
    EXPECT_TRUE(AnyLitInScene(image, x - 120, 370, x + 120, 420)) << x;
    EXPECT_FALSE(AnyLitInScene(image, x - 20, 338, x + 20, 356)) << "nothing above the banner at " << x;
  }
  EXPECT_GT(Differing(image, next, 230, 355, 510, 435), 50) << "the wave moves the left banner";
  EXPECT_GT(Differing(image, next, 514, 355, 794, 435), 50) << "the noise moves the right banner";
  EXPECT_GE(r.LogIndex("----HINT: EntityManager is destroyed (0)."), 0) << "every entity was deleted";
  if (HasFailure()) ADD_FAILURE() << "frame written to " << programtest::SavePng(r, 12, "demo_scene");
}

}  // namespace
