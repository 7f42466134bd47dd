// The operands of the division counts, shared by the run-time's probe and
// the probe of libgcc's division, so that both divide the same numbers in
// the same order.
#pragma once

#include <cstdint>

namespace division_operands {

// Uniform 32-bit values from a xorshift, not from the library's own
// generator, whose divisions would be counted with the measured ones.
inline uint32_t uniform() {
  static uint32_t state = 2463534242u;
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  return state;
}

// count divisions of uniform dividends by `divisor`, or by uniform non-zero
// divisors when it is 0.
template <class Divide>
void by(uint32_t divisor, int count, Divide divide) {
  for (int i = 0; i < count; ++i) {
    const uint32_t b = divisor ? divisor : uniform() | (uniform() == 0);
    divide(uniform(), b);
  }
}

}  // namespace division_operands
