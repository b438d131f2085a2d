// Point, Rect2D and Transform2D.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "app/Math2D.h"
#include "engine/kes.h"

namespace {

// A quarter turn in radians, close to pi/2 as a float. The rotation checks use a tolerance of 1e-5
// or 1e-4 because it cannot be exact.
constexpr float kMathQuarterTurn = 1.5707964f;

// Compares each field exactly, so a rectangle of the right size at the wrong origin fails.
void ExpectRect(const Rect2D& got, const Rect2D& want) {
  EXPECT_EQ(got.x, want.x);
  EXPECT_EQ(got.y, want.y);
  EXPECT_EQ(got.width, want.width);
  EXPECT_EQ(got.height, want.height);
}

// One row: two operands, their expected intersection and union, and whether they overlap.
struct RectCase {
  std::string name;
  Rect2D r1, r2;
  Rect2D intersection, unionRect;
  bool overlaps;
};

class RectOperations : public ::testing::TestWithParam<RectCase> {};

// Union is checked in one order only, while intersection and overlap are checked both ways.
TEST_P(RectOperations, IntersectUnionAndOverlap) {
  const RectCase& c = GetParam();
  ExpectRect(Rect2D::Intersect(c.r1, c.r2), c.intersection);
  ExpectRect(Rect2D::Union(c.r1, c.r2), c.unionRect);
  EXPECT_EQ(Rect2D::Overlaps(c.r1, c.r2), c.overlaps);
  // Both operations are symmetric.
  ExpectRect(Rect2D::Intersect(c.r2, c.r1), c.intersection);
  EXPECT_EQ(Rect2D::Overlaps(c.r2, c.r1), c.overlaps);
}

void PrintTo(const RectCase& c, std::ostream* os) { *os << c.name; }

// PartialOverlap worked through: the spans 0..10 and 5..15 in x and 0..10 and 4..14 in y meet in
// 5..10 and 4..10, giving {5,4,5,6}, and join to 0..15 and 0..14, giving {0,0,15,14}. An empty
// operand adds no bound, so the other rectangle is both the intersection and the union.
INSTANTIATE_TEST_SUITE_P(
    Rect2D, RectOperations,
    ::testing::Values(
        RectCase{"DisjointRectanglesIntersectInTheEmptyOne", {0, 0, 10, 10}, {20, 20, 5, 5}, {}, {0, 0, 25, 25}, false},
        RectCase{"AnEmptyOperandStandsForNoBound", {}, {5, 5, 2, 2}, {5, 5, 2, 2}, {5, 5, 2, 2}, true},
        RectCase{"PartialOverlap", {0, 0, 10, 10}, {5, 4, 10, 10}, {5, 4, 5, 6}, {0, 0, 15, 14}, true},
        RectCase{"ContainedRectangle", {0, 0, 10, 10}, {2, 3, 4, 5}, {2, 3, 4, 5}, {0, 0, 10, 10}, true},
        // Touching edges meet in a line of zero width, which is not the
        // empty rectangle unless it lies at the origin.
        RectCase{"EdgeTouchingRectanglesOverlapAwayFromTheOrigin", {0, 5, 10, 10}, {10, 5, 10, 10}, {10, 5, 0, 10},
                 {0, 5, 20, 10}, true},
        RectCase{"CornerTouchingRectanglesOverlapInAPoint", {0, 0, 10, 10}, {10, 10, 5, 5}, {10, 10, 0, 0},
                 {0, 0, 15, 15}, true},
        RectCase{"ALineAtTheOriginIsTheEmptyRectangle", {-10, 0, 10, 0}, {0, 0, 5, 0}, {}, {-10, 0, 15, 0}, false},
        RectCase{"AGapOfOnePixelDoesNotOverlap", {0, 0, 10, 10}, {11, 0, 5, 5}, {}, {0, 0, 16, 10}, false}),
    [](const ::testing::TestParamInfo<RectCase>& info) { return info.param.name; });

// Right is 10+30 and bottom is 20+40. Points on any edge or corner count as inside, and 0.01 past
// any edge counts as outside. The default rectangle is empty yet contains the origin, and a
// zero-width rectangle of height 1 is not empty.
TEST(Rect2DTest, ContainsIsTrueOnAllFourEdges) {
  const Rect2D r(10, 20, 30, 40);
  EXPECT_EQ(r.GetRight(), 40.0f);
  EXPECT_EQ(r.GetBottom(), 60.0f);
  const struct {
    float x, y;
    bool in;
  } cases[] = {{10, 20, true},  {40, 60, true},  {10, 60, true},    {40, 20, true}, {25, 40, true},
               {9.99f, 30, false}, {40.01f, 30, false}, {20, 19.99f, false}, {20, 60.01f, false}};
  for (const auto& c : cases) EXPECT_EQ(r.Contains(c.x, c.y), c.in) << c.x << "," << c.y;
  EXPECT_TRUE(Rect2D().IsEmpty());
  EXPECT_TRUE(Rect2D().Contains(0, 0));
  EXPECT_FALSE(Rect2D(0, 0, 0, 1).IsEmpty());
}

// Turning (12,5) a quarter turn about (10,5) turns the offset (2,0) into (0,2), giving (10,7).
TEST(PointTest, EqualityZeroAndRotation) {
  EXPECT_TRUE(Point().IsZero());
  EXPECT_TRUE(Point::Zero.IsZero());
  EXPECT_FALSE(Point(0, 1).IsZero());
  EXPECT_NE(Point(1, 2), Point(2, 1));
  Point p(12, 5);
  p.RotateAround(Point(10, 5), kMathQuarterTurn);
  EXPECT_NEAR(p.x, 10, 1e-5);
  EXPECT_NEAR(p.y, 7, 1e-5);
}

// build applies its steps to a fresh identity transform. in is then mapped and compared with out
// within 1e-4.
struct TransformCase {
  std::string name;
  std::function<void(Transform2D&)> build;
  Point in, out;
};

class TransformMapping : public ::testing::TestWithParam<TransformCase> {};

TEST_P(TransformMapping, MapsThePoint) {
  Transform2D t;
  GetParam().build(t);
  const Point p = t.ApplyToPoint(GetParam().in);
  EXPECT_NEAR(p.x, GetParam().out.x, 1e-4);
  EXPECT_NEAR(p.y, GetParam().out.y, 1e-4);
}

void PrintTo(const TransformCase& c, std::ostream* os) { *os << c.name; }

// Set takes the x column, then the y column, then the translation: (1,1) maps to (1+3+5, 2+4+6) =
// (9,12).
INSTANTIATE_TEST_SUITE_P(
    Transform2D, TransformMapping,
    ::testing::Values(
        TransformCase{"IdentityKeepsThePoint", [](Transform2D&) {}, {3, 4}, {3, 4}},
        TransformCase{"SetGivesTheSixCoefficients", [](Transform2D& t) { t.Set(1, 2, 3, 4, 5, 6); }, {1, 1}, {9, 12}},
        TransformCase{"TranslateMoves", [](Transform2D& t) { t.Translate(10, -2); }, {1, 1}, {11, -1}},
        TransformCase{"ScaleStretches", [](Transform2D& t) { t.Scale(2, 3); }, {1, 1}, {2, 3}},
        TransformCase{"RotateTurnsXTowardsY", [](Transform2D& t) { t.Rotate(kMathQuarterTurn); }, {1, 0}, {0, 1}},
        TransformCase{"LaterStepsApplyAfterEarlierOnes",
                      [](Transform2D& t) {
                        // (1,0) is moved to (2,0) and then doubled to (4,0). The other order would
                        // give (3,0).
                        t.Translate(1, 0);
                        t.Scale(2, 2);
                      },
                      {1, 0},
                      {4, 0}},
        TransformCase{"ScaleThenRotateThenMove",
                      [](Transform2D& t) {
                        // (1,0) is scaled to (2,0), turned to (0,2) and moved to (100,52).
                        t.Scale(2, 1);
                        t.Rotate(kMathQuarterTurn);
                        t.Translate(100, 50);
                      },
                      {1, 0},
                      {100, 52}},
        TransformCase{"MultiplyAppendsTheOther",
                      [](Transform2D& t) {
                        // t maps (1,0) to (3,1). o then maps (3,1) to (-1+10, 3) = (9,3), so
                        // Multiply applies the other transform after t.
                        t.Set(2, 0, 0, 2, 1, 1);
                        Transform2D o;
                        o.Set(0, 1, -1, 0, 10, 0);
                        t.Multiply(o);
                      },
                      {1, 0},
                      {9, 3}},
        TransformCase{"IdentityResets",
                      [](Transform2D& t) {
                        t.Scale(5, 5);
                        t.Identity();
                      },
                      {2, 2},
                      {2, 2}}),
    [](const ::testing::TestParamInfo<TransformCase>& info) { return info.param.name; });

// Scaling then translating maps each vertex x = i to 2i+1 and y = 0 to 1. Depth, colour and
// texture coordinate must stay as set.
TEST(Transform2DTest, ApplyToQuadMapsOnlyThePositions) {
  kesQuad q;
  for (int i = 0; i < 4; ++i) {
    q.v[i].x = float(i);
    q.v[i].y = 0;
    q.v[i].z = 0.5f;
    q.v[i].col = 0xFF123456u;
    q.v[i].tx = 0.25f;
  }
  Transform2D t;
  t.Scale(2, 2);
  t.Translate(1, 1);
  t.ApplyToQuad(q);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(q.v[i].x, 2.0f * float(i) + 1.0f);
    EXPECT_EQ(q.v[i].y, 1.0f);
    EXPECT_EQ(q.v[i].z, 0.5f);
    EXPECT_EQ(q.v[i].col, 0xFF123456u);
    EXPECT_EQ(q.v[i].tx, 0.25f);
  }
}

}  // namespace
