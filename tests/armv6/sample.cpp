// Ordinary code that a compiler for ARMv7-A turns into instructions an
// ARM1176 lacks (movw/movt, bit-field moves, Thumb-2 it blocks, cbz) and
// that a compiler for ARMv6 turns into ARMv6 code.
#include <cstdint>

extern "C" uint32_t sample_field(uint32_t word, uint32_t value) {
  return (word & ~(0xFu << 3)) | ((value & 0xFu) << 3) | 0x12345678u;
}

extern "C" int32_t sample_count(const int32_t* items, int32_t n) {
  int32_t found = 0;
  for (int32_t i = 0; i < n; ++i) found += items[i] ? 1 : 0;
  return found;
}

extern "C" double sample_scale(double x) { return x * 1.5 + 1.0; }
