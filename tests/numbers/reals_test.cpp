// Real-number intrinsics: the fix and the square root with their errors,
// the sign, the functions' pass-through results, and reals on the heap.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstring>
#include <limits>

#include "core/core.h"
#include "runtime.h"

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double qnan = std::numeric_limits<double>::quiet_NaN();

// Each test starts with all trap bits set, so a raised error throws rt::exit_request, and with no
// error recorded. Several tests end with traps switched off, so this must run before every one.
class Reals : public ::testing::Test {
 protected:
  void SetUp() override {
    dseg.traps = -1;
    dseg.errnum = 0;
  }
};

// Compares representations, because == treats -0.0 and 0.0 as equal and finds a NaN unequal even
// to itself.
uint64_t bits(double x) {
  uint64_t b;
  std::memcpy(&b, &x, sizeof b);
  return b;
}

}  // namespace

TEST_F(Reals, FixRoundsToNearestEven) {
  struct Case {
    double x;
    int32_t result;
  };
  // Ties go to the even neighbour, so 2.5 gives 2 but 3.5 gives 4. 0.49999999999999994 catches
  // adding 0.5 and truncating, as that sum rounds to 1.0. -2147483648.5 is a tie that lands on
  // INT32_MIN, still in range.
  const Case cases[] = {
      {2.5, 2},
      {3.5, 4},
      {-2.5, -2},
      {0.49999999999999994, 0},
      {-0.0, 0},
      {1e-300, 0},
      {2147483647.4, INT32_MAX},
      {-2147483648.5, INT32_MIN},
      {-2147483647.7, -2147483648},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(intr50(c.x), c.result) << c.x;
    EXPECT_EQ(dseg.errnum, 0) << c.x;
  }
}

TEST_F(Reals, FixOutOfRangeRaisesError9) {
  struct Case {
    double x;
    int32_t untrapped;
  };
  // The range check applies to the rounded value: 2147483647.5 ties to the even 2147483648, one
  // too many. Untrapped, the result saturates on the side of the sign, and a NaN gives 0.
  const Case cases[] = {
      {2147483647.5, INT32_MAX}, {-2147483649.0, INT32_MIN}, {1e300, INT32_MAX},
      {-inf, INT32_MIN},         {inf, INT32_MAX},           {qnan, 0},
  };
  for (const Case& c : cases) {
    // The previous round left traps off through intr17(0), so they are set again before the
    // throwing call.
    dseg.traps = -1;
    EXPECT_THROW(intr50(c.x), rt::exit_request) << c.x;
    EXPECT_EQ(dseg.errnum, 9);
    intr17(0);
    // Cleared so that the 9 read below can only come from the untrapped call.
    dseg.errnum = 0;
    EXPECT_EQ(intr50(c.x), c.untrapped) << c.x;
    EXPECT_EQ(intr22(), 9) << c.x;
  }
}

TEST_F(Reals, FixClearsFlagsLeftByEarlierWork) {
  // Floating-point exception flags stay raised until cleared, so a conversion that tested them
  // without clearing first would report error 9 for a plain 7.0.
  std::feraiseexcept(FE_OVERFLOW | FE_INVALID | FE_DIVBYZERO | FE_UNDERFLOW);
  EXPECT_EQ(intr50(7.0), 7);
  EXPECT_EQ(dseg.errnum, 0);
}

TEST_F(Reals, SquareRoot) {
  EXPECT_EQ(intr53(2.25), 1.5);
  EXPECT_EQ(bits(intr53(-0.0)), bits(-0.0));
  EXPECT_EQ(intr53(inf), inf);
  EXPECT_EQ(dseg.errnum, 0);
  const double bad[] = {-1.0, -inf, qnan};
  for (double x : bad) {
    dseg.traps = -1;
    EXPECT_THROW(intr53(x), rt::exit_request) << x;
    EXPECT_EQ(dseg.errnum, 10);
    intr17(0);
    EXPECT_TRUE(std::isnan(intr53(x))) << x;
    EXPECT_EQ(intr22(), 10);
  }
}

TEST_F(Reals, AbsoluteValueClearsOnlyTheSignBit) {
  EXPECT_EQ(bits(intr51(-0.0)), bits(0.0));
  EXPECT_EQ(intr51(-3.5), 3.5);
  EXPECT_EQ(intr51(-inf), inf);
  const double negative_nan = -std::numeric_limits<double>::quiet_NaN();
  // The expected pattern is the NaN's own with bit 63 cleared, so its payload must survive.
  EXPECT_EQ(bits(intr51(negative_nan)), bits(negative_nan) & ~(uint64_t{1} << 63));
}

TEST_F(Reals, FunctionsPassTheLibraryResultThrough) {
  struct Case {
    const char* what;
    double result, expected;
  };
  const Case cases[] = {
      {"log 0", intr54(0.0), -inf},
      {"exp 1", intr55(1.0), std::exp(1.0)},
      {"exp 1000", intr55(1000.0), inf},
      {"sin pi/2", intr56(M_PI / 2), 1.0},
      {"atan2 1 0", intr57(1.0, 0.0), 1.5707963267948966},
      {"atan2 0 0", intr57(0.0, 0.0), 0.0},
      {"atan2 0 -1", intr57(0.0, -1.0), M_PI},
      {"fmod -7 3", intr58(-7.0, 3.0), -1.0},
      {"log10 1000", intr59(1000.0), 3.0},
      {"cos 0", intr60(0.0), 1.0},
      {"tan 0.5", intr61(0.5), std::tan(0.5)},
      {"asin 1", intr62(1.0), M_PI / 2},
      {"acos -1", intr63(-1.0), M_PI},
      {"floor -2.5", intr64(-2.5), -3.0},
      {"ceil -2.5", intr65(-2.5), -2.0},
      {"pow 2 10", intr66(2.0, 10.0), 1024.0},
      {"integer", intr49(INT32_MIN), -2147483648.0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.result, c.expected) << c.what;
  // NaN results stay out of the table, since EXPECT_EQ fails on them even when they are right.
  EXPECT_TRUE(std::isnan(intr54(-1.0)));
  EXPECT_TRUE(std::isnan(intr62(2.0)));
  EXPECT_TRUE(std::isnan(intr58(1.0, 0.0)));
  EXPECT_EQ(dseg.errnum, 0);
}

TEST_F(Reals, ReservedRealsComeFromTheFrameHeap) {
  rt::heap_reset();
  uint8_t* top = heapptr;
  const rt_realref r = intr46(3);
  EXPECT_EQ(reinterpret_cast<uint8_t*>(r.block), top);
  EXPECT_EQ(r.tag, 0x3FF00000);
  EXPECT_EQ(heapptr, top + 24);
  // A count of 0 returns the current top, 3 x 8 = 24 bytes up, and moves nothing.
  EXPECT_EQ(intr46(0).block, r.block + 3);
  EXPECT_EQ(heapptr, top + 24);
}

TEST_F(Reals, ReservingToTheLimitRaisesError2) {
  rt::heap_reset();
  // Room for two reals, yet only one fits: the second would end exactly at heaphi, and a block
  // must end below it.
  heapptr = dseg.heaphi - 16;
  EXPECT_EQ(intr46(1).block, reinterpret_cast<double*>(dseg.heaphi - 16));
  EXPECT_THROW(intr46(1), rt::exit_request);
  EXPECT_EQ(dseg.errnum, 2);
  intr17(0);
  heapptr = dseg.heaphi - 8;
  const rt_realref r = intr46(2);  // untrapped: no block, nothing reserved
  EXPECT_EQ(r.block, nullptr);
  EXPECT_EQ(r.tag, 0x3FF00000);
  EXPECT_EQ(heapptr, dseg.heaphi - 8);
  EXPECT_EQ(intr22(), 2);
  rt::heap_reset();
}

TEST_F(Reals, CountsWhoseSizeLeavesTheHeapRaiseError2) {
  // 8 x n computed in 32 bits would wrap to -8, 0 and 2 GiB (below heaplo).
  intr17(0);
  // The last count needs 64 MiB, which does not wrap, so it must be refused for its size alone; -1
  // would otherwise move heapptr down.
  for (const int32_t n : {0x7FFFFFFF, 0x20000000, 0x10000000, -1, 8 * 1024 * 1024}) {
    SCOPED_TRACE(n);
    rt::heap_reset();
    uint8_t* top = heapptr;
    EXPECT_EQ(intr46(n).block, nullptr);
    EXPECT_EQ(intr22(), 2);
    EXPECT_EQ(heapptr, top);
  }
  rt::heap_reset();
}
