// The demo script: driven by the demo's timer through a bound call, it
// changes the animation it was given on every call, and runs without
// errors on the registered classes.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/kesAnimation.h"
#include "framework/script/ScriptManager.h"
#include "src/Vusk/Timer/Timer.h"
#include "support/LuaTestSupport.h"

namespace {

using DemoScriptTest = luatest::LuaTest;

TEST_F(DemoScriptTest, EveryTwoSecondsTheTimerGivesTheAnimationANewLook) {
  CAnimation ball(0, nullptr, 8, 12.0f, 0.0f, 0.0f, 64.0f, 64.0f);
  ball.Play();
  Host()->SetGlobal("DemoAnimation", static_cast<kesAnimation*>(&ball));
  Host()->DoFile("data/Scripts/Demo.lua");
  ASSERT_TRUE(Errors().empty()) << Errors().front();

  Timer timer;
  timer.Add(BindScriptFunctionCall("OnDemoTimer"), 2.0f, "OnDemoTimer", true, 2.0f, -1.0f, false);
  std::set<std::string> looks;
  std::string look = ball.GetColorText() + "/" + std::to_string(ball.GetMode());
  std::vector<int> changeFrames;
  // Ten seconds at a frame time that is not a binary fraction, as real
  // frame times are not.
  for (int frame = 0; frame < 600; ++frame) {
    timer.Update(1.0f / 60.0f);
    const std::string now = ball.GetColorText() + "/" + std::to_string(ball.GetMode());
    if (now != look) {
      changeFrames.push_back(frame + 1);
      look = now;
    }
    looks.insert(now);
    EXPECT_TRUE(ball.IsPlaying());
  }
  // First after the two-second delay, then every period of two seconds
  // plus the few frames a cycle spends ending and restarting; each time a
  // look not seen before.
  ASSERT_EQ(changeFrames.size(), 4u);
  EXPECT_NEAR(changeFrames[0], 121, 1);
  for (size_t i = 1; i < changeFrames.size(); ++i) EXPECT_NEAR(changeFrames[i] - changeFrames[i - 1], 122, 2) << i;
  EXPECT_EQ(looks.size(), 5u);
  EXPECT_TRUE(Errors().empty());
}

TEST_F(DemoScriptTest, WithoutItsAnimationTheScriptDoesNothing) {
  Host()->DoFile("data/Scripts/Demo.lua");
  Host()->CallFunction("OnDemoTimer");
  EXPECT_TRUE(Errors().empty());
}

}  // namespace
