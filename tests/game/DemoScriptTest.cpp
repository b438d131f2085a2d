// The demo script: driven by the demo's timer through a bound call, it
// changes the animation it was given on every call, and runs without
// errors on the registered classes. It makes the profile "Demo" current
// when the loaded profiles have none, and steps the sound volume.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "engine/kesAnimation.h"
#include "framework/script/ScriptManager.h"
#include "src/Vusk/Timer/Timer.h"
#include "support/GameManagerTestSupport.h"

namespace {

using DemoScriptTest = gametest::GameScriptTest;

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

TEST_F(DemoScriptTest, WithoutACurrentProfileTheDemoProfileBecomesCurrent) {
  ASSERT_TRUE(Profiles()->AddNewProfile("Other"));
  Host()->DoFile("data/Scripts/Demo.lua");
  ASSERT_TRUE(Profiles()->GetCurrentProfile());
  EXPECT_EQ(Profiles()->GetCurrentProfile()->GetName(), "Demo");
  EXPECT_EQ(Profiles()->GetProfileNames(), (std::vector<std::string>{"Other", "Demo"}));
  EXPECT_TRUE(Errors().empty());
}

TEST_F(DemoScriptTest, ALoadedCurrentProfileStaysCurrent) {
  ASSERT_TRUE(Profiles()->AddNewProfile("Alice"));
  ASSERT_TRUE(Profiles()->SetCurrentProfile("Alice"));
  Host()->DoFile("data/Scripts/Demo.lua");
  EXPECT_EQ(Profiles()->GetCurrentProfile()->GetName(), "Alice");
  EXPECT_FALSE(Profiles()->HasProfile("Demo"));
}

TEST_F(DemoScriptTest, EveryCallStepsTheSoundVolumeDownAndFromTheQuietestBackToFull) {
  gametest::AudioEngine engine;
  AudioManager* audio = engine.GetAudioManager();
  audio->SetSoundVolume(0.3f);
  Host()->DoFile("data/Scripts/Demo.lua");
  std::vector<std::string> volumes;
  for (int i = 0; i < 4; ++i) {
    Host()->CallFunction("OnDemoTimer");
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", double(audio->GetSoundVolume()));
    volumes.push_back(text);
  }
  EXPECT_EQ(volumes, (std::vector<std::string>{"0.2", "0.1", "1.0", "0.9"}));
  EXPECT_TRUE(Errors().empty());
}

}  // namespace
