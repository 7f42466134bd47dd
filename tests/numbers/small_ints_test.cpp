// Absolute value, byte swap within halves and byte sign extension.
#include <gtest/gtest.h>

#include "runtime.h"

// INT32_MIN has no positive counterpart in 32 bits, so negating it wraps back to INT32_MIN instead
// of raising an error.
TEST(SmallIntegers, AbsoluteValueWraps) {
  const int32_t cases[][2] = {{0, 0},
                              {5, 5},
                              {-5, 5},
                              {INT32_MAX, INT32_MAX},
                              {-INT32_MAX, INT32_MAX},
                              {INT32_MIN, INT32_MIN}};
  for (const auto& c : cases) EXPECT_EQ(intr0(c[0]), c[1]) << c[0];
}

TEST(SmallIntegers, ByteSwapWithinHalves) {
  // Bytes change places only inside their own 16-bit half: 0x1122 becomes 0x2211 and 0x3344
  // becomes 0x4433, with the halves staying in order.
  const uint32_t cases[][2] = {{0x11223344u, 0x22114433u},
                               {0xFF000000u, 0x00FF0000u},
                               {0x000000FFu, 0x0000FF00u},
                               {0x80000001u, 0x00800100u},
                               {0xFFFFFFFFu, 0xFFFFFFFFu}};
  for (const auto& c : cases) {
    EXPECT_EQ(static_cast<uint32_t>(intr4(static_cast<int32_t>(c[0]))), c[1]) << std::hex << c[0];
  }
}

TEST(SmallIntegers, LowByteSignExtended) {
  // Bit 7 alone decides the sign: 0x80 gives 128 - 256 = -128, while 0x7F stays 127. The upper 24
  // bits are ignored, so 0x12345600 gives 0.
  const int32_t cases[][2] = {{0xFF, -1},        {0x80, -128},
                              {0x7F, 127},       {0x12345600, 0},
                              {-1, -1},          {static_cast<int32_t>(0xABCDEF7Fu), 127},
                              {0x7FFFFF80, -128}};
  for (const auto& c : cases) EXPECT_EQ(intr5(c[0]), c[1]) << std::hex << c[0];
}
