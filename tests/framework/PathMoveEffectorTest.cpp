// The path-move effector: straight and cyclic paths, velocity changes, the
// smoothed path and the inputs that cannot make a path.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "framework/PathMoveEffector.h"
#include "support/EntityTestSupport.h"

using namespace entitytest;
using OrvexFramework::PathMoveEffector;
using OrvexFramework::PathPoint3;

namespace {

class PathMoveTest : public EntityFixture {
 protected:
  void SetUp() override {
    EntityFixture::SetUp();
    target = Add("T");
    // A zero-length update runs before any test, so no time passes for the target ahead of the
    // effector attaching.
    manager->Update(0.0f);
  }
  // Registers the effector with the manager through AdoptEntity and attaches it under the target.
  // Updates of the effector then move the target, which the tests read back.
  PathMoveEffector* Attach(PathMoveEffector* e) {
    manager->AdoptEntity(e);
    e->AttachTo(target);
    return e;
  }
  // The ofstream is a temporary that closes at the end of the statement, so the file is complete
  // by the time the path is returned.
  std::string WriteFile(const std::string& name, const std::string& text) {
    const std::string path = testsupport::TempDir() + name;
    std::ofstream(path) << text;
    return path;
  }
  Probe* target = nullptr;
};

// Velocity 50 on a path of 100 + 50 = 150 units: each 0.5 s update moves 25 units, so the sixth
// update lands on (100, 50). After that the effector is paused, the target stays put through three
// more updates, and the end callback has run exactly once.
TEST_F(PathMoveTest, AStraightPathRunsAtItsVelocityAndStopsOnceAtTheEnd) {
  auto* e = Attach(new PathMoveEffector(0, false, false, 0, 50.0f, 0.0f, 0));
  e->AddPoint(0, 0);
  e->AddPoint(100, 0);
  e->AddPoint(100, 50);
  int calls = 0;
  e->SetEndCallback([&] { ++calls; });
  EXPECT_FLOAT_EQ(e->GetPathLength(), 150.0f);
  manager->AddEntity(e);
  // A zero-time update first, so that only the timed steps below advance along the path.
  manager->Update(0.0f);
  const std::vector<std::pair<float, float>> expected = {{25, 0}, {50, 0},  {75, 0},
                                                         {100, 0}, {100, 25}, {100, 50}};
  for (const auto& p : expected) {
    manager->Update(0.5f);
    EXPECT_NEAR(target->GetX(), p.first, 1e-3f);
    EXPECT_NEAR(target->GetY(), p.second, 1e-3f);
  }
  EXPECT_TRUE(e->IsPaused());
  for (int i = 0; i < 3; ++i) manager->Update(0.5f);
  EXPECT_FLOAT_EQ(target->GetY(), 50.0f);
  EXPECT_EQ(calls, 1);
}

TEST_F(PathMoveTest, ACyclicPathReturnsToItsStart) {
  auto* e = Attach(new PathMoveEffector(0, true, false, 0, 100.0f, 0.0f, 0));
  e->AddPoint(0, 0);
  e->AddPoint(100, 0);
  int calls = 0;
  e->SetEndCallback([&] { ++calls; });
  // Velocity 100 for 0.5 s gives x = 50. The next 0.75 s adds 75, reaching 125 on a path of length
  // 100, which wraps round to 25. A cyclic path never pauses and never fires the end callback.
  e->Update(0.5f);
  EXPECT_NEAR(target->GetX(), 50.0f, 1e-3f);
  e->Update(0.75f);  // past the end by 25
  EXPECT_NEAR(target->GetX(), 25.0f, 1e-3f);
  EXPECT_FALSE(e->IsPaused());
  EXPECT_EQ(calls, 0);
}

// Both points are the same, so the path length is zero. Wrapping by a zero length could never
// consume the step, so Update must return instead.
TEST_F(PathMoveTest, ACyclicPathOfNoLengthStopsAdvancing) {
  auto* e = Attach(new PathMoveEffector(0, true, false, 0, 100.0f, 0.0f, 0));
  e->AddPoint(7, 7);
  e->AddPoint(7, 7);
  e->Update(1.0f);  // returns instead of looping for ever
  EXPECT_FLOAT_EQ(target->GetX(), 7.0f);
}

// The step is far beyond the path length, yet the target must still end somewhere on the path. The
// INFINITY case only checks that Update returns.
TEST_F(PathMoveTest, AHugeStepOnACyclicPathEndsAtOnce) {
  auto* e = Attach(new PathMoveEffector(0, true, false, 0, 1e30f, 0.0f, 0));
  e->AddPoint(0, 0);
  e->AddPoint(100, 0);
  e->Update(1.0f);
  EXPECT_GE(target->GetX(), 0.0f);
  EXPECT_LE(target->GetX(), 100.0f);
  auto* endless = Attach(new PathMoveEffector(0, true, false, 0, INFINITY, 0.0f, 0));
  endless->AddPoint(0, 0);
  endless->AddPoint(100, 0);
  endless->Update(1.0f);
}

// With 40 control points at degree 40 and resolution 200, the smoothed path has exactly 200
// points. The last point sits on the last control point, x = 39 × 10 = 390.
TEST_F(PathMoveTest, AHighDegreeSmoothedPathIsQuick) {
  auto* e = Attach(new PathMoveEffector(1, false, false, 200, 10.0f, 0.0f, 40));
  for (int i = 0; i < 40; ++i) e->AddPoint(static_cast<float>(i * 10), static_cast<float>((i % 2) * 30));
  e->BuildSmoothPath();  // a doubling recursion would take hours here
  ASSERT_EQ(e->GetSmoothedPoints().size(), 200u);
  EXPECT_FLOAT_EQ(e->GetSmoothedPoints().back().x, 390.0f);
}

// Start at 10 with acceleration 2, while SetVelocityBy spreads +8 over 2 s. After 0.5 s the
// velocity is 10 + 1 + 2 = 13, but the position is 5 = 10 × 0.5, from the velocity at the start of
// the step. The 5 s step adds the remaining 6 at once plus 10, giving 29; the next second adds 2.
TEST_F(PathMoveTest, VelocityChangesAreSpreadOverTheirTime) {
  auto* e = Attach(new PathMoveEffector(0, false, false, 0, 10.0f, 2.0f, 0));
  e->AddPoint(0, 0);
  e->AddPoint(1000, 0);
  e->SetVelocityBy(8.0f, 2.0f);
  e->Update(0.5f);  // velocity 10 + 2*0.5 + 8*(0.5/2)
  EXPECT_NEAR(e->GetVelocity(), 13.0f, 1e-4f);
  EXPECT_NEAR(target->GetX(), 5.0f, 1e-4f);
  e->Update(5.0f);  // the rest (6) at once, plus 2*5
  EXPECT_NEAR(e->GetVelocity(), 29.0f, 1e-4f);
  e->Update(1.0f);
  EXPECT_NEAR(e->GetVelocity(), 31.0f, 1e-4f);
  EXPECT_TRUE(LogRows("Warning").empty());
}

// 10 − 20 would leave −10. The warning text, including its tabs, must match exactly.
TEST_F(PathMoveTest, SlowingBelowZeroWarns) {
  auto* e = Attach(new PathMoveEffector(0, false, false, 0, 10.0f, 0.0f, 0));
  e->SetVelocityBy(-20.0f, 1.0f);
  EXPECT_EQ(LogRows("Warning"),
            std::vector<std::string>{"PathMoveEffector::SetVelocityBy - target velocity will be less than zero "
                                     "\t\t\t\t\tif nothing more will change"});
}

TEST_F(PathMoveTest, TheSmoothedPathRunsFromTheFirstToTheLastPoint) {
  // The arguments are smoothing type 1, not cyclic, no joined ends, resolution 20, velocity 10, no
  // acceleration and degree 3. Building the smoothed path does not move the target.
  auto* e = Attach(new PathMoveEffector(1, false, false, 20, 10.0f, 0.0f, 3));
  e->AddPoint(0, 0);
  e->AddPoint(100, 200);
  e->AddPoint(200, -100);
  e->AddPoint(300, 0);
  e->BuildSmoothPath();
  const auto& s = e->GetSmoothedPoints();
  ASSERT_EQ(s.size(), 20u);
  EXPECT_NEAR(s.front().x, 0.0f, 1e-4f);
  EXPECT_NEAR(s.front().y, 0.0f, 1e-4f);
  EXPECT_FLOAT_EQ(s.back().x, 300.0f);
  EXPECT_FLOAT_EQ(s.back().y, 0.0f);
  EXPECT_FLOAT_EQ(target->GetX(), 0.0f);
  // The curve stays inside the hull of its control points.
  for (const PathPoint3& p : s) {
    EXPECT_GE(p.x, -1e-3f);
    EXPECT_LE(p.x, 300.001f);
  }
  // The curve bends in y, so its length exceeds the 300 units of straight x travel.
  EXPECT_GT(e->GetPathLength(), 300.0f);
}

TEST_F(PathMoveTest, JoinedEndsCloseTheSmoothedPath) {
  // With cyclic and joined ends, the smoothed path starts and ends at (0, 50), the middle of the
  // closing edge from (0, 100) back to (0, 0).
  auto* e = Attach(new PathMoveEffector(1, true, true, 30, 10.0f, 0.0f, 3));
  for (auto p : {std::pair<float, float>{0, 0}, {100, 0}, {100, 100}, {0, 100}}) e->AddPoint(p.first, p.second);
  e->BuildSmoothPath();
  const auto& s = e->GetSmoothedPoints();
  ASSERT_FALSE(s.empty());
  EXPECT_NEAR(s.front().x, 0.0f, 1e-3f);
  EXPECT_NEAR(s.front().y, 50.0f, 1e-3f);
  EXPECT_NEAR(s.back().x, 0.0f, 1e-3f);
  EXPECT_NEAR(s.back().y, 50.0f, 1e-3f);
}

struct DegenerateCase {
  std::string name;
  int smoothType, resolution, degree;
  std::vector<std::pair<float, float>> points;
};

class DegeneratePaths : public PathMoveTest, public ::testing::WithParamInterface<DegenerateCase> {};

TEST_P(DegeneratePaths, AreInertWithAWarning) {
  const DegenerateCase& c = GetParam();
  // The target is placed at (−3, −3) so that any movement shows. Two updates check that the
  // warning is logged once, not once per update.
  auto* e = Attach(new PathMoveEffector(c.smoothType, true, false, c.resolution, 50.0f, 0.0f, c.degree));
  for (auto p : c.points) e->AddPoint(p.first, p.second);
  target->SetXY(-3, -3);
  e->Update(1.0f);
  e->Update(1.0f);
  EXPECT_TRUE(e->IsInert());
  EXPECT_FLOAT_EQ(target->GetX(), -3.0f);
  EXPECT_EQ(LogRows("Warning").size(), 1u) << "one warning, not one a frame";
}

void PrintTo(const DegenerateCase& c, std::ostream* os) { *os << c.name; }

INSTANTIATE_TEST_SUITE_P(
    PathMove, DegeneratePaths,
    ::testing::Values(DegenerateCase{"OnePoint", 0, 0, 0, {{1, 1}}},
                      DegenerateCase{"OneSmoothedPoint", 1, 10, 1, {{1, 1}}},
                      DegenerateCase{"DegreeZero", 1, 10, 0, {{0, 0}, {10, 0}, {20, 0}}},
                      DegenerateCase{"DegreeAboveThePointCount", 1, 10, 4, {{0, 0}, {10, 0}, {20, 0}}},
                      DegenerateCase{"ResolutionOne", 1, 1, 2, {{0, 0}, {10, 0}, {20, 0}}}),
    [](const ::testing::TestParamInfo<DegenerateCase>& info) { return info.param.name; });

// A straight path from (10, 10) to (10, 50) is 40 long. At velocity 20, one second moves the
// target to (10, 30).
TEST_F(PathMoveTest, ReadsItsDescriptionFile) {
  const std::string path = WriteFile("path.xml", R"(<?xml version="1.0"?>
<PathMove PathSmoothType="0" IsCyclic="0" ConcatenateFirstAndLast="0" Resolution="2" Velocity="20"
          Acceleration="0" PolynomialDegree="1">
  <Point x="10" y="10"/>
  <Point x="10" y="50"/>
</PathMove>)");
  auto* e = Attach(new PathMoveEffector(path));
  EXPECT_FLOAT_EQ(e->GetPathLength(), 40.0f);
  e->Update(1.0f);
  EXPECT_FLOAT_EQ(target->GetX(), 10.0f);
  EXPECT_FLOAT_EQ(target->GetY(), 30.0f);
}

TEST_F(PathMoveTest, ADescriptionWithABadResolutionIsInert) {
  const std::string path = WriteFile("bad.xml", R"(<PathMove PathSmoothType="1" Resolution="1" Velocity="20"
      PolynomialDegree="2"><Point x="0" y="0"/><Point x="5" y="5"/></PathMove>)");
  // Resolution 1 with smoothing makes the effector inert with a single warning, just as in the
  // ResolutionOne parameter case.
  auto* e = Attach(new PathMoveEffector(path));
  e->Update(1.0f);
  EXPECT_TRUE(e->IsInert());
  EXPECT_EQ(LogRows("Warning").size(), 1u);
}

}  // namespace
