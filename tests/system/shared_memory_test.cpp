// Shared blocks within one process: size checks and the failure message.
#include <gtest/gtest.h>

#include <cstdint>

#include "runtime.h"

TEST(SharedMemory, ImpossibleSizesPrintTheMessageAndGiveZero) {
  for (int32_t size : {0, -1}) {  // -1: 4 GiB - 1 on the target
    SCOPED_TRACE(size);
    testing::internal::CaptureStdout();
    void* block = intr107(size);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Failed to mmap shared memory.");
    EXPECT_EQ(block, nullptr);
  }
}

TEST(SharedMemory, NewBlockIsZeroFilledAndWritable) {
  testing::internal::CaptureStdout();
  auto* block = static_cast<uint8_t*>(intr107(10000));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  ASSERT_NE(block, nullptr);
  for (int i = 0; i < 10000; ++i) ASSERT_EQ(block[i], 0) << i;
  block[9999] = 0xA5;
  EXPECT_EQ(block[9999], 0xA5);
}
