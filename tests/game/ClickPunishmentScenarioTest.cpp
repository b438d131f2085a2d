// The fast-click punishment in the running program: a script starts it, the
// mouse follows the dummy along the path, and the flag clears in the frame
// after the path ends.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "framework/Entity.h"
#include "framework/EntityManager.h"
#include "game/application/GameApp.h"
#include "game/base/VuskEntity.h"
#include "game/base/VuskScreen.h"
#include "support/ProgramHarness.h"

using OrvexFramework::GetGameApp;

namespace {

TEST(ClickPunishmentScenarioTest, DragsTheMouseAboutTwoHundredFortyPixelsThenLetsGo) {
  programtest::Scenario s;
  s.WithoutFirstScreen().FrameMs(125);
  s.FrameLimit(24);
  s.MouseMove(1, 100, 100);
  std::map<int, bool> on;
  std::map<int, std::pair<float, float>> mouse;
  std::pair<float, float> dummy{0, 0};
  for (int frame = 2; frame <= 20; ++frame) {
    s.Call(frame, [&on, &mouse, frame] {
      on[frame] = GetGameApp()->IsFastClickPunishmentEnabled();
      mouse[frame] = {GetGameApp()->GetMouseX(), GetGameApp()->GetMouseY()};
    });
  }
  s.Lua(3, "app = GetGameApp() app:EnableFastClickPunishment()");
  s.Lua(4, "app:EnableFastClickPunishment()");  // changes nothing while it runs
  s.Call(20, [&dummy] {
    const auto* e = GetGameApp()->GetEntityManager()->FindEntity("CursorDummy (for click punishment)");
    if (e) dummy = {e->GetX(), e->GetY()};
  });
  s.Lua(21, "GetGameApp():Shutdown(true)");
  const programtest::Result r = s.Run();
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_FALSE(on[2]);
  EXPECT_TRUE(on[4]) << "on at once";
  EXPECT_TRUE(on[11]) << "still on a second later";
  EXPECT_FALSE(on[20]) << "off after the path ended";
  // The frames of the path: on from the call until the frame after the
  // effector paused, about 1.47 s at 0.125 s a frame.
  int lastOn = 0;
  for (const auto& [frame, isOn] : on) {
    if (isOn) lastOn = frame;
  }
  EXPECT_EQ(lastOn, 15);
  const std::pair<float, float> start = mouse[3];
  EXPECT_FLOAT_EQ(start.first, 100.0f);
  EXPECT_FLOAT_EQ(start.second, 100.0f);
  // The frame that clears the flag leaves the mouse at the path's end.
  EXPECT_NEAR(std::hypot(mouse[lastOn + 1].first - start.first, mouse[lastOn + 1].second - start.second), 240.0f,
              1.0f);
  // The dummy rests on the last key: 239.8 along, 3.6 across.
  EXPECT_NEAR(std::hypot(dummy.first - start.first, dummy.second - start.second), 239.84f, 0.1f);
  EXPECT_EQ(r.liveCountAfter, 0);
  EXPECT_TRUE(r.Rows("Warning").empty());
}

// Started while a game screen is current, the punishment's dummy is a game
// entity that leaves the screen at once: it outlives the screen, and the
// drag goes on after the screen is gone.
TEST(ClickPunishmentScenarioTest, TheDummyIsATopLevelGameEntityThatOutlivesTheScreen) {
  programtest::Scenario s;
  s.WithoutFirstScreen().FrameMs(125);
  s.FrameLimit(12);
  s.MouseMove(1, 100, 100);
  VuskScreen* screen = nullptr;
  s.Call(2, [&screen] { screen = new VuskScreen("PunishedScreen"); });
  s.Lua(3, "GetGameApp():EnableFastClickPunishment()");
  bool gameEntity = false;
  bool topLevel = false;
  bool screenChildAtStart = true;
  s.Call(4, [&] {
    auto* dummy = GetGameApp()->GetEntityManager()->FindEntity("CursorDummy (for click punishment)");
    gameEntity = dynamic_cast<VuskEntity*>(dummy) != nullptr;
    topLevel = dummy && dummy->GetParent() == nullptr;
    screenChildAtStart = false;
    for (const OrvexFramework::CEntity* child : screen->GetChildren())
      if (child == dummy) screenChildAtStart = true;
    screen->Destroy();
  });
  bool dummyAfterScreen = false;
  std::pair<float, float> mouseAt7{0, 0}, mouseAt9{0, 0};
  s.Call(7, [&] { mouseAt7 = {GetGameApp()->GetMouseX(), GetGameApp()->GetMouseY()}; });
  s.Call(9, [&] {
    mouseAt9 = {GetGameApp()->GetMouseX(), GetGameApp()->GetMouseY()};
    dummyAfterScreen =
        GetGameApp()->GetEntityManager()->FindEntity("CursorDummy (for click punishment)") != nullptr;
  });
  bool onAt9 = false;
  s.Call(9, [&onAt9] { onAt9 = GetGameApp()->IsFastClickPunishmentEnabled(); });
  const programtest::Result r = s.Run();
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(gameEntity);
  EXPECT_TRUE(topLevel);
  EXPECT_FALSE(screenChildAtStart);
  EXPECT_TRUE(dummyAfterScreen) << "the dummy survives the screen it was made under";
  EXPECT_TRUE(onAt9);
  EXPECT_NE(mouseAt7, mouseAt9) << "the drag goes on after the screen died";
  EXPECT_EQ(r.liveCountAfter, 0);
  EXPECT_TRUE(r.Rows("Warning").empty()) << ::testing::PrintToString(r.Rows("Warning"));
}

}  // namespace
