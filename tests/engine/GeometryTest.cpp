// Vectors, rectangles, the fast inverse square root and the distortion mesh.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/kes.h"
#include "engine/kesDistortionMesh.h"
#include "engine/kesRect.h"
#include "engine/kesVector.h"
#include "support/HeadlessEngine.h"

namespace {

// A float approximation of pi, close enough that the angle checks below pass within their
// tolerances.
constexpr float kPi = 3.14159265f;

// The tolerance is relative to the exact value: for 4 the exact root is 0.5, so anything within
// 0.001 of it passes. The inputs run from 1e-4 to 12345 and include exact squares and non-squares.
TEST(InvSqrtTest, WithinTwoTenthsOfAPercent) {
  for (float v : {4.0f, 1.0f, 0.25f, 2.0f, 100.0f, 1e-4f, 12345.0f}) {
    const float exact = 1.0f / std::sqrt(v);
    EXPECT_NEAR(InvSqrt(v), exact, exact * 0.002f) << v;
  }
  // One Newton step with 0.4999 lands slightly off the exact value; it must
  // not be an exact square root.
  EXPECT_NE(InvSqrt(4.0f), 0.5f);
}

// Compound operators change the vector in place. After a += b, a is (4,-2), and *= 0.5 halves that
// to (2,-1). Dot gives 1*3 + 2*4 = 11, and Length gives sqrt(9 + 16) = 5.
TEST(VectorTest, Arithmetic) {
  kesVector a(1, 2), b(3, -4);
  kesVector sum = a + b, diff = a - b;
  EXPECT_EQ(sum, kesVector(4, -2));
  EXPECT_EQ(diff, kesVector(-2, 6));
  EXPECT_EQ(a * 3.0f, kesVector(3, 6));
  a += b;
  EXPECT_EQ(a, kesVector(4, -2));
  a *= 0.5f;
  EXPECT_EQ(a, kesVector(2, -1));
  EXPECT_FLOAT_EQ(kesVector(1, 2).Dot(kesVector(3, 4)), 11.0f);
  EXPECT_FLOAT_EQ(kesVector(3, 4).Length(), 5.0f);
  EXPECT_EQ(kesVector(), kesVector(0, 0));
}

// (3,4) has length 5, so the exact unit vector is (0.6,0.8). The 0.002 tolerance absorbs the error
// of the fast inverse root.
TEST(VectorTest, NormalizeUsesTheFastInverseRoot) {
  kesVector v(3, 4);
  v.Normalize();
  EXPECT_NEAR(v.x, 0.6f, 0.002f);
  EXPECT_NEAR(v.y, 0.8f, 0.002f);
  // A zero vector stays (0,0) after Normalize rather than turning into NaN or infinity.
  kesVector zero;
  zero.Normalize();
  EXPECT_EQ(zero, kesVector(0, 0));
}

TEST(VectorTest, AnglesAndRotation) {
  // With no argument, the angle is measured from the +x axis: (0,1) gives pi/2 and (-1,0) gives
  // pi.
  EXPECT_FLOAT_EQ(kesVector(0, 1).Angle(), kPi / 2);
  EXPECT_FLOAT_EQ(kesVector(-1, 0).Angle(), kPi);
  EXPECT_NEAR(kesVector(1, 0).Angle(kesVector(0, 2)), kPi / 2, 1e-3f);
  // Parallel vectors: the fast normalisation leaves the dot product a
  // little off 1 (either way); the angle stays near 0, never NaN.
  for (float s : {1.0f, 3.0f, 7.0f, 123.0f, 0.001f}) {
    // The cases cover a diagonal, an axis-aligned vector, a negative axis and a steeper slope, at
    // scales from 0.001 to 123. Scaling by 3 keeps each direction, so the angle to itself must be
    // about 0.
    for (const kesVector& v : {kesVector(s, s), kesVector(s, 0), kesVector(0, -s), kesVector(s, 2 * s)}) {
      const float angle = v.Angle(v * 3.0f);
      EXPECT_FALSE(std::isnan(angle));
      EXPECT_NEAR(angle, 0.0f, 0.1f);
    }
  }
  kesVector r(1, 0);
  r.Rotate(kPi / 2);  // clockwise on screen: +x turns to +y
  EXPECT_NEAR(r.x, 0.0f, 1e-6f);
  EXPECT_NEAR(r.y, 1.0f, 1e-6f);
  kesVector q(2, 1);
  // A half turn negates both parts, so (2,1) becomes (-2,-1). The looser 1e-5 tolerance allows for
  // sin(kPi) not being exactly 0.
  q.Rotate(kPi);
  EXPECT_NEAR(q.x, -2.0f, 1e-5f);
  EXPECT_NEAR(q.y, -1.0f, 1e-5f);
}

// Containment is half-open on both axes: x1 <= x < x2 and y1 <= y < y2. So 9.99 is inside, while
// 10 and -0.01 are outside.
TEST(RectTest, TestPointExcludesRightAndBottomEdges) {
  const kesRect r(0, 0, 10, 10);
  struct Case {
    float x, y;
    bool inside;
  } cases[] = {{0, 0, true}, {9.99f, 9.99f, true}, {10, 5, false}, {5, 10, false}, {-0.01f, 5, false}};
  for (const Case& c : cases) EXPECT_EQ(r.TestPoint(c.x, c.y), c.inside) << c.x << "," << c.y;
}

// Rectangles that only share an edge (a.x2 == b.x1) do not overlap. A one-unit overlap (9..10)
// does, and so does full containment either way round.
TEST(RectTest, IntersectIsStrict) {
  const kesRect a(0, 0, 10, 10);
  struct Case {
    kesRect b;
    bool overlap;
  } cases[] = {
      {kesRect(10, 0, 20, 10), false},  // touching edges
      {kesRect(9, 0, 20, 10), true},    {kesRect(0, 10, 10, 20), false},
      {kesRect(2, 2, 3, 3), true},      // inside
      {kesRect(-5, -5, 15, 15), true},  // around
      {kesRect(11, 11, 12, 12), false},
  };
  // Each pair is tested in both orders, so Intersect must be symmetric.
  for (const Case& c : cases) {
    EXPECT_EQ(a.Intersect(c.b), c.overlap) << c.b.x1 << "," << c.b.y1;
    EXPECT_EQ(c.b.Intersect(a), c.overlap);
  }
}

// A fresh rectangle is clean. Its first Encapsulate sets both corners to the point, here (5,5),
// instead of growing from the origin. Adding (1,8) then lowers x1 to 1 and raises y2 to 8, while
// y1 and x2 stay at 5.
TEST(RectTest, EncapsulateGrowsFromTheFirstPoint) {
  kesRect r;
  EXPECT_TRUE(r.IsClean());
  r.Encapsulate(5, 5);
  EXPECT_FALSE(r.IsClean());
  EXPECT_EQ(r.x1, 5);
  EXPECT_EQ(r.x2, 5);
  r.Encapsulate(1, 8);
  EXPECT_EQ(r.x1, 1);
  EXPECT_EQ(r.y1, 5);
  EXPECT_EQ(r.x2, 5);
  EXPECT_EQ(r.y2, 8);
  // A cleared rectangle starts again from the next point, not from 0.
  r.Clear();
  r.Encapsulate(20, 30);
  EXPECT_EQ(r.x1, 20);
  EXPECT_EQ(r.y1, 30);
  EXPECT_EQ(r.x2, 20);
  EXPECT_EQ(r.y2, 30);
}

using MeshTest = HeadlessEngineTest;

// Two nodes per axis make one cell, so the cell size is 64 / (2 - 1) = 64. Quad corners go
// clockwise from the top-left. Node (1,1) maps to v[2], so only that corner takes the colour, and
// v[0] keeps the default white.
TEST_F(MeshTest, OneCellOverTheWholeRectangle) {
  kesDistortionMesh mesh(2, 2);
  mesh.SetTextureRect(0, 0, 64, 64);
  EXPECT_EQ(mesh.GetCellWidth(), 64);
  EXPECT_EQ(mesh.GetCellHeight(), 64);
  EXPECT_EQ(mesh.GetBlendMode(), BLEND_ALPHABLEND | BLEND_ZWRITE);
  mesh.SetColor(1, 1, 0x80FF0000);
  mesh.Render(10, 20);
  const kesQuad& q = mesh.GetQuad();
  const float corners[4][2] = {{10, 20}, {74, 20}, {74, 84}, {10, 84}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(q.v[i].x, corners[i][0]) << i;
    EXPECT_EQ(q.v[i].y, corners[i][1]) << i;
  }
  // Without a texture the coordinates are taken over the rectangle itself.
  EXPECT_EQ(q.v[2].tx, 1.0f);
  EXPECT_EQ(q.v[2].ty, 1.0f);
  EXPECT_EQ(q.v[2].col, 0x80FF0000u);
  EXPECT_EQ(q.v[0].col, 0xFFFFFFFFu);
}

// Nodes are 20 / 2 = 10 apart, so node (1,1) rests at (10,10), which is also the mesh centre. A
// displacement of 5 relative to the node gives (15,15) from the top-left; relative to the top-left
// it gives 5; relative to the centre it gives 10 + 5 = 15. Reading it back with the same reference
// always yields 5.
TEST_F(MeshTest, DisplacementByReferencePoint) {
  kesDistortionMesh mesh(3, 3);
  mesh.SetTextureRect(0, 0, 20, 20);  // cells of 10
  struct Case {
    int reference;
    float x, y;
  } cases[] = {{KESDISP_NODE, 15, 15}, {KESDISP_TOPLEFT, 5, 5}, {KESDISP_CENTER, 15, 15}};
  for (const Case& c : cases) {
    mesh.SetDisplacement(1, 1, 5, 5, c.reference);
    float dx = -1, dy = -1;
    mesh.GetDisplacement(1, 1, &dx, &dy, KESDISP_TOPLEFT);
    EXPECT_EQ(dx, c.x) << c.reference;
    EXPECT_EQ(dy, c.y) << c.reference;
    mesh.GetDisplacement(1, 1, &dx, &dy, c.reference);
    EXPECT_EQ(dx, 5);
    EXPECT_EQ(dy, 5);
  }
  // The last cell drawn is the bottom-right one; its top-left node is the
  // displaced one.
  mesh.Render(0, 0);
  // The bottom-right cell's top-left corner is node (1,1), displaced to 15. Its bottom-right node
  // (2,2) stays at its rest position, 20.
  EXPECT_EQ(mesh.GetQuad().v[0].x, 15);
  EXPECT_EQ(mesh.GetQuad().v[2].x, 20);
  // Clear zeroes every displacement and sets every node's colour and depth.
  mesh.Clear(0xFF00FF00, 0.25f);
  float dx, dy;
  mesh.GetDisplacement(1, 1, &dx, &dy, KESDISP_NODE);
  EXPECT_EQ(dx, 0);
  EXPECT_EQ(dy, 0);
  EXPECT_EQ(mesh.GetColor(2, 2), 0xFF00FF00u);
  EXPECT_EQ(mesh.GetZ(0, 0), 0.25f);
}

// A 3 x 2 mesh accepts columns 0..2 and rows 0..1, and each case lies one step past a bound.
// Setters change nothing there, getters return 0, and GetDisplacement leaves its outputs as they
// were (42, 43).
TEST_F(MeshTest, NodesOutsideTheGridAreIgnored) {
  kesDistortionMesh mesh(3, 2);
  mesh.SetTextureRect(0, 0, 20, 10);
  for (auto [c, r] : {std::pair{3, 0}, {0, 2}, {-1, 0}, {0, -1}}) {
    mesh.SetColor(c, r, 0x12345678);
    mesh.SetZ(c, r, 0.9f);
    mesh.SetDisplacement(c, r, 1, 1, KESDISP_NODE);
    EXPECT_EQ(mesh.GetColor(c, r), 0u);
    EXPECT_EQ(mesh.GetZ(c, r), 0.0f);
    float dx = 42, dy = 43;
    mesh.GetDisplacement(c, r, &dx, &dy, KESDISP_NODE);
    EXPECT_EQ(dx, 42);
    EXPECT_EQ(dy, 43);
  }
}

// With fewer than two nodes on an axis, including zero or negative counts, that axis has no cell
// span. The cell size is 0 rather than the infinity of 64 / 0.
TEST_F(MeshTest, SingleRowOrColumnHasNoCells) {
  for (auto [c, r] : {std::pair{1, 3}, {3, 1}, {0, 0}, {-2, 4}}) {
    kesDistortionMesh mesh(c, r);
    mesh.SetTextureRect(0, 0, 64, 64);
    if (c < 2) {
      EXPECT_EQ(mesh.GetCellWidth(), 0.0f) << c << "x" << r;
    }
    if (r < 2) {
      EXPECT_EQ(mesh.GetCellHeight(), 0.0f) << c << "x" << r;
    }
    EXPECT_FALSE(std::isinf(mesh.GetCellWidth()) || std::isinf(mesh.GetCellHeight()));
    mesh.Clear(0xFF000000, 0.5f);
    mesh.Render(5, 5);  // nothing to draw: the quad keeps its zeros
    EXPECT_EQ(mesh.GetQuad().v[2].x, 0.0f);
  }
}

// A copy owns its own node data: recolouring b leaves a's node unchanged.
TEST_F(MeshTest, CopiesOwnTheirNodes) {
  kesDistortionMesh a(2, 2);
  a.SetTextureRect(0, 0, 8, 8);
  a.SetColor(0, 0, 0xFF0000FF);
  kesDistortionMesh b(a);
  b.SetColor(0, 0, 0xFFFF0000);
  EXPECT_EQ(a.GetColor(0, 0), 0xFF0000FFu);
  EXPECT_EQ(b.GetColor(0, 0), 0xFFFF0000u);
}

}  // namespace
