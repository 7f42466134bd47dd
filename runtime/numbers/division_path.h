// Which division the run-time uses, chosen once at start-up: the
// processor's divide instruction where it has one, the software division
// where it has none or where the environment asks for it
// (RT_DIVISION=software). Both give the same quotients, remainders and
// error 1.
#pragma once

#include <cstdint>

namespace rt {

bool division_in_hardware();

}  // namespace rt

extern "C" {

// Divisor 0 (division.cpp): run-time error 1, then quotient 0 and the
// dividend left (in the high word; in remain for the signed division).
// Cold: the callers keep them off their straight path.
[[gnu::cold]] uint64_t rt_udiv_by_zero(uint32_t dividend);
[[gnu::cold]] int32_t rt_sdiv_by_zero(int32_t dividend);

// The software division behind rt_udivmod and sdivx on every target.
uint64_t rt_udivmod_software(uint32_t dividend, uint32_t divisor);
int32_t rt_sdivx_software(int32_t dividend, int32_t divisor);

#if defined(__arm__)
// 32-bit ARM: rt_udivmod and sdivx jump to the functions held here, the
// software ones or these.
uint64_t rt_udivmod_hardware(uint32_t dividend, uint32_t divisor);
int32_t rt_sdivx_hardware(int32_t dividend, int32_t divisor);

struct rt_division_entries {
  uint64_t (*udivmod)(uint32_t dividend, uint32_t divisor);
  int32_t (*sdivx)(int32_t dividend, int32_t divisor);
};
extern rt_division_entries rt_division;
#else
// Elsewhere the entries divide in hardware unless this is set.
extern bool rt_division_in_software;
#endif

}  // extern "C"
