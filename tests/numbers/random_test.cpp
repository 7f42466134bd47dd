// The generator against its published sequence and against the standard
// library's engine with the same multiplier.
#include <gtest/gtest.h>

#include <random>

#include "numbers/numbers.h"
#include "platform/clock.h"
#include "runtime.h"

namespace {

// A clock stopped at a chosen microsecond count.
uint32_t stopped_at = 0;
rt::time_of_day stopped_clock() {
  return {static_cast<int64_t>(stopped_at / 1000000u), static_cast<int32_t>(stopped_at % 1000000u)};
}

class Random : public ::testing::Test {
 protected:
  void SetUp() override { previous_ = rt::set_time_of_day_source(stopped_clock); }
  void TearDown() override { rt::set_time_of_day_source(previous_); }

 private:
  rt::time_of_day_source previous_ = nullptr;
};

}  // namespace

TEST_F(Random, ResetGivesTheFixedSequence) {
  dseg.seed = 12345;
  EXPECT_EQ(intr1(0), 0);
  EXPECT_EQ(dseg.seed, 33049);
  const int32_t seeds[] = {1595308279, 509837836, 219586936, 1849189711, 2078752126};
  for (int32_t s : seeds) {
    EXPECT_EQ(intr1(1), 0);  // always 0, but the generator moves on
    EXPECT_EQ(dseg.seed, s);
  }
  intr1(0);
  const int32_t values[] = {79, 36, 36, 11, 26, 24, 96, 54, 23, 35};
  for (int32_t v : values) {
    EXPECT_EQ(intr1(100), v);
    EXPECT_EQ(intr2(), v) << "the last division leaves the result in remain";
  }
}

TEST_F(Random, OneStepIsTheMinimalStandardEngine) {
  std::mt19937 gen(7);
  std::uniform_int_distribution<int32_t> seeds(1, 2147483646);
  std::uniform_int_distribution<int32_t> ranges(1, INT32_MAX);
  for (int i = 0; i < 100000; ++i) {
    const int32_t seed = seeds(gen);
    const int32_t n = i % 2 ? ranges(gen) : (i % 1000) + 1;
    std::minstd_rand reference(static_cast<uint32_t>(seed));
    const int32_t expected_seed = static_cast<int32_t>(reference());
    intr79(seed);
    ASSERT_EQ(intr1(n), expected_seed % n) << "seed " << seed << ", n " << n;
    ASSERT_EQ(dseg.seed, expected_seed) << "seed " << seed;
  }
}

TEST_F(Random, SeedsOutsideTheCycle) {
  struct Case {
    int32_t seed, next;
  };
  const Case cases[] = {
      {0, 0},            // a fixed point: every result is 0 from here on
      {2147483647, 0},   // the modulus itself falls into it
      {-1, 2147435376},  // a negative step is corrected by adding the modulus
  };
  for (const Case& c : cases) {
    dseg.seed = c.seed;
    EXPECT_EQ(intr1(1000), c.next % 1000) << c.seed;
    EXPECT_EQ(dseg.seed, c.next) << c.seed;
  }
}

TEST_F(Random, SettingTheSeed) {
  const int32_t cases[][2] = {{0, 0x40000000}, {-1, -1}, {5, 5}, {INT32_MIN, INT32_MIN}};
  for (const auto& c : cases) {
    EXPECT_EQ(intr79(c[0]), c[1]);
    EXPECT_EQ(dseg.seed, c[1]);
  }
}

TEST_F(Random, ClockSeeds) {
  struct Case {
    uint32_t clock;
    int32_t seed;
  };
  const Case cases[] = {
      {0, 4}, {4, 4}, {0xFFFFFFFFu, 0x7FFFFFFF}, {0x80000000u, 4}, {1714745109u, 1714745109},
  };
  for (const Case& c : cases) {
    stopped_at = c.clock;
    EXPECT_EQ(rt::ranint(), c.seed) << c.clock;
    EXPECT_EQ(dseg.seed, c.seed);
  }
}

TEST_F(Random, NegativeRangeReseedsFromTheClockFirst) {
  stopped_at = 1234567890u;
  std::minstd_rand reference(1234567894u);  // the clock with bit 2 set
  const int32_t expected = static_cast<int32_t>(reference());
  dseg.seed = 99;
  EXPECT_EQ(intr1(-100), expected % 100);
  EXPECT_EQ(dseg.seed, expected);
  // The magnitude of -2^31 is 2^31, above every seed: the seed itself comes back.
  dseg.seed = 99;
  EXPECT_EQ(intr1(INT32_MIN), expected);
  EXPECT_EQ(intr2(), expected);
}
