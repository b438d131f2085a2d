// A composition built by real Lua in the running program: its parts drawn
// in reverse list order inside the clip rectangle, and its end action's row
// in the frame after its duration ran out.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "framework/Entity.h"
#include "framework/EntityManager.h"
#include "framework/script/ScriptCalls.h"
#include "game/application/GameApp.h"
#include "support/ProgramHarness.h"

using OrvexFramework::CEntity;
using OrvexFramework::GetGameApp;

namespace {

// An uncompressed 32-bit TGA of one colour (0xAARRGGBB).
std::string SolidTga(int w, int h, uint32_t argb) {
  std::string data(18, '\0');
  data[2] = 2;
  data[12] = char(w & 0xFF);
  data[13] = char(w >> 8);
  data[14] = char(h & 0xFF);
  data[15] = char(h >> 8);
  data[16] = 32;
  data[17] = 0x28;  // top-left origin, 8 alpha bits
  for (int i = 0; i < w * h; ++i) {
    data += char(argb & 0xFF);
    data += char((argb >> 8) & 0xFF);
    data += char((argb >> 16) & 0xFF);
    data += char(argb >> 24);
  }
  return data;
}

const char kComposition[] = R"(
  ended = false
  function onEnd(s)
    ended = true
    Log("composition ended at " .. s:GetCurrentTime())
  end
  local s = CreateCompositionSequence()
  local red = CreateCompositionElement("data/Textures/red.tga")
  red:SetName("red")
  red:SetXY(100, 100)
  local green = CreateCompositionElement("data/Textures/green.tga")
  green:SetName("green")
  green:SetXY(20, 0)
  s:AddElement(red)
  s:AddElement(green)
  s:RegisterParentInfo("green", "red")
  s:SetClippingRect(0, 0, 150, 300)
  s:SetDuration(0.5)
  s:SetDestroysOnEnd(false)
  s:SetEndAction("onEnd")
  local late = CreateCompositionElement("data/Textures/yellow.tga")
  late:SetXY(50, 200)
  late:GetEffector():SetLifeTime(0.25, 0.5)
  s:AddElement(late)
  s:AttachTo(stage)
  s:Play()

  local d = CreateCompositionSequence()
  local blue = CreateCompositionElement("data/Textures/blue.tga")
  blue:SetXY(300, 100)
  d:AddElement(blue)
  d:AttachTo(dim)
  d:Play()
)";

TEST(CompositionScenarioTest, PartsDrawInReverseInsideTheClipAndTheEndActionLogs) {
  programtest::Scenario s;
  s.Base("tests/game/fixtures/minimal").WithoutFirstScreen().FrameMs(125).FrameLimit(10);
  s.WriteFile("data/Textures/red.tga", SolidTga(40, 40, 0xFFFF0000u));
  s.WriteFile("data/Textures/green.tga", SolidTga(40, 40, 0xFF00FF00u));
  s.WriteFile("data/Textures/blue.tga", SolidTga(40, 40, 0xFF0000FFu));
  s.WriteFile("data/Textures/yellow.tga", SolidTga(40, 40, 0xFFFFFF00u));
  s.Call(1, [] {
    auto* stage = new CEntity;
    stage->SetName("stage");
    GetGameApp()->GetEntityManager()->AddEntity(stage);
    SetScriptGlobal("stage", stage);
    auto* dim = new CEntity;
    dim->SetOpacity(0.5f);
    GetGameApp()->GetEntityManager()->AddEntity(dim);
    SetScriptGlobal("dim", dim);
  });
  s.Lua(2, kComposition);
  std::string endedBefore7, endedBefore8;
  s.Call(7, [&] { endedBefore7 = luatest::Eval("ended"); });
  s.Call(8, [&] { endedBefore8 = luatest::Eval("ended"); });
  s.SnapshotAfter(3).SnapshotAfter(5);
  const programtest::Result r = s.Run();
  EXPECT_EQ(r.exitCode, 0);
  for (const std::string& e : r.Rows("Error")) ADD_FAILURE() << e;
  // Attached in frame 2, the sequence joins the update list at the end of
  // that frame's update; its fifth update (frame 7) passes 0.5.
  EXPECT_EQ(endedBefore7, "false");
  EXPECT_EQ(endedBefore8, "true");
  EXPECT_TRUE(r.HasRow("Info", "Lua: composition ended at 0.625")) << ::testing::PrintToString(r.Rows("Info"));

  ASSERT_EQ(r.frames.count(3), 1u);
  const programtest::Image& image = r.frames.at(3).image;
  auto rgb = [&](int x, int y) { return image.At(x, y) & 0x00FFFFFFu; };
  EXPECT_EQ(rgb(110, 120), 0xFF0000u) << "red alone";
  EXPECT_EQ(rgb(130, 120), 0xFF0000u) << "the first part added is drawn on top";
  EXPECT_EQ(rgb(145, 120), 0x00FF00u) << "green hangs from red, 20 px to its right";
  EXPECT_EQ(rgb(155, 120), 0u) << "outside the clip rectangle";
  EXPECT_EQ(rgb(90, 120), 0u);
  EXPECT_EQ(rgb(130, 145), 0u) << "below both parts";
  // A sequence under a half-transparent parent draws at half opacity.
  const uint32_t blue = rgb(310, 120);
  EXPECT_EQ(blue & 0xFFFF00u, 0u);
  EXPECT_NEAR(int(blue & 0xFF), 128, 2);
  // A part with a life window from 0.25 s: not yet at 0.125 s, shown at 0.375 s.
  EXPECT_EQ(rgb(60, 220), 0u);
  ASSERT_EQ(r.frames.count(5), 1u);
  EXPECT_EQ(r.frames.at(5).image.At(60, 220) & 0x00FFFFFFu, 0xFFFF00u);
  if (::testing::Test::HasFailure()) {
    programtest::SavePng(r, 3, "composition3");
    programtest::SavePng(r, 5, "composition5");
  }
}

}  // namespace
