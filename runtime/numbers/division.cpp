// Integer division: the processor's divide instruction where it has one
// (division_path.cpp chooses), otherwise the software division. The entries
// are in division_entries.cpp, and for 32-bit ARM in division_entries_arm.S
// and division_hardware_arm.S; this file holds the zero-divisor error they
// share and intr2.
#include <cstddef>

#include "core/core.h"
#include "numbers/division_path.h"
#include "numbers/numbers.h"
#include "runtime.h"

#if defined(__arm__)
#include "numbers/division_layout.h"

// The ARM assembly reaches these fields by the offsets of division_layout.h.
static_assert(offsetof(rt_division_entries, udivmod) == RT_DIVISION_UDIVMOD);
static_assert(offsetof(rt_division_entries, sdivx) == RT_DIVISION_SDIVX);
static_assert(offsetof(rt_dseg, remain) == RT_DSEG_REMAIN);
#endif

extern "C" {

// Run-time error 1; when it is not trapped, quotient 0 and the dividend left.
// Out of line, so that the common path saves no registers for the call.
[[gnu::cold, gnu::noinline]] uint64_t rt_udiv_by_zero(uint32_t dividend) {
  rt::error(1);
  return static_cast<uint64_t>(dividend) << 32;
}

[[gnu::cold, gnu::noinline]] int32_t rt_sdiv_by_zero(int32_t dividend) {
  rt::error(1);
  dseg.remain = dividend;
  return 0;
}

int32_t intr2() { return dseg.remain; }

}  // extern "C"
