// The path of a fast-click punishment for a chosen mouse and target.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/base/ClickPunishment.h"

using OrvexFramework::ComputePunishmentKeys;
using OrvexFramework::GetPunishmentPathTable;
using OrvexFramework::PunishmentKey;
using OrvexFramework::PunishmentTarget;

namespace {

// Key times run 0, then 0.01, then from index 2 on (i − 1)/30 seconds: index 2 is 1/30, index 31
// is 30/30 = 1, and index 45 is 44/30, about 1.47 s.
TEST(ClickPunishmentTest, ThePathTableHas46KeysWithTheirTimesAndIsBuiltOnce) {
  const auto& table = GetPunishmentPathTable();
  ASSERT_EQ(table.size(), 46u);
  // The same address on a second call shows the table is built once and kept.
  EXPECT_EQ(&table, &GetPunishmentPathTable());
  EXPECT_EQ(table[0].time, 0.0f);
  EXPECT_EQ(table[0].along, 0.0f);
  EXPECT_EQ(table[1].time, 0.01f);
  EXPECT_EQ(table[1].along, 0.019253647f);
  EXPECT_EQ(table[2].time, 1.0f / 30.0f);
  EXPECT_EQ(table[31].time, 1.0f);  // key 32
  EXPECT_EQ(table[31].across, 0.18156491f);
  EXPECT_FLOAT_EQ(table[45].time, 44.0f / 30.0f);
  EXPECT_EQ(table[45].along, 239.81679f);
  EXPECT_EQ(table[45].across, -3.5794537f);
}

struct TargetCase {
  const char* name;
  int r1, r2;
  float x, y;
};

class PunishmentTargetTest : public testing::TestWithParam<TargetCase> {};

// Going by the cases, the target is (712 − r1 % 400, 534 − r2 % 300), so x stays in 313..712 and y
// in 235..534; for example 32767 gives 712 − 367 = 345 and 534 − 67 = 467.
TEST_P(PunishmentTargetTest, LiesNearTheMiddleOfTheScreen) {
  const kesVector t = PunishmentTarget(GetParam().r1, GetParam().r2);
  EXPECT_EQ(t.x, GetParam().x);
  EXPECT_EQ(t.y, GetParam().y);
}

void PrintTo(const TargetCase& c, std::ostream* os) { *os << c.name; }

INSTANTIATE_TEST_SUITE_P(
    RandValues, PunishmentTargetTest,
    testing::Values(TargetCase{"zeros_give_the_right_and_bottom_edge", 0, 0, 712, 534},
                    TargetCase{"the_largest_remainders_give_the_left_and_top_edge", 399, 299, 313, 235},
                    TargetCase{"values_wrap_by_400_and_300", 400, 300, 712, 534},
                    TargetCase{"a_large_rand_value", 32767, 32767, 712 - 32767 % 400, 534 - 32767 % 300}),
    [](const testing::TestParamInfo<TargetCase>& info) { return std::string(info.param.name); });

// alongX, alongY is the unit step toward the target on screen, and acrossX, acrossY is that step
// turned a quarter turn clockwise with y growing down.
struct DirectionCase {
  const char* name;
  float mouseX, mouseY, targetX, targetY;
  // The screen offset of (along, across) = (1, 0) and (0, 1).
  float alongX, alongY, acrossX, acrossY;
};

class PunishmentKeysTest : public testing::TestWithParam<DirectionCase> {};

TEST_P(PunishmentKeysTest, TurnsEveryKeyTowardsTheTargetAndStartsAtTheMouse) {
  const DirectionCase& c = GetParam();
  const auto keys = ComputePunishmentKeys(kesVector(c.mouseX, c.mouseY), kesVector(c.targetX, c.targetY));
  const auto& table = GetPunishmentPathTable();
  ASSERT_EQ(keys.size(), table.size());
  // Key 0 is exactly the mouse position, not merely near it.
  EXPECT_EQ(keys[0].x, c.mouseX);
  EXPECT_EQ(keys[0].y, c.mouseY);
  for (size_t i = 0; i < keys.size(); ++i) {
    // Each key is the mouse moved by the table's along distance toward the target plus its across
    // distance sideways, and its time is the table's, copied unchanged.
    const float x = c.mouseX + table[i].along * c.alongX + table[i].across * c.acrossX;
    const float y = c.mouseY + table[i].along * c.alongY + table[i].across * c.acrossY;
    EXPECT_NEAR(keys[i].x, x, 1e-3f) << "key " << i + 1;
    EXPECT_NEAR(keys[i].y, y, 1e-3f) << "key " << i + 1;
    EXPECT_EQ(keys[i].time, table[i].time);
  }
  // The last key lies about 240 pixels from the start, whatever the distance.
  const float dx = keys.back().x - c.mouseX, dy = keys.back().y - c.mouseY;
  // The last key's offset is hypot(239.81679, −3.5794537) ≈ 239.84 in every case, however far the
  // target lies, so only the direction to the target matters.
  EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), 239.84f, 0.05f);
}

void PrintTo(const DirectionCase& c, std::ostream* os) { *os << c.name; }

// In the last case the mouse sits on the target, so there is no direction, and the keys follow the
// +x axis exactly as in the first case.
INSTANTIATE_TEST_SUITE_P(
    Directions, PunishmentKeysTest,
    testing::Values(
        // Across points to the right of the direction on screen, where y grows down.
        DirectionCase{"to_the_right_across_points_down", 100, 384, 712, 384, 1, 0, 0, 1},
        DirectionCase{"downwards_across_points_left", 512, 100, 512, 534, 0, 1, -1, 0},
        DirectionCase{"to_the_left_across_points_up", 900, 384, 313, 384, -1, 0, 0, -1},
        DirectionCase{"from_the_target_itself_along_the_x_axis", 512, 384, 512, 384, 1, 0, 0, 1}),
    [](const testing::TestParamInfo<DirectionCase>& info) { return std::string(info.param.name); });

}  // namespace
