// The game panel's fill rules and the arithmetic of a cube drop, on plain
// values.
#include <gtest/gtest.h>

#include "game/level/CubeRules.h"

namespace {

using cuberules::Candidates;
using cuberules::Key;
using Placements = std::vector<std::pair<int, std::string>>;

// Builds a mask of six cubes in which only the listed indices are free; Free({}) leaves every cube
// taken.
std::vector<bool> Free(std::initializer_list<int> freeCubes) {
  std::vector<bool> cubes(6, false);
  for (int i : freeCubes) cubes[size_t(i)] = true;
  return cubes;
}

// One fill case: the free mask, the candidates (priority entries as cube and names, then plain
// objects, then tools) and the expected pairs of cube and name, in order.
struct FillCase {
  const char* what;
  std::vector<bool> free;
  Candidates candidates;
  Placements expected;
};

// In the priority cases, cube -1 means any cube, and only the first name of that list is placed;
// "other" never appears. A priority object for cube 0 also uses up the any-cube slot, so "any" is
// skipped and "a" goes to cube 1.
TEST(CubeRulesTest, FillRules) {
  const std::vector<bool> all = Free({0, 1, 2, 3, 4, 5});
  const FillCase cases[] = {
      {"plain objects fill from the top in task order", all, Candidates{{}, {"a", "b", "c"}, {}},
       {{0, "a"}, {1, "b"}, {2, "c"}}},
      {"more plain objects than cubes: the first six", all,
       Candidates{{}, {"a", "b", "c", "d", "e", "f", "g"}, {}},
       {{0, "a"}, {1, "b"}, {2, "c"}, {3, "d"}, {4, "e"}, {5, "f"}}},
      {"a tool only once the plain objects are used up", all, Candidates{{}, {"a"}, {"key", "matches"}},
       {{0, "a"}, {1, "key"}, {2, "matches"}}},
      {"a priority object takes the cube it asks for", all,
       Candidates{{{2, {"gem"}}}, {"a", "b", "c"}, {}},
       {{0, "a"}, {1, "b"}, {2, "gem"}, {3, "c"}}},
      {"two priority objects for one cube: the first listed, every time it is free", Free({3}),
       Candidates{{{3, {"first", "second"}}}, {"a"}, {}}, {{3, "first"}}},
      {"a priority object beyond the free cubes stays hidden", Free({0, 1}),
       Candidates{{{4, {"late"}}}, {"a", "b"}, {}}, {{0, "a"}, {1, "b"}}},
      {"a priority object for any cube goes first, once per refresh", all,
       Candidates{{{-1, {"any", "other"}}}, {"a"}, {}}, {{0, "any"}, {1, "a"}}},
      {"a priority object for its cube counts as the one placed", all,
       Candidates{{{0, {"mine"}}, {-1, {"any"}}}, {"a"}, {}}, {{0, "mine"}, {1, "a"}}},
      {"restore and refresh use the first free cube", Free({2, 4}), Candidates{{}, {"a", "b", "c"}, {}},
       {{2, "a"}, {4, "b"}}},
      {"no free cube: nothing", Free({}), Candidates{{}, {"a"}, {"t"}}, {}},
      {"no candidates: the cubes stay free", all, Candidates{}, {}},
  };
  // Each case is checked on its own, and a failure names it by its description.
  for (const FillCase& c : cases) {
    EXPECT_EQ(cuberules::PlanFill(c.free, c.candidates), c.expected) << c.what;
  }
}

// Strips each key down to its time and y so it can be compared as a plain pair.
std::vector<std::pair<float, float>> Pairs(const std::vector<Key>& keys) {
  std::vector<std::pair<float, float>> out;
  for (const Key& k : keys) out.emplace_back(k.time, k.y);
  return out;
}

// The size is asserted first, so the loop never indexes past either vector. Times are compared to
// within 1e-5 and heights to within 1e-4.
void ExpectKeys(const std::vector<Key>& keys, const std::vector<std::pair<float, float>>& expected,
                const char* what) {
  const auto got = Pairs(keys);
  ASSERT_EQ(got.size(), expected.size()) << what;
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(got[i].first, expected[i].first, 1e-5f) << what << " key " << i;
    EXPECT_NEAR(got[i].second, expected[i].second, 1e-4f) << what << " key " << i;
  }
}

// From 150, a fall of 100 gives 250. The cube holds until 0.1, then lands at 0.1 + 0.25 = 0.35. It
// bounces up 10 (a tenth of 100) and back within 0.1. The second bounce is 0.2 of the first, which
// is 2 px.
TEST(CubeRulesTest, ADropWithDelayHoldsThenFallsAndBouncesTwice) {
  float target = 0.0f;
  const auto keys = cuberules::SlideKeys(150.0f, false, 0.0f, 0.1f, 100.0f, 0.25f, 0.2f, &target);
  EXPECT_FLOAT_EQ(target, 250.0f);
  ExpectKeys(keys,
             {{0.0f, 150.0f}, {0.1f, 150.0f}, {0.35f, 250.0f}, {0.4f, 240.0f}, {0.45f, 250.0f}, {0.5f, 248.0f},
              {0.55f, 250.0f}},
             "delayed drop");
}

// With no delay there is no hold key, so only six keys are produced, and the fall ends at 0.25.
TEST(CubeRulesTest, ADropWithoutDelayHasNoHoldingKey) {
  float target = 0.0f;
  const auto keys = cuberules::SlideKeys(50.0f, false, 0.0f, 0.0f, 100.0f, 0.25f, 0.2f, &target);
  ExpectKeys(keys, {{0.0f, 50.0f}, {0.25f, 150.0f}, {0.3f, 140.0f}, {0.35f, 150.0f}, {0.4f, 148.0f}, {0.45f, 150.0f}},
             "immediate drop");
}

// While a drop runs, the new end is the running target plus 100. The time scales with the distance
// still left, 0.25 s per 100 px: from 100, 150 px takes 0.375 s.
TEST(CubeRulesTest, ASecondDropWhileTheFirstRunsAddsUpAndLastsProportionallyLonger) {
  struct Case {
    const char* what;
    float y0;  // where the cube is when the second drop starts
    float expectedEnd, expectedDuration;
  };
  // The first drop runs from 50 towards 150.
  const Case cases[] = {
      {"at once: twice the distance, twice the time", 50.0f, 250.0f, 0.5f},
      {"half way: 150 px left in 0.375 s", 100.0f, 250.0f, 0.375f},
      {"in a bounce above the end: just over 100 px", 140.0f, 250.0f, 0.275f},
  };
  for (const Case& c : cases) {
    float target = 0.0f;
    const auto keys = cuberules::SlideKeys(c.y0, true, 150.0f, 0.0f, 100.0f, 0.25f, 0.2f, &target);
    EXPECT_FLOAT_EQ(target, c.expectedEnd) << c.what;
    ASSERT_GE(keys.size(), 3u) << c.what;
    EXPECT_NEAR(keys[1].time, c.expectedDuration, 1e-5f) << c.what;
    EXPECT_FLOAT_EQ(keys[1].y, c.expectedEnd) << c.what;
    // The bounces scale with the whole remaining distance.
    const float b = c.expectedEnd - c.y0;
    // The first bounce rises a tenth of the whole remaining distance; from 100 that is 100 + 0.9 ×
    // 150 = 235.
    EXPECT_NEAR(keys[2].y, c.y0 + 0.9f * b, 1e-3f) << c.what;
  }

  // Chained: a third drop during the second ends 300 px below the start.
  float first = 0.0f, second = 0.0f, third = 0.0f;
  // This first drop goes from 50 to 150.
  cuberules::SlideKeys(50.0f, false, 0.0f, 0.0f, 100.0f, 0.25f, 0.2f, &first);
  // Running on top of 150, the second drop ends at 250.
  cuberules::SlideKeys(60.0f, true, first, 0.0f, 100.0f, 0.25f, 0.2f, &second);
  // Running on top of 250, the third drop ends at 350; its 0.05 delay leaves the end unchanged.
  cuberules::SlideKeys(80.0f, true, second, 0.05f, 100.0f, 0.25f, 0.2f, &third);
  EXPECT_FLOAT_EQ(third, 350.0f);
}

}  // namespace
