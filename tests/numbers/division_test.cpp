// The run-time's division against the compiler's, the fast paths, and the
// division-by-zero error trapped and untrapped. The tests run on the path
// that start-up chose; runs that set RT_EXPECT_DIVISION (hardware or
// software) fail when it is the other one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "core/core.h"
#include "numbers/division_path.h"
#include "numbers/numbers.h"
#include "runtime.h"

namespace {

#if defined(__arm__)
constexpr int random_pairs = 200000;  // runs under an emulator
#else
constexpr int random_pairs = 3000000;
#endif

class Division : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* expected = std::getenv("RT_EXPECT_DIVISION")) {
      ASSERT_EQ(rt::division_in_hardware() ? "hardware" : "software", std::string(expected));
    }
    dseg.traps = -1;
    dseg.errnum = 0;
    dseg.remain = 0;
  }
};

// Operands where the fast paths and the unrolled steps meet.
std::vector<uint32_t> boundary_values() {
  std::vector<uint32_t> v = {0, 1, 2, 3, 5, 7, 9, 10, 11, 100, 1000, 65535, 65536, 65537};
  for (int k = 0; k < 32; ++k) {
    const uint32_t p = 1u << k;
    v.insert(v.end(), {p - 1, p, p + 1});
  }
  v.insert(v.end(), {0x7FFFFFFEu, 0x7FFFFFFFu, 0x80000000u, 0x80000001u, 0xFFFFFFFEu, 0xFFFFFFFFu,
                     0x55555555u, 0xAAAAAAAAu});
  return v;
}

void expect_unsigned(uint32_t a, uint32_t b) {
  const rt::udiv_result r = rt::udiv(a, b);
  ASSERT_EQ(r.quot, a / b) << a << " / " << b;
  ASSERT_EQ(r.rem, a % b) << a << " % " << b;
}

void expect_signed(int32_t a, int32_t b) {
  // The processor traps on -2^31 / -1; the run-time wraps to -2^31, rest 0.
  const int32_t q = (a == INT32_MIN && b == -1) ? INT32_MIN : a / b;
  const int32_t r = (a == INT32_MIN && b == -1) ? 0 : a % b;
  const rt::sdiv_result s = rt::sdiv(a, b);
  ASSERT_EQ(s.quot, q) << a << " / " << b;
  ASSERT_EQ(s.rem, r) << a << " % " << b;
  ASSERT_EQ(dseg.remain, r);
  ASSERT_EQ(sdivx(a, b), q);
  ASSERT_EQ(intr2(), r);
}

}  // namespace

TEST_F(Division, BoundaryPairsMatchTheHardware) {
  const std::vector<uint32_t> v = boundary_values();
  for (uint32_t a : v) {
    for (uint32_t b : v) {
      if (b == 0) continue;
      expect_unsigned(a, b);
      // Every sign of dividend and divisor, so that each case of the signed
      // division gives back both signs.
      for (uint32_t dividend : {a, 0u - a}) {
        for (uint32_t divisor : {b, 0u - b}) {
          expect_signed(static_cast<int32_t>(dividend), static_cast<int32_t>(divisor));
        }
      }
    }
  }
}

TEST_F(Division, RandomPairsMatchTheHardware) {
  std::mt19937 gen(20240503);
  std::uniform_int_distribution<uint32_t> any;
  std::uniform_int_distribution<int> bits(1, 32);
  for (int i = 0; i < random_pairs; ++i) {
    // Operands of random bit lengths, so every entry step is taken.
    const uint32_t a = any(gen) >> (32 - bits(gen));
    const uint32_t b = any(gen) >> (32 - bits(gen));
    if (b == 0) continue;
    expect_unsigned(a, b);
    expect_signed(static_cast<int32_t>(a), static_cast<int32_t>(b));
    expect_signed(static_cast<int32_t>(any(gen)), static_cast<int32_t>(b | 1u) * -1);
  }
}

TEST_F(Division, WorkedExamples) {
  struct Case {
    int32_t a, b, quot, rem;
  };
  const Case cases[] = {
      {600, 4, 150, 0},
      {118, 2, 59, 0},
      {7, 2, 3, 1},
      {-7, 2, -3, -1},
      {7, -2, -3, 1},
      {-7, -2, 3, -1},
      {5, 5, 1, 0},
      {4, 5, 0, 4},
      {INT32_MIN, -1, INT32_MIN, 0},
      {INT32_MIN, 1, INT32_MIN, 0},
      {INT32_MIN, INT32_MIN, 1, 0},
      {INT32_MAX, INT32_MIN, 0, INT32_MAX},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sdivx(c.a, c.b), c.quot) << c.a << " / " << c.b;
    EXPECT_EQ(intr2(), c.rem) << c.a << " / " << c.b;
    EXPECT_EQ(intr2(), c.rem) << "intr2 does not clear remain";
  }
  const rt::udiv_result all = rt::udiv(0xFFFFFFFFu, 1);
  EXPECT_EQ(all.quot, 0xFFFFFFFFu);
  EXPECT_EQ(all.rem, 0u);
  const rt::udiv_result top = rt::udiv(0xFFFFFFFFu, 0x80000000u);
  EXPECT_EQ(top.quot, 1u);
  EXPECT_EQ(top.rem, 0x7FFFFFFFu);
}

TEST_F(Division, UnsignedDivisionLeavesRemainAlone) {
  dseg.remain = 1234;
  rt::udiv(17, 5);
  EXPECT_EQ(dseg.remain, 1234);
}

TEST_F(Division, ZeroDivisorTrappedEndsTheProgram) {
  dseg.remain = 99;
  EXPECT_THROW(sdivx(17, 0), rt::exit_request);
  EXPECT_EQ(dseg.errnum, 1);
  EXPECT_THROW(rt::udiv(17, 0), rt::exit_request);
  EXPECT_THROW(rt::sdiv(-17, 0), rt::exit_request);
}

TEST_F(Division, ZeroDivisorUntrappedGivesZeroAndKeepsTheDividend) {
  intr17(0);
  const int32_t dividends[] = {17, -17, 0, INT32_MIN, INT32_MAX};
  for (int32_t a : dividends) {
    dseg.errnum = 0;
    EXPECT_EQ(sdivx(a, 0), 0);
    EXPECT_EQ(intr2(), a);
    EXPECT_EQ(intr22(), 1);
    const rt::sdiv_result s = rt::sdiv(a, 0);
    EXPECT_EQ(s.quot, 0);
    EXPECT_EQ(s.rem, a);
    const rt::udiv_result u = rt::udiv(static_cast<uint32_t>(a), 0);
    EXPECT_EQ(u.quot, 0u);
    EXPECT_EQ(u.rem, static_cast<uint32_t>(a));
  }
}
