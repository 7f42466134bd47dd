// The division entries of every target but 32-bit ARM (which takes
// division_entries_arm.S instead): rt_udivmod and sdivx divide with the
// processor's instruction unless start-up chose the software division,
// which takes its cases in a fixed order (divisor 0, then 1, a dividend not
// above the divisor, a power-of-two divisor) and enters an unrolled run of
// compare-subtract steps at the step for the highest useful shift s, so a
// division costs s + 1 steps.
#include <bit>

#include "core/core.h"
#include "numbers/division_path.h"
#include "numbers/numbers.h"
#include "runtime.h"

// On uniform operands the cost is in mispredicted branches, not in steps:
// two thirds of all divisions have a dividend no longer than the divisor,
// and half of the rest have s = 1. Both are told apart by one compare that
// needs no leading-zero count, which leaves the computed entry, whose target
// no predictor can guess, to one division in six.
namespace {

using rt::udiv_result;

// True when the top set bit of a lies above that of b: then a has a bit that
// b lacks and that outweighs all of b. b must not be 0.
[[gnu::always_inline]] inline bool longer(uint32_t a, uint32_t b) { return (a & ~b) > b; }

// One restoring step at shift k. The borrow of the subtraction is the
// inverted quotient bit, shifted into `misses`; a select, not a branch, keeps
// the remainder.
#define RT_DIV_LAST_STEP(k)                                                   \
  case k: {                                                                   \
    uint32_t left;                                                            \
    const bool short_of = __builtin_sub_overflow(rem, divisor << (k), &left); \
    rem = short_of ? rem : left;                                              \
    misses = misses + misses + short_of;                                      \
  }
#define RT_DIV_STEP(k) \
  RT_DIV_LAST_STEP(k)  \
  [[fallthrough]];

// Steps s down to 0, for 1 <= s <= 31; divisor << s loses no bits.
[[gnu::always_inline]] inline udiv_result steps_from(int s, uint32_t dividend, uint32_t divisor) {
  uint32_t rem = dividend;
  uint32_t misses = 0;
  switch (s) {
    default:
      __builtin_unreachable();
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
      RT_DIV_LAST_STEP(0)
  }
  // s + 1 quotient bits; 2u << 31 wraps to 0, which keeps all 32.
  return {~misses & ((2u << s) - 1), rem};
}

#undef RT_DIV_STEP
#undef RT_DIV_LAST_STEP
// The cases after a zero divisor, which the callers have taken out.
[[gnu::always_inline]] inline udiv_result divide(uint32_t dividend, uint32_t divisor) {
  if (divisor == 1) return {dividend, 0};
  // Not longer than the divisor: equal to it (quotient 1, remainder 0) or
  // below it (quotient 0, remainder the dividend), or else of the same
  // length, where the one step at shift 0 fits. One compare gives all three
  // without a branch on which: the power-of-two case would agree.
  if (!longer(dividend, divisor)) {
    const uint32_t fits = dividend >= divisor;
    return {fits, dividend - (divisor & (0u - fits))};
  }
  if ((divisor & (divisor - 1)) == 0) {
    return {dividend >> std::countr_zero(divisor), dividend & (divisor - 1)};
  }
  // s is at least 1 here, so twice the divisor loses no bit.
  if (!longer(dividend, divisor << 1)) return steps_from(1, dividend, divisor);
  return steps_from(std::bit_width(dividend) - std::bit_width(divisor), dividend, divisor);
}

// The divider's signed division: -2^31 / -1 must wrap to -2^31 with
// remainder 0, as in the software division. AArch64's sdiv does so (C++'s /
// leaves it undefined); x86-64 traps, so there divisor -1 goes to the
// software division.
#if defined(__aarch64__)
[[gnu::always_inline]] inline bool overflow_divisor(int32_t) { return false; }
[[gnu::always_inline]] inline rt::sdiv_result signed_divide(int32_t dividend, int32_t divisor) {
  int32_t quot;
  asm("sdiv %w0, %w1, %w2" : "=r"(quot) : "r"(dividend), "r"(divisor));
  const uint32_t product = static_cast<uint32_t>(quot) * static_cast<uint32_t>(divisor);
  return {quot, static_cast<int32_t>(static_cast<uint32_t>(dividend) - product)};
}
#else
[[gnu::always_inline]] inline bool overflow_divisor(int32_t divisor) { return divisor == -1; }
[[gnu::always_inline]] inline rt::sdiv_result signed_divide(int32_t dividend, int32_t divisor) {
  return {dividend / divisor, dividend % divisor};
}
#endif

}  // namespace

extern "C" {

[[gnu::noinline]] uint64_t rt_udivmod_software(uint32_t dividend, uint32_t divisor) {
  if (divisor == 0) [[unlikely]]
    return rt_udiv_by_zero(dividend);
  const rt::udiv_result r = divide(dividend, divisor);
  return r.quot | static_cast<uint64_t>(r.rem) << 32;
}

[[gnu::noinline]] int32_t rt_sdivx_software(int32_t dividend, int32_t divisor) {
  if (divisor == 0) [[unlikely]]
    return rt_sdiv_by_zero(dividend);
  // All ones where negative, else 0: (x ^ sign) - sign negates x where the
  // sign is set, without a branch on the operands' signs, which are random.
  const uint32_t rem_sign = static_cast<uint32_t>(dividend >> 31);
  const uint32_t quot_sign = static_cast<uint32_t>((dividend ^ divisor) >> 31);
  const uint32_t divisor_sign = static_cast<uint32_t>(divisor >> 31);
  // Magnitudes as unsigned values, so that -2147483648 becomes 2^31.
  const uint32_t a = (static_cast<uint32_t>(dividend) ^ rem_sign) - rem_sign;
  const uint32_t b = (static_cast<uint32_t>(divisor) ^ divisor_sign) - divisor_sign;
  const udiv_result r = divide(a, b);
  const uint32_t quot = (r.quot ^ quot_sign) - quot_sign;
  const uint32_t rem = (r.rem ^ rem_sign) - rem_sign;
  dseg.remain = static_cast<int32_t>(rem);
  return static_cast<int32_t>(quot);
}

// The processor's division, unless start-up chose the software one.
// Divisor 0 goes to the software division for the error.
uint64_t rt_udivmod(uint32_t dividend, uint32_t divisor) {
  if (divisor == 0 || rt_division_in_software) [[unlikely]]
    return rt_udivmod_software(dividend, divisor);
  return dividend / divisor | static_cast<uint64_t>(dividend % divisor) << 32;
}

int32_t sdivx(int32_t dividend, int32_t divisor) {
  if (divisor == 0 || overflow_divisor(divisor) || rt_division_in_software) [[unlikely]]
    return rt_sdivx_software(dividend, divisor);
  const rt::sdiv_result r = signed_divide(dividend, divisor);
  dseg.remain = r.rem;
  return r.quot;
}

}  // extern "C"
