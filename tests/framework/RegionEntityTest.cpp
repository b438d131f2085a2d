// Region polygons: which points count as inside, as a table of polygons and
// points, and the script class driven from Lua.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "framework/RegionEntity.h"
#include "support/EntityTestSupport.h"

namespace {

using Points = std::vector<std::pair<float, float>>;

// One parameterised case: the polygon's points in the order they are added, the point asked about,
// and the answer Intersect must give; the name also becomes the instance's test name.
struct RegionCase {
  std::string name;
  Points polygon;
  float x, y;
  bool inside;
};
// Lets gtest print a failing case by its name rather than as raw bytes.
void PrintTo(const RegionCase& c, std::ostream* os) { *os << c.name; }

const Points kSquare = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
// A "C": the notch from x 4 to 10 between y 4 and 6 is outside.
const Points kC = {{0, 0}, {10, 0}, {10, 4}, {4, 4}, {4, 6}, {10, 6}, {10, 10}, {0, 10}};

// Points on the border count as inside, and coordinates are cut toward zero before the test. For
// example, 5.9 becomes 5, which lies on the 5-by-5 square's edge, so the point is inside. A
// polygon point of 9.99 becomes 9, so x 9.5 is on that edge and inside, while x 10 is outside.
// With two points, the whole line through them counts, so (20, 20) is inside.
const RegionCase kCases[] = {
    {"square_centre_is_inside", kSquare, 5, 5, true},
    {"square_edge_is_inside", kSquare, 0, 5, true},
    {"square_corner_is_inside", kSquare, 10, 10, true},
    {"right_of_the_square_is_outside", kSquare, 11, 5, false},
    {"above_left_of_the_square_is_outside", kSquare, -1, -1, false},
    {"a_tested_point_is_truncated", {{0, 0}, {5, 0}, {5, 5}, {0, 5}}, 5.9f, 5.9f, true},
    {"a_polygon_point_is_truncated", {{0, 0}, {9.99f, 0}, {9.99f, 10}, {0, 10}}, 9.5f, 5, true},
    {"truncation_leaves_a_point_just_past_the_edge_outside", {{0, 0}, {9.99f, 0}, {9.99f, 10}, {0, 10}}, 10, 5,
     false},
    {"negative_coordinates_truncate_toward_zero", {{-10, -10}, {0, -10}, {0, 0}, {-10, 0}}, -0.5f, -5, true},
    {"an_empty_region_holds_nothing", {}, 0, 0, false},
    {"one_point_does_not_hold_itself", {{3, 3}}, 3, 3, false},
    {"two_points_hold_their_line", {{0, 0}, {10, 10}}, 20, 20, true},
    {"two_points_not_off_their_line", {{0, 0}, {10, 10}}, 5, 6, false},
    {"a_triangle_holds_its_inside", {{0, 0}, {10, 0}, {0, 10}}, 2, 2, true},
    {"a_triangle_not_beyond_its_long_edge", {{0, 0}, {10, 0}, {0, 10}}, 6, 6, false},
    {"c_shape_arm_is_inside", kC, 8, 2, true},
    {"c_shape_back_is_inside", kC, 2, 5, true},
    {"c_shape_notch_is_outside", kC, 8, 5, false},
    {"c_shape_inner_corner_is_on_the_border", kC, 4, 4, true},
    {"c_shape_notch_edge_is_on_the_border", kC, 7, 6, true},
};

class RegionIntersect : public ::testing::TestWithParam<RegionCase> {};

// Each case builds a fresh region. It asks once before moving the entity and once after, and
// expects the same answer both times.
TEST_P(RegionIntersect, AnswersInsideOrOnTheBorder) {
  const RegionCase& c = GetParam();
  RegionEntity region;
  for (const auto& p : c.polygon) region.AddPoint(p.first, p.second);
  EXPECT_EQ(region.Intersect(c.x, c.y), c.inside);
  // The polygon does not follow the entity.
  region.SetXY(100, -40);
  // Scale and angle are changed as well as position, so no transform of any kind may reach the
  // polygon.
  region.SetScale(3);
  region.SetAngle(1.0f);
  EXPECT_EQ(region.Intersect(c.x, c.y), c.inside);
}

// The fourth argument names each instance after its case. Case names therefore have to stay unique
// and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Polygons, RegionIntersect, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<RegionCase>& info) { return info.param.name; });

// With one point stored, index 1 is past the end and index -1 is before the start. GetPoint marks
// these with the pair (-1000, -1000), and the single-coordinate getters mark them with -1.
TEST(RegionPoints, AccessorsAnswerTheirMarkersOutsideTheArray) {
  RegionEntity region;
  region.AddPoint(1.5f, 2.5f);
  EXPECT_EQ(region.GetPointX(0), 1.5f);
  EXPECT_EQ(region.GetPointY(0), 2.5f);
  EXPECT_EQ(region.GetPoint(1), std::make_pair(-1000.0f, -1000.0f));
  EXPECT_EQ(region.GetPointX(-1), -1.0f);
  EXPECT_EQ(region.GetPointY(1), -1.0f);
}

// At 5e8 a float can only step in multiples of 32, yet 5.0001e8 is still a separate value 10000
// above the edge and must come out outside. 3e9 lies beyond the range of a 32-bit int and must
// come out outside too.
TEST(RegionLargeCoordinates, StayExact) {
  RegionEntity region;
  for (const auto& p : Points{{-5e8f, -5e8f}, {5e8f, -5e8f}, {5e8f, 5e8f}, {-5e8f, 5e8f}})
    region.AddPoint(p.first, p.second);
  EXPECT_TRUE(region.Intersect(0, 0));
  EXPECT_TRUE(region.Intersect(5e8f, 0));
  EXPECT_FALSE(region.Intersect(5.0001e8f, 0));
  EXPECT_FALSE(region.Intersect(3e9f, 0));
}

class RegionScript : public luatest::LuaTest {
 protected:
  // The Lua state is set up before the engine is made, and it is torn down while the engine still
  // exists.
  void SetUp() override {
    LuaTest::SetUp();
    engine = std::make_unique<entitytest::TestEngine>();
  }
  void TearDown() override {
    LuaTest::TearDown();
    engine.reset();
  }
  std::unique_ptr<entitytest::TestEngine> engine;
};

// The region is made twice, once through CreateRegionEntity and once through the RegionEntity
// constructor. The manager is expected to hold exactly one of them as pending and one as owned.
TEST_F(RegionScript, ScriptsBuildAndAskARegion) {
  Run(R"(
    r = CreateRegionEntity()
    r:AddPoint(0, 0) r:AddPoint(10, 0) r:AddPoint(10, 10) r:AddPoint(0, 10)
    kept = RegionEntity()
  )");
  EXPECT_TRUE(Errors().empty());
  // EvalText answers the script's printed result, so the booleans are compared as the strings
  // "true" and "false".
  EXPECT_EQ(EvalText("r:Intersect(5, 5)"), "true");
  EXPECT_EQ(EvalText("r:Intersect(11, 5)"), "false");
  EXPECT_EQ(engine->GetEntityManager()->GetPending().size(), 1u);
  EXPECT_EQ(engine->GetEntityManager()->GetOwned().size(), 1u);
}

}  // namespace
