// Integer division in software: the run-time never uses the processor's
// divide instruction. The general case is an unrolled run of compare-subtract
// steps entered at the step for the highest useful shift, so a division whose
// quotient has s + 1 significant bits costs s + 1 steps.
#include <bit>

#include "core/core.h"
#include "numbers/numbers.h"
#include "runtime.h"

namespace rt {
namespace {

// One restoring step at shift k: take the divisor shifted by k out of the
// running remainder if it fits, and shift the quotient bit in. The caller
// guarantees that divisor << k loses no bits. Written as a select so that
// the compiler emits a conditional move: two cycles per step, no branch.
#define RT_DIV_STEP(k)                    \
  case k: {                               \
    const uint32_t part = divisor << (k); \
    const bool fits = rem >= part;        \
    rem = fits ? rem - part : rem;        \
    quot = quot + quot + fits;            \
  }                                       \
    [[fallthrough]];

[[gnu::always_inline]] inline udiv_result shift_subtract(uint32_t dividend, uint32_t divisor) {
  // dividend > divisor here, so the shift is 0 to 31.
  const int s = std::countl_zero(divisor) - std::countl_zero(dividend);
  // Operands of the same length take only the step at shift 0, which then
  // always fits. Most general-case divisions are of this kind; settling
  // them here spares them the hard-to-predict table jump.
  if (s == 0) return {1, dividend - divisor};
  uint32_t rem = dividend;
  uint32_t quot = 0;
  switch (s) {
    RT_DIV_STEP(31)
    RT_DIV_STEP(30)
    RT_DIV_STEP(29)
    RT_DIV_STEP(28)
    RT_DIV_STEP(27)
    RT_DIV_STEP(26)
    RT_DIV_STEP(25)
    RT_DIV_STEP(24)
    RT_DIV_STEP(23)
    RT_DIV_STEP(22)
    RT_DIV_STEP(21)
    RT_DIV_STEP(20)
    RT_DIV_STEP(19)
    RT_DIV_STEP(18)
    RT_DIV_STEP(17)
    RT_DIV_STEP(16)
    RT_DIV_STEP(15)
    RT_DIV_STEP(14)
    RT_DIV_STEP(13)
    RT_DIV_STEP(12)
    RT_DIV_STEP(11)
    RT_DIV_STEP(10)
    RT_DIV_STEP(9)
    RT_DIV_STEP(8)
    RT_DIV_STEP(7)
    RT_DIV_STEP(6)
    RT_DIV_STEP(5)
    RT_DIV_STEP(4)
    RT_DIV_STEP(3)
    RT_DIV_STEP(2)
    RT_DIV_STEP(1)
    RT_DIV_STEP(0)
    default:
      break;
  }
  return {quot, rem};
}

#undef RT_DIV_STEP

}  // namespace

udiv_result udiv(uint32_t dividend, uint32_t divisor) {
  if (divisor == 0) {
    error(1);
    return {0, dividend};  // untrapped
  }
  if (divisor == 1) return {dividend, 0};
  if (dividend == divisor) return {1, 0};
  if (dividend < divisor) return {0, dividend};
  if ((divisor & (divisor - 1)) == 0) {
    return {dividend >> std::countr_zero(divisor), dividend & (divisor - 1)};
  }
  return shift_subtract(dividend, divisor);
}

sdiv_result sdiv(int32_t dividend, int32_t divisor) {
  const bool quot_negative = (dividend < 0) != (divisor < 0);
  const bool rem_negative = dividend < 0;
  // Magnitudes as unsigned values, so that -2147483648 becomes 2^31.
  const uint32_t a =
      rem_negative ? 0u - static_cast<uint32_t>(dividend) : static_cast<uint32_t>(dividend);
  const uint32_t b =
      divisor < 0 ? 0u - static_cast<uint32_t>(divisor) : static_cast<uint32_t>(divisor);
  const udiv_result r = udiv(a, b);
  const uint32_t quot = quot_negative ? 0u - r.quot : r.quot;
  const uint32_t rem = rem_negative ? 0u - r.rem : r.rem;
  dseg.remain = static_cast<int32_t>(rem);
  return {static_cast<int32_t>(quot), static_cast<int32_t>(rem)};
}

}  // namespace rt

extern "C" {

int32_t sdivx(int32_t dividend, int32_t divisor) { return rt::sdiv(dividend, divisor).quot; }

int32_t intr2() { return dseg.remain; }

}  // extern "C"
