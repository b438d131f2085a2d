// A column of task cubes over a headless engine: each cube shows the one
// object placed on it and no caption text, a found object empties its
// cube, and the top cap stands over the column, one step above its top
// cube.
#include <gtest/gtest.h>

#include <string>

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

// With six cubes the cap waits out of sight above the column; with fewer
// shown it stands where the cube above the top one would be.
TEST_F(TaskGroupTest, TheTopCapIsDrawnOneStepAboveTheTopCube) {
  auto* group = new CTaskGroup(nullptr, "Room", 0.0f);
  SpriteExEntity* cap = group->GetTopCap();
  ASSERT_NE(cap, nullptr);
  EXPECT_EQ(cap->GetName(), "CubesTop");
  EXPECT_TRUE(cap->IsVisible());
  EXPECT_FALSE(cap->IsHidden());
  EXPECT_FLOAT_EQ(cap->GetX(), 55.0f);
  EXPECT_FLOAT_EQ(cap->GetY(), -54.0f);
  group->HideCube(0);
  group->HideCube(1);
  group->UpdateTopPosition();
  EXPECT_EQ(group->VisibleCubeCount(), 4);
  EXPECT_FLOAT_EQ(cap->GetY(), 150.0f);
  EXPECT_TRUE(cap->IsVisible());
}

}  // namespace
