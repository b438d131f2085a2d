// An effector made by a script in the running program moves its entity
// frame by frame; the script logs the position every frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/Entity.h"
#include "framework/EntityManager.h"
#include "framework/script/ScriptCalls.h"
#include "game/application/GameApp.h"
#include "support/ProgramHarness.h"

using OrvexFramework::CEntity;
using OrvexFramework::GetGameApp;

namespace {

TEST(EffectorScenarioTest, AScriptEffectorMovesItsEntityEveryFrame) {
  programtest::Scenario s;
  s.Base("tests/game/fixtures/minimal").WithoutFirstScreen().FrameMs(125).FrameLimit(14);
  s.Call(1, [] {
    auto* stage = new CEntity;
    stage->SetName("stage");
    GetGameApp()->GetEntityManager()->AddEntity(stage);
    SetScriptGlobal("stage", stage);
  });
  s.Lua(2, R"(
    local e = CreateAnimationEffectorAE()
    e:AttachTo("stage")
    e:SetKey(1, 0, 0)
    e:SetKey(1, 1, 100)
    e:SetMode(0)
    e:Play()
    collectgarbage()
  )");
  for (int frame = 3; frame <= 12; ++frame) s.Lua(frame, "Log('x=' .. stage:GetX())");
  const programtest::Result r = s.Run();
  EXPECT_EQ(r.exitCode, 0);
  std::vector<std::string> xs;
  for (const std::string& row : r.Rows("Info")) {
    if (row.rfind("Lua: x=", 0) == 0) xs.push_back(row.substr(7));
  }
  // Made in frame 2, the effector's first update is in frame 3; it ends
  // after 1 s and holds the last key.
  EXPECT_EQ(xs, (std::vector<std::string>{"0", "12.5", "25", "37.5", "50", "62.5", "75", "87.5", "100", "100"}));
  EXPECT_TRUE(r.Rows("Warning").empty());
  EXPECT_EQ(r.liveCountAfter, 0);
}

}  // namespace
