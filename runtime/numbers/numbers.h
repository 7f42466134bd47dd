// Internal entries of the numbers subsystem.
#pragma once

#include <cstdint>

#include "runtime.h"

// The unsigned division entry: quotient in the low word, remainder in the
// high word. One 64-bit value comes back in registers under every target's
// calling convention, where a two-word record goes through memory on
// 32-bit ARM.
extern "C" uint64_t rt_udivmod(uint32_t dividend, uint32_t divisor);

namespace rt {

struct udiv_result {
  uint32_t quot;
  uint32_t rem;
};
struct sdiv_result {
  int32_t quot;
  int32_t rem;
};

// The division (the processor's or software, division_path.h); a zero
// divisor raises run-time error 1.
inline udiv_result udiv(uint32_t dividend, uint32_t divisor) {
  const uint64_t r = rt_udivmod(dividend, divisor);
  return {static_cast<uint32_t>(r), static_cast<uint32_t>(r >> 32)};
}

// The signed division is sdivx, which leaves the remainder in remain.
inline sdiv_result sdiv(int32_t dividend, int32_t divisor) {
  const int32_t quot = sdivx(dividend, divisor);
  return {quot, dseg.remain};
}

// The absolute value, intr0's: -2147483648 has no positive counterpart and
// comes back unchanged. Inline, so that intr1 makes no call for it.
inline int32_t magnitude(int32_t x) {
  return x < 0 ? static_cast<int32_t>(0u - static_cast<uint32_t>(x)) : x;
}

int32_t ranint();  // seed from the microsecond clock

double flin();         // read a real from the current device
void flout(double x);  // write a real to the current device

}  // namespace rt
