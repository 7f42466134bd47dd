// Run-time errors in-process: traps decide between the exit point and a
// return to the raising operation.
#include <gtest/gtest.h>

#include "core/core.h"
#include "runtime.h"

namespace {

class Errors : public ::testing::Test {
 protected:
  void SetUp() override {
    dseg.traps = -1;
    dseg.errnum = 0;
  }
};

}  // namespace

TEST_F(Errors, TrappedErrorReturnsToTheExitPointWithItsNumber) {
  for (int n = 1; n <= 15; ++n) {
    try {
      rt::error(n);
      FAIL() << "error " << n << " returned";
    } catch (const rt::exit_request& r) {
      EXPECT_EQ(r.status, n);
      EXPECT_FALSE(r.restart);
    }
    EXPECT_EQ(dseg.errnum, n);
  }
}

TEST_F(Errors, UntrappedErrorsReturnAndTheLastOneWaits) {
  intr17(0);
  rt::error(1);
  rt::error(9);
  EXPECT_EQ(intr22(), 9);
  EXPECT_EQ(intr22(), 0);
}

TEST_F(Errors, MaskSelectsWhichErrorsAreFatal) {
  intr17(-3);  // every bit except bit 1
  EXPECT_NO_THROW(rt::error(2));
  EXPECT_EQ(dseg.errnum, 2);
  EXPECT_THROW(rt::error(1), rt::exit_request);
  EXPECT_THROW(rt::error(3), rt::exit_request);
}

TEST_F(Errors, ExitAndRestartRequests) {
  try {
    intr16(300);
  } catch (const rt::exit_request& r) {
    EXPECT_EQ(r.status, 300);  // the operating system keeps the low 8 bits
  }
  dseg.rerunf = 0;
  try {
    intr6();
  } catch (const rt::exit_request& r) {
    EXPECT_TRUE(r.restart);
  }
  EXPECT_EQ(intr19(), -1);
  intr25(0);
  EXPECT_EQ(intr19(), 0);
}
