// The engine's random generator: a linear congruential generator with one
// process-wide seed.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

#include "engine/kes.h"
#include "support/HeadlessEngine.h"

namespace {

// After this seed the next step is 0xFFFF1234.
constexpr uint32_t kTopSeed = 0xC1F9F585u;

using RandomTest = HeadlessEngineTest;

// Values worked out separately from seed := seed * 214013 + 2531011 and
// min + (seed ^ (seed >> 15)) mod (max - min + 1).
TEST_F(RandomTest, IntegerSequenceFromSeedOne) {
  kes->Random_Seed(1);
  EXPECT_EQ(kes->Random_Int(0, 9), 9);
  const int expected[] = {7732, 1, -47, 61};
  EXPECT_EQ(kes->Random_Int(0, 9999), expected[0]);
  EXPECT_EQ(kes->Random_Int(1, 1), expected[1]);
  EXPECT_EQ(kes->Random_Int(-50, -1), expected[2]);
  EXPECT_EQ(kes->Random_Int(10, 100), expected[3]);
}

TEST_F(RandomTest, SameSeedSameSequence) {
  kes->Random_Seed(12345);
  int first[8];
  for (int& v : first) v = kes->Random_Int(0, 1000);
  kes->Random_Seed(12345);
  for (int v : first) EXPECT_EQ(kes->Random_Int(0, 1000), v);
}

TEST_F(RandomTest, FullIntegerRangeDoesNotDivideByZero) {
  kes->Random_Seed(1);
  // The step gives 2745024; the mixed value is 2745024 ^ 83.
  EXPECT_EQ(kes->Random_Int(INT_MIN, INT_MAX), -2144738669);
}

TEST_F(RandomTest, FloatsStayInRangeAndReachTheTop) {
  const int seeds[] = {1, 2, 77, -5, 123456789};
  for (int seed : seeds) {
    kes->Random_Seed(seed);
    EXPECT_EQ(kes->Random_Float(3.25f, 3.25f), 3.25f) << seed;
    for (int i = 0; i < 100; ++i) {
      float f = kes->Random_Float(-2.0f, 2.0f);
      EXPECT_GE(f, -2.0f);
      EXPECT_LE(f, 2.0f);
    }
  }
  // A seed whose next step has 65535 in its high half gives the maximum.
  kes->Random_Seed(int(kTopSeed));
  EXPECT_EQ(kes->Random_Float(2.0f, 5.0f), 5.0f);
  kes->Random_Seed(1);  // next step 2745024: high half 41
  EXPECT_FLOAT_EQ(kes->Random_Float(0.0f, 65535.0f), 41.0f);
}

}  // namespace
