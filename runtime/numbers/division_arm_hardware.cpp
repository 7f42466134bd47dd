// The division entries for 32-bit ARM processors with a divide instruction
// (Cortex-A7 and later), which start-up chooses where the kernel reports
// one. They live in a section of their own, the one place of the run-time
// where the ARMv6 check (scripts/check-armv6.py) allows udiv and sdiv;
// everything else here is ARMv6. The two instructions are written as their
// ARM-state encodings, so that the ARMv6 assembler takes them and the
// object stays ARMv6 in its attributes.
#if defined(__arm__)

#include <cstddef>

#include "numbers/division_arm.h"
#include "numbers/division_path.h"
#include "runtime.h"

// udiv and sdiv rd, rn, rm (register numbers), condition always.
#define RT_DIVIDE(opcode, rd, rn, rm) \
  "  .inst " opcode " | (" rd " << 16) | (" rm " << 8) | " rn "\n"
#define RT_UDIV(rd, rn, rm) RT_DIVIDE("0xe730f010", rd, rn, rm)
#define RT_SDIV(rd, rn, rm) RT_DIVIDE("0xe710f010", rd, rn, rm)

// clang-format off

extern "C" {

// Quotient in r0, remainder in r1; divisor 0 goes to the error.
[[gnu::naked, gnu::target("arm"), gnu::section(".text.rt_hardware_division")]]
uint64_t rt_udivmod_hardware(uint32_t, uint32_t) {
  asm("  cmp r1, #0\n"
      "  beq rt_udiv_by_zero\n"
      RT_UDIV("2", "0", "1")  // udiv r2, r0, r1
      "  mul r3, r2, r1\n"
      "  sub r1, r0, r3\n"
      "  mov r0, r2\n"
      "  bx lr\n");
}

// The divider gives -2^31 / -1 as -2^31, the product then wraps, and the
// remainder is 0, as the software division has them.
[[gnu::naked, gnu::target("arm"), gnu::section(".text.rt_hardware_division")]]
int32_t rt_sdivx_hardware(int32_t, int32_t) {
  asm("  cmp r1, #0\n"
      "  beq rt_sdiv_by_zero\n"
      RT_SDIV("2", "0", "1")  // sdiv r2, r0, r1
      "  mul r3, r2, r1\n"
      "  sub r3, r0, r3\n"
      RT_REMAIN_ADDRESS("r1", "1")
      "  str r3, [r1]\n"
      "  mov r0, r2\n"
      "  bx lr\n"
      RT_REMAIN_LITERALS_1
      :
      : [remain] "i"(offsetof(rt_dseg, remain)));
}

}  // extern "C"

// clang-format on

#endif
