// Memory blocks from the platform's allocator: contents across resizes and
// out-of-memory with the trap on and off.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "core/core.h"
#include "runtime.h"

// The sanitizer's allocator must fail like the platform's, not abort.
#ifdef __SANITIZE_ADDRESS__
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }
#endif

namespace {

class Memory : public testing::Test {
 protected:
  void SetUp() override { dseg.errnum = 0; }
  void TearDown() override { intr17(0); }
};

void fill(void* block, int count) {
  auto* b = static_cast<uint8_t*>(block);
  for (int i = 0; i < count; ++i) b[i] = static_cast<uint8_t>(i * 7 + 1);
}

bool filled(const void* block, int count) {
  const auto* b = static_cast<const uint8_t*>(block);
  for (int i = 0; i < count; ++i)
    if (b[i] != static_cast<uint8_t>(i * 7 + 1)) return false;
  return true;
}

// Sizes no allocator can give: half the address space or more.
constexpr int32_t impossible[] = {-1, INT32_MIN};

}  // namespace

TEST_F(Memory, ResizingKeepsTheContentsUpToTheSmallerSize) {
  void* block = intr73(100);
  ASSERT_NE(block, nullptr);
  fill(block, 100);
  block = intr102(block, 1 << 20);  // large enough to move
  ASSERT_NE(block, nullptr);
  EXPECT_TRUE(filled(block, 100));
  block = intr102(block, 10);
  ASSERT_NE(block, nullptr);
  EXPECT_TRUE(filled(block, 10));
  intr74(block);
  EXPECT_EQ(dseg.errnum, 0);
}

TEST_F(Memory, ZeroSizesStillGiveABlockToRelease) {
  void* empty = intr73(0);
  EXPECT_NE(empty, nullptr);
  intr74(empty);
  void* block = intr73(64);
  fill(block, 64);
  void* shrunk = intr102(block, 0);
  EXPECT_NE(shrunk, nullptr);
  EXPECT_EQ(dseg.errnum, 0);
  intr74(shrunk);  // the sanitizer build sees a double free or a leak here
  intr74(nullptr);
}

TEST_F(Memory, AllocationFailureRaisesOutOfMemory) {
  for (int32_t size : impossible) {
    SCOPED_TRACE(size);
    intr17(-1);
    dseg.errnum = 0;
    EXPECT_THROW(intr73(size), rt::exit_request);
    EXPECT_EQ(dseg.errnum, 2);
    intr17(0);
    dseg.errnum = 0;
    EXPECT_EQ(intr73(size), nullptr);
    EXPECT_EQ(dseg.errnum, 2);
  }
}

TEST_F(Memory, FailedResizeKeepsTheOldBlock) {
  void* block = intr73(256);
  fill(block, 256);
  for (int32_t size : impossible) {
    SCOPED_TRACE(size);
    intr17(-1);
    dseg.errnum = 0;
    EXPECT_THROW(intr102(block, size), rt::exit_request);
    EXPECT_EQ(dseg.errnum, 2);
    intr17(0);
    dseg.errnum = 0;
    EXPECT_EQ(intr102(block, size), block);
    EXPECT_EQ(dseg.errnum, 2);
    EXPECT_TRUE(filled(block, 256));
  }
  intr74(block);
}
