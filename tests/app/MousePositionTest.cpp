// The element tree's mouse position goes through the engine: a move set
// here is reported once the engine has dispatched the resulting event.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "app/MousePosition.h"
#include "engine/kes.h"
#include "support/FrontedEngineFixture.h"

namespace {

std::function<bool()> g_mouseFrame;
bool MouseFrameFunc() { return g_mouseFrame(); }

// A started engine; the tests' engine front holds it unless a test lets go
// of the front.
class MousePositionOnEngineTest : public FrontedEngineFixture {
 protected:
  MousePositionOnEngineTest() { engineOptions.frameFunc = MouseFrameFunc; }
  void TearDown() override {
    g_mouseFrame = nullptr;
    FrontedEngineFixture::TearDown();
  }
};

TEST_F(MousePositionOnEngineTest, SetThenGetThroughTheRunningEngine) {
  std::vector<Point> seen;
  int frame = 0;
  g_mouseFrame = [&] {
    if (frame == 1) SetMousePosition(30.6f, 12.2f);
    seen.push_back(GetMousePosition());
    return ++frame == 3;
  };
  ASSERT_TRUE(kes->System_Start());
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[2], Point(30, 12));
  EXPECT_EQ(seen[1], seen[0]) << "the move shows after the engine dispatched it";
}

// The application shell reaches the engine only through the engine front:
// an engine object that no front holds is neither read nor moved.
TEST_F(MousePositionOnEngineTest, AnEngineWithoutAFrontIsNotReached) {
  front.reset();
  std::vector<Point> seen;
  int frame = 0;
  g_mouseFrame = [&] {
    if (frame == 0) kes->Input_SetMousePos(30, 12);
    if (frame == 1) SetMousePosition(50, 40);
    seen.push_back(GetMousePosition());
    return ++frame == 3;
  };
  ASSERT_TRUE(kes->System_Start());
  float x = 0, y = 0;
  kes->Input_GetMousePos(&x, &y);
  EXPECT_EQ(Point(x, y), Point(30, 12)) << "the engine's own position, not moved by the shell";
  EXPECT_EQ(seen, std::vector<Point>(3, Point(0, 0)));
}

TEST(MousePositionTest, WithoutAStartedEngineThePositionIsTheOrigin) {
  SetMousePosition(5, 5);
  EXPECT_EQ(GetMousePosition(), Point(0, 0));
}

}  // namespace
