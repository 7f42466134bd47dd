// The memory fills and copies, checked byte by byte against plain loops
// with guard bytes around every target.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "graphics/graphics.h"
#include "runtime.h"

namespace {

constexpr int guard = 64;
// Differs from each byte of the fill value used below (EF, CD, AB, 89), so a byte missed or
// written too many is visible.
constexpr uint8_t untouched = 0xA5;

// The alignment and the 64-byte guard together put at(0) on a 64-byte boundary, so an offset
// passed to at() is exactly the misalignment under test.
struct arena {
  alignas(64) uint8_t bytes[guard + 512 + guard];
  arena() { std::memset(bytes, untouched, sizeof bytes); }
  uint8_t* at(int offset) { return bytes + guard + offset; }
};

// Mostly the neighbours of powers of two, where a fill working in blocks changes between its block
// loop and its remainder.
const int counts[] = {0, 1, 2, 3, 4, 5, 7, 8, 15, 16, 17, 31, 32, 33, 63, 64, 65, 100};

// The furthest write ends at 19 * 4 + 100 * 4 = 476, inside the 512 bytes. Comparing whole arenas
// checks the guards too.
TEST(MemoryFill, EveryUnitSizeFillsExactlyItsUnits) {
  struct fill {
    const char* name;
    int unit;
    void (*run)(void*, uint32_t, int32_t);
  } fills[] = {
      {"intr101", 1,
       [](void* p, uint32_t v, int32_t n) { intr101(p, static_cast<int32_t>(v), n); }},
      {"fillhalfwords", 2, rt::fillhalfwords},
      {"fillwords", 4, rt::fillwords},
  };
  const uint32_t value = 0x89ABCDEF;
  for (const auto& f : fills) {
    for (int offset = 0; offset < 20 * f.unit; offset += f.unit) {
      for (int count : counts) {
        SCOPED_TRACE(testing::Message() << f.name << " at " << offset << " count " << count);
        arena a, want;
        f.run(a.at(offset), value, count);
        for (int i = 0; i < count * f.unit; ++i) {
          // Units are stored low byte first: a halfword fill repeats EF CD and ignores the upper
          // half of the value.
          want.at(offset)[i] = static_cast<uint8_t>(value >> (8 * (i % f.unit)));
        }
        ASSERT_EQ(0, std::memcmp(a.bytes, want.bytes, sizeof a.bytes));
      }
    }
  }
}

TEST(MemoryFill, NegativeCountWritesNothing) {
  arena a, want;
  intr101(a.at(0), 1, -5);
  rt::fillwords(a.at(0), 1, -5);
  rt::fillhalfwords(a.at(0), 1, -1);
  EXPECT_EQ(0, std::memcmp(a.bytes, want.bytes, sizeof a.bytes));
}

// For 1 <- 0 a plain ascending byte loop would read bytes it had already overwritten; for 0 <- 1 a
// descending one would.
TEST(MemoryCopy, OverlappingAreasEndUpWithTheSourceBytes) {
  const struct {
    int destination, source, count;
  } cases[] = {{1, 0, 10},  {0, 1, 10},   {5, 5, 10},  {0, 100, 300}, {100, 0, 300},
               {3, 0, 257}, {0, 17, 200}, {200, 0, 0}, {0, 0, 1},     {37, 36, 64}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.destination << " <- " << c.source << " x" << c.count);
    arena a;
    // Neighbouring bytes differ by 7, so a shifted copy cannot look right.
    for (int i = 0; i < 512; ++i) a.at(0)[i] = static_cast<uint8_t>(i * 7 + 3);
    arena want = a;
    // Saved before the copy, so the expected bytes do not depend on a copying direction.
    std::vector<uint8_t> before(a.at(c.source), a.at(c.source) + c.count);
    for (int i = 0; i < c.count; ++i) want.at(c.destination)[i] = before[i];
    intr100(a.at(c.destination), a.at(c.source), c.count);
    ASSERT_EQ(0, std::memcmp(a.bytes, want.bytes, sizeof a.bytes));
  }
}

}  // namespace
