// The demo scene of the shipped content, run by the whole program: its Lua
// builds sprites, an animation, texts, particles and a region, and the
// frame shows them; the mouse inside the region changes the hint.
#include <gtest/gtest.h>

#include <string>

#include "app/PerformanceCounter.h"
#include "framework/script/ScriptManager.h"
#include "src/Base/GameApp.h"
#include "support/LuaTestSupport.h"
#include "support/ProgramHarness.h"

namespace {

using programtest::Image;
using programtest::Result;
using programtest::Scenario;

bool AnyLit(const Image& image, int x0, int y0, int x1, int y1) {
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if ((image.At(x, y) & 0x00FFFFFFu) != 0) return true;
  return false;
}

TEST(DemoSceneTest, TheSceneIsDrawnAndTheRegionFollowsTheMouse) {
  std::string insideBefore, insideAfter, errors;
  Scenario s;
  s.FrameMs(20).FrameLimit(40).Call(1, [] { CScriptManager::GetInstance()->DoFile("data/Scripts/DemoScene.lua"); });
  s.Lua(1, "BuildDemoScene()");
  // The profiling panel's bars reach across the screen; they are set aside.
  s.Call(1, [] { OrvexFramework::GetGameApp()->GetProfilingCounter()->SetVisible(false); });
  s.Call(8, [&] { insideBefore = luatest::Eval("DemoScene.inside"); });
  s.MouseMove(8, 500, 660);
  s.Call(14, [&] { insideAfter = luatest::Eval("DemoScene.inside"); });
  s.SnapshotAfter(12).Lua(15, "GetGameApp():Shutdown(true)");
  const Result r = s.Run();
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(r.Rows("Error").empty()) << r.Rows("Error").front();
  EXPECT_EQ(insideBefore, "false");
  EXPECT_EQ(insideAfter, "true");
  ASSERT_EQ(r.frames.count(12), 1u);
  const Image& image = r.frames.at(12).image;
  EXPECT_TRUE(AnyLit(image, 300, 250, 720, 350)) << "the stage's sprites and ball";
  EXPECT_TRUE(AnyLit(image, 440, 450, 590, 510)) << "the \"100%\" text";
  EXPECT_TRUE(AnyLit(image, 400, 100, 620, 150)) << "the title";
  EXPECT_FALSE(AnyLit(image, 0, 520, 390, 560)) << "the clipped text stays inside its rectangle";
  EXPECT_GE(r.LogIndex("----HINT: EntityManager is destroyed (0)."), 0) << "every entity was deleted";
  if (HasFailure()) ADD_FAILURE() << "frame written to " << programtest::SavePng(r, 12, "demo_scene");
}

}  // namespace
