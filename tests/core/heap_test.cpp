// The frame heap, reservations, marks, arrays and the activation protocol.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/core.h"
#include "runtime.h"

namespace {

// Each test starts on an empty heap with every error trapped, so a failing reservation throws
// rt::exit_request. A test that wants the nullptr return instead calls intr17(0) first.
class Heap : public ::testing::Test {
 protected:
  void SetUp() override {
    rt::heap_reset();
    dseg.traps = -1;
    dseg.errnum = 0;
  }
  static uint8_t* top() { return heapptr; }
  // Copies the address out bytewise: blocks are rounded only to 4 bytes, so an 8-byte pointer
  // entry need not be aligned for a direct read.
  static void* slot_address(const void* slot) {
    void* p;
    std::memcpy(&p, slot, sizeof p);
    return p;
  }
};

constexpr int32_t heap_bytes = 64 * 1024 * 1024;

}  // namespace

// intr3 returns the old top and then moves it: 0 bytes move nothing, 1 takes 4, 8 takes 8, which
// makes 12 in all.
TEST_F(Heap, ReservationsRoundUpToWords) {
  EXPECT_EQ(intr18(), heap_bytes);
  uint8_t* p = top();
  EXPECT_EQ(intr3(0), p);
  EXPECT_EQ(top(), p);
  EXPECT_EQ(intr3(1), p);
  EXPECT_EQ(top(), p + 4);
  EXPECT_EQ(intr3(8), p + 4);
  EXPECT_EQ(top(), p + 12);
  EXPECT_EQ(intr18(), heap_bytes - 12);
}

TEST_F(Heap, MarksGiveBackEverythingReservedSince) {
  intr3(40);
  int32_t before = intr18();
  // The mark is taken after the first 40 bytes, so giving it back frees 1000 + 4 bytes and leaves
  // those 40 reserved.
  void* mark = intr20();
  intr3(1000);
  intr3(3);
  intr21(mark);
  EXPECT_EQ(intr18(), before);
}

TEST_F(Heap, ReservationReachingTheLimitIsOutOfMemory) {
  intr3(heap_bytes - 8);
  EXPECT_THROW(intr3(8), rt::exit_request);  // would end exactly on heaphi
  EXPECT_EQ(dseg.errnum, 2);
  intr17(0);
  uint8_t* before = top();
  EXPECT_EQ(intr3(8), nullptr);   // untrapped: nothing reserved
  // As unsigned, -1 is 4294967295. Rounded up to a word in 32 bits it would wrap to 0 and pass for
  // an empty request.
  EXPECT_EQ(intr3(-1), nullptr);  // a count is unsigned: never moves down
  EXPECT_EQ(top(), before);
  EXPECT_NE(intr3(4), nullptr);  // the last word below heaphi is still free
  EXPECT_EQ(intr18(), 4);
}

TEST_F(Heap, OneDimensionalArray) {
  void* slot = nullptr;
  uint8_t* start = top();
  // The arguments are the lengths, the number of dimensions, the element size and the slot that
  // receives the address: 100 * 4 = 400 bytes.
  void* first = rt::mkarray(100, 1, 4, &slot);
  EXPECT_EQ(first, start);
  EXPECT_EQ(slot, start);
  EXPECT_EQ(top(), start + 400);
}

TEST_F(Heap, TwoDimensionsOfWordsAreAPointerVectorThenRows) {
  void* slot = nullptr;
  uint8_t* start = top();
  rt::mkarray(3, 5, 2, 4, &slot);
  const size_t vector = 3 * sizeof(void*);
  EXPECT_EQ(slot, start);
  for (int r = 0; r < 3; ++r)
    EXPECT_EQ(slot_address(start + r * sizeof(void*)), start + vector + 20 * r) << r;
  EXPECT_EQ(top(), start + vector + 60);
}

TEST_F(Heap, ByteArraysAreRoundedUpOnceAtTheEnd) {
  void* slot = nullptr;
  uint8_t* start = top();
  rt::mkarray(3, 5, 2, 1, &slot);
  const size_t vector = 3 * sizeof(void*);
  // Rows of 5 bytes are packed without padding, so row 2 starts 10 bytes after the vector. With
  // 8-byte pointers the end is 24 + 15 = 39, rounded to 40.
  EXPECT_EQ(slot_address(start + 2 * sizeof(void*)), start + vector + 10);
  EXPECT_EQ(top(), start + ((vector + 15 + 3) & ~size_t{3}));
}

TEST_F(Heap, RealArraysCarryTheTagWord) {
  rt_realref slot{};
  uint8_t* start = top();
  rt::mkarray(4, 1, 8, &slot);
  EXPECT_EQ(reinterpret_cast<uint8_t*>(slot.block), start);
  EXPECT_EQ(slot.tag, 0x3FF00000);
  EXPECT_EQ(top(), start + 32);

  rt_realref rows{};
  uint8_t* start2 = top();
  rt::mkarray(2, 3, 2, 8, &rows);
  auto* vector = reinterpret_cast<rt_realref*>(start2);
  EXPECT_EQ(vector[1].tag, 0x3FF00000);
  // Row 1 lies behind both vector entries and row 0, which takes 3 * 8 = 24 bytes.
  EXPECT_EQ(reinterpret_cast<uint8_t*>(vector[1].block), start2 + 2 * sizeof(rt_realref) + 24);
}

TEST_F(Heap, ArrayTooLargeForTheHeapLeavesItUsable) {
  intr17(0);
  void* slot = nullptr;
  uint8_t* before = top();
  // The elements need 2^42 bytes, which is 0 in 32-bit arithmetic. The pointer vector alone would
  // fit, so the unchanged top also shows that nothing was reserved in part.
  EXPECT_EQ(rt::mkarray(1 << 20, 1 << 20, 2, 4, &slot), nullptr);
  EXPECT_EQ(dseg.errnum, 2);
  EXPECT_EQ(top(), before);
  EXPECT_EQ(slot, nullptr);
  rt_realref reals{};
  EXPECT_EQ(rt::mkarray(0x7FFFFFFF, 1, 8, &reals), nullptr);  // size beyond 32 bits
  EXPECT_NE(rt::mkarray(10, 1, 4, &slot), nullptr);
}

namespace {

// A level-1 procedure with one argument and one local, and a level-2
// procedure inside it that reaches the argument through base1.
int32_t inner_reads_enclosing() {
  rt::activation<2, 1> frame;
  return rt::level<1>()[0];
}

int32_t factorial(int32_t n) {
  rt::activation<1, 2> frame(n);
  frame[1] = frame[0] <= 1 ? 1 : frame[0] * factorial(frame[0] - 1);
  // By now the deeper calls have pointed base1 at their own frames. Reading n here works only if
  // each of them restored it on return.
  EXPECT_EQ(inner_reads_enclosing(), n);
  return frame[1];
}

}  // namespace

TEST_F(Heap, ActivationsNestAndGiveTheirFramesBack) {
  uint8_t* before = top();
  int32_t* base_before = dseg.base1;
  EXPECT_EQ(factorial(6), 720);
  EXPECT_EQ(top(), before);
  EXPECT_EQ(dseg.base1, base_before);
  {
    rt::activation<1, 3> frame(7, 8);
    // The frame starts at the old top, and its three words take 12 bytes; the arguments fill the
    // first two.
    EXPECT_EQ(reinterpret_cast<uint8_t*>(dseg.base1), before);
    EXPECT_EQ(frame[1], 8);
    EXPECT_EQ(top(), before + 12);
    intr3(100);  // a reservation goes back with the frame
  }
  EXPECT_EQ(top(), before);
}

namespace {

// Slots are counted over all dimensions but the last: {2, 3, 4} has 2 + 2 * 3 = 8, and 24 elements
// of 4 bytes make 96. A zero length ends the count below it, so {2, 0, 7} keeps 2 slots and no
// elements.
struct array_case {
  std::vector<int32_t> dims;
  int32_t size;
  size_t slots;     // pointer-vector entries in all
  size_t elements;  // bytes of elements in all
};

}  // namespace

TEST_F(Heap, ArraySizesCountEveryVectorAndEveryRow) {
  const size_t word_slot = sizeof(void*), real_slot = sizeof(rt_realref);
  const array_case cases[] = {
      {{100}, 4, 0, 400},   {{3, 5}, 4, 3, 60},      {{3, 5}, 1, 3, 15},
      {{4}, 8, 0, 32},      {{2, 3}, 8, 2, 48},      {{3, 5}, 2, 3, 60},  // other sizes count as 4
      {{5}, 3, 0, 20},      {{2, 3, 4}, 4, 8, 96},   {{0}, 4, 0, 0},
      {{2, 0, 7}, 1, 2, 0}, {{1, 1, 1, 1}, 1, 3, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.dims) + " size " + std::to_string(c.size));
    // A real slot has room for either kind of reference, so one variable serves every element
    // size.
    rt_realref slot{};
    // The heap is not reset between cases, so each is measured from wherever the previous one
    // ended.
    uint8_t* start = top();
    void* first = mkarrayv(c.dims.data(), static_cast<int32_t>(c.dims.size()), c.size, &slot);
    EXPECT_EQ(first, start);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(slot.block), start);
    const size_t bytes = c.slots * (c.size == 8 ? real_slot : word_slot) + c.elements;
    EXPECT_EQ(top(), start + ((bytes + 3) & ~size_t{3}));
  }
}

TEST_F(Heap, ArrayBlocksFollowDepthFirst) {
  // 2 x 3 x 4 words: the outer vector, then entry 0's vector and its three
  // rows, then entry 1's vector and its rows.
  void* slot = nullptr;
  uint8_t* start = top();
  const size_t w = sizeof(void*);
  rt::mkarray(2, 3, 4, 3, 4, &slot);
  // With 8-byte pointers a part is 24 + 48 = 72 bytes, so entry 1's vector starts at 16 + 72 = 88
  // and the array ends at 160.
  const size_t part = 3 * w + 3 * 16;  // one entry of the outer vector
  for (size_t e = 0; e < 2; ++e) {
    uint8_t* vector = start + 2 * w + e * part;
    EXPECT_EQ(slot_address(start + e * w), vector) << e;
    for (size_t r = 0; r < 3; ++r)
      EXPECT_EQ(slot_address(vector + r * w), vector + 3 * w + 16 * r) << e << " " << r;
  }
  EXPECT_EQ(top(), start + 2 * w + 2 * part);
}
