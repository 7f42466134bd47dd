// The array builder: pointer vectors down to blocks of elements, laid out
// depth first without gaps. A slot is one address, or for 8-byte elements
// an address followed by the word 0x3FF00000 (the upper half of 1.0); on
// 64-bit hosts each of those words is pointer-sized.
#include <cstring>

#include "core/core.h"
#include "runtime.h"

namespace {

struct real_slot {
  void* block;
  intptr_t tag;
};

constexpr intptr_t real_tag = 0x3FF00000;

struct build {
  const int32_t* dims;
  int32_t last;  // index of the last dimension
  uint32_t size;
  bool failed = false;

  uint64_t slot_width() const { return size == 8 ? sizeof(real_slot) : sizeof(void*); }

  // Takes the next block from the heap; false when it would reach heaphi.
  bool take(uint64_t bytes, uint8_t** block) {
    uint64_t end = static_cast<uint64_t>(heapptr - heaplo) + bytes;
    if (bytes > 0xFFFFFFFFu || end >= static_cast<uint64_t>(dseg.heaphi - heaplo)) return false;
    *block = heapptr;
    heapptr = heaplo + end;
    return true;
  }

  void fill(uint8_t* slot, int32_t k) {
    uint32_t d = static_cast<uint32_t>(dims[k]);
    // Slots inside the array need not be aligned: they are written bytewise.
    if (size == 8) std::memcpy(slot + offsetof(real_slot, tag), &real_tag, sizeof real_tag);
    uint64_t bytes = k == last ? uint64_t{d} * size : uint64_t{d} * slot_width();
    uint8_t* block = nullptr;
    if (!take(bytes, &block)) {
      failed = true;
      return;
    }
    std::memcpy(slot, &block, sizeof block);
    if (k == last) return;
    for (uint32_t e = 0; e < d && !failed; ++e) fill(block + e * slot_width(), k + 1);
  }
};

}  // namespace

extern "C" void* mkarrayv(const int32_t* dims, int32_t n, int32_t size, void* slot) {
  uint32_t s = (size == 1 || size == 4 || size == 8) ? static_cast<uint32_t>(size) : 4u;
  uint8_t* start = heapptr;
  dseg.baseadr = start;
  dseg.levmax = n - 1;
  build b{dims, n - 1, s};
  if (n >= 1) b.fill(static_cast<uint8_t*>(slot), 0);
  if (b.failed) {
    // Give back what was built so that no block reaches heaphi.
    heapptr = start;
    void* none = nullptr;
    std::memcpy(slot, &none, sizeof none);
    rt::error(2);
    return nullptr;
  }
  uintptr_t top = reinterpret_cast<uintptr_t>(heapptr);
  heapptr += (4 - (top & 3)) & 3;
  return start;
}
