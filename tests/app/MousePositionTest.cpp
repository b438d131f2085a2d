// The element tree's mouse position goes through the engine: a move set
// here is reported once the engine has dispatched the resulting event.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "app/MousePosition.h"
#include "engine/kes.h"
#include "support/HeadlessEngineFixture.h"

namespace {

std::function<bool()> g_frame;
bool FrameFunc() { return g_frame(); }

class MousePositionOnEngineTest : public WithHeadlessEngine<::testing::Test, HeadlessEngine> {
 protected:
  MousePositionOnEngineTest() {
    engineOptions.frameFunc = FrameFunc;
    engineStage = EngineStage::kStarted;
  }
  void TearDown() override {
    g_frame = nullptr;
    WithHeadlessEngine::TearDown();
  }
};

TEST_F(MousePositionOnEngineTest, SetThenGetThroughTheRunningEngine) {
  std::vector<Point> seen;
  int frame = 0;
  g_frame = [&] {
    if (frame == 1) SetMousePosition(30.6f, 12.2f);
    seen.push_back(GetMousePosition());
    return ++frame == 3;
  };
  ASSERT_TRUE(kes->System_Start());
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[2], Point(30, 12));
  EXPECT_EQ(seen[1], seen[0]) << "the move shows after the engine dispatched it";
}

TEST(MousePositionTest, WithoutAStartedEngineThePositionIsTheOrigin) {
  SetMousePosition(5, 5);
  EXPECT_EQ(GetMousePosition(), Point(0, 0));
}

}  // namespace
