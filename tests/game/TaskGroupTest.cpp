// A column of task cubes over a headless engine: each cube shows the one
// object placed on it and no caption text, a found object empties its
// cube, the top cap stands on the column's top cube, and a laid-out column
// stands where its breaks dropped it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/kesAnimation.h"
#include "framework/SpriteExEntity.h"
#include "framework/TextEntity.h"
#include "game/level/GameObject.h"
#include "game/level/TaskGroup.h"
#include "support/GameManagerTestSupport.h"

namespace {

class TaskGroupTest : public gametest::StartedEngineTest {
 protected:
  // An object of that name with a 160 x 40 picture without texture, owned
  // by the entity manager.
  static CGameObject* Object(const std::string& name) {
    auto* animation = new kesAnimation(0, 1, 0.0f, 0.0f, 0.0f, 160.0f, 40.0f);
    return new CGameObject(name, animation, 500.0f, 500.0f, 0.0f, 0.0f, 1.0f, 1.0f);
  }
};

TEST_F(TaskGroupTest, EachCubeShowsTheOneObjectPlacedOnItWithoutACaptionText) {
  auto* group = new CTaskGroup(nullptr, "Room", 0.0f);
  group->PlaceObject(Object("Apple"), false);
  group->PlaceObject(Object("Book"), false);
  EXPECT_EQ(group->GetCubeObjectName(0), "Apple");
  EXPECT_EQ(group->GetCubeObjectName(1), "Book");
  EXPECT_EQ(group->FirstFreeCubeIndex(), 2);
  // The icon in the cube's middle, brought down to 80 pixels across.
  const CTaskCube& apple = group->GetCube(0);
  EXPECT_FLOAT_EQ(apple.icon->GetX(), -10.0f);
  EXPECT_FLOAT_EQ(apple.icon->GetScaleX(), 0.5f);
  for (int i = 0; i < CTaskGroup::kCubes; ++i) EXPECT_EQ(group->GetCube(i).caption->GetText(), "") << i;

  group->OnObjectFound("Apple");
  EXPECT_FALSE(group->HasObject("Apple"));
  EXPECT_EQ(group->GetCubeObjectName(0), "");
  EXPECT_EQ(group->FirstFreeCubeIndex(), 0);
  EXPECT_FLOAT_EQ(apple.icon->GetOpacity(), 0.0f);
  EXPECT_EQ(apple.caption->GetText(), "");
}

// The cap's picture: its arch begins 10 px above its middle, its plinth
// ends 50 px below; the cube's lid begins 42 px above the cube's middle
// (tools/make_panel_art.py draws them so).
constexpr float kCapTop = -10.0f, kCapFoot = 50.0f, kCubeLid = -42.0f;

// How far the cap's foot lies above the lid of the cube (negative: over
// it).
float CapGap(const SpriteExEntity* cap, const CTaskCube& cube) {
  return (cube.cube->GetY() + kCubeLid) - (cap->GetY() + kCapFoot);
}

// With six cubes the cap stands on the top cube and inside the screen;
// with fewer shown it stands on the top shown one.
TEST_F(TaskGroupTest, TheTopCapStandsOnTheTopCube) {
  auto* group = new CTaskGroup(nullptr, "Room", 0.0f);
  SpriteExEntity* cap = group->GetTopCap();
  ASSERT_NE(cap, nullptr);
  EXPECT_EQ(cap->GetName(), "CubesTop");
  EXPECT_TRUE(cap->IsVisible());
  EXPECT_FALSE(cap->IsHidden());
  EXPECT_FLOAT_EQ(cap->GetX(), 55.0f);
  EXPECT_GE(cap->GetY() + kCapTop, 0.0f) << "the cap's arch leaves the screen";
  EXPECT_LE(CapGap(cap, group->GetCube(0)), 0.0f);
  EXPECT_GE(CapGap(cap, group->GetCube(0)), -3.0f);
  // The bottom cube ends above the panel's bar (its top at y 596).
  EXPECT_LE(group->GetCube(CTaskGroup::kCubes - 1).cube->GetY() + 36.0f, 596.0f);
  const float atStart = CapGap(cap, group->GetCube(0));
  group->HideCube(0);
  group->HideCube(1);
  group->LayOutCubes();
  EXPECT_EQ(group->VisibleCubeCount(), 4);
  EXPECT_FLOAT_EQ(CapGap(cap, group->GetCube(2)), atStart);
  EXPECT_TRUE(cap->IsVisible());
}

// A restored column stands where its breaks put it, whatever heights it
// was given: each cube one step lower for each broken cube at or below
// it, as the drops of a played column leave it.
TEST_F(TaskGroupTest, LayingOutAColumnPutsEachCubeWhereItsBreaksDroppedIt) {
  auto* group = new CTaskGroup(nullptr, "Room", 0.0f);
  const float step = CTaskGroup::kCubeStep;
  std::vector<float> start;
  for (int i = 0; i < CTaskGroup::kCubes; ++i) start.push_back(group->GetCubeY(i));
  const float capOnSix = CapGap(group->GetTopCap(), group->GetCube(0));
  // Cube 3 broke first (cubes 0 to 3 dropped), then cube 0 (it dropped).
  group->HideCube(3);
  group->HideCube(0);
  const float wild[CTaskGroup::kCubes] = {-5000.0f, 1e9f, std::nanf(""), 12.0f, -1.0f, 0.0f};
  for (int i = 0; i < CTaskGroup::kCubes; ++i) group->SetCubeY(i, wild[i]);
  group->LayOutCubes();
  const float drops[CTaskGroup::kCubes] = {2, 1, 1, 1, 0, 0};
  for (int i = 0; i < CTaskGroup::kCubes; ++i) {
    EXPECT_FLOAT_EQ(group->GetCubeY(i), start[size_t(i)] + drops[i] * step) << i;
    EXPECT_FLOAT_EQ(group->GetCube(i).cube->GetY(), group->GetCubeY(i)) << i;
  }
  EXPECT_FLOAT_EQ(CapGap(group->GetTopCap(), group->GetCube(1)), capOnSix) << "the cap on the top shown cube";
}

}  // namespace
