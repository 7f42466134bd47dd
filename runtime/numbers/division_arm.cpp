// The division entries for 32-bit ARM and the software division behind
// them, written for ARM state, where every instruction can be conditional
// and the compare-subtract steps have one size, so that the entry into them
// is a computed jump. Only instructions that ARMv6 has are used (clz came
// with ARMv5).
//
// Registers follow the procedure-call standard: arguments in r0 and r1, r2,
// r3 and ip free, results in r0 (and r1 for the 64-bit unsigned result).
#if defined(__arm__)

#include "numbers/division_arm.h"

#include <cstddef>

#include "numbers/division_path.h"
#include "numbers/numbers.h"
#include "runtime.h"

// Assembly keeps one instruction a line.
// clang-format off

// One step at shift k: compare the remainder with the shifted divisor,
// subtract it if it fits, shift the carry (set when it fitted) into the
// quotient. Steps run from shift 31 down to 0, 12 bytes each; the table
// before them holds, for every s, the distance from the jump to the step
// for s.
#define RT_DIV_STEPS(prefix, rem, divisor, quot)                                                    \
  ".irp k, 0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,31\n" \
  "  .word " prefix "\\k - (" prefix "_table + 4)\n"                                                \
  ".endr\n"                                                                                         \
  ".irp k, 31,30,29,28,27,26,25,24,23,22,21,20,19,18,17,16,15,14,13,12,11,10,9,8,7,6,5,4,3,2,1,0\n" \
  prefix "\\k:\n"                                                                                   \
  "  cmp " rem ", " divisor ", lsl #\\k\n"                                                          \
  "  subcs " rem ", " rem ", " divisor ", lsl #\\k\n"                                               \
  "  adc " quot ", " quot ", " quot "\n"                                                            \
  ".endr\n"

// The entry for the s in `index`: the load reads the table that follows the
// jump, and the jump's pc reads as the table plus 4.
#define RT_DIV_ENTER(prefix, index)             \
  "  ldr " index ", [pc, " index ", lsl #2]\n"  \
  "  add pc, pc, " index "\n"                   \
  prefix "_table:\n"

// The entries jump to the division chosen at start-up (rt_division): one
// load of its address, one load into pc, which leave the arguments and lr
// as the caller set them.
#if defined(__PIC__)
#define RT_DIVISION_JUMP         \
  "  ldr ip, 1f\n"              \
  "0: add ip, pc, ip\n"         \
  "  ldr pc, [ip, #%c[slot]]\n" \
  "1: .word rt_division - (0b + 8)\n"
#else
#define RT_DIVISION_JUMP         \
  "  ldr ip, =rt_division\n"    \
  "  ldr pc, [ip, #%c[slot]]\n" \
  "  .ltorg\n"
#endif

extern "C" {

[[gnu::naked, gnu::target("arm")]] uint64_t rt_udivmod(uint32_t, uint32_t) {
  asm(RT_DIVISION_JUMP : : [slot] "i"(offsetof(rt_division_entries, udivmod)));
}

[[gnu::naked, gnu::target("arm")]] int32_t sdivx(int32_t, int32_t) {
  asm(RT_DIVISION_JUMP : : [slot] "i"(offsetof(rt_division_entries, sdivx)));
}

// Quotient in the low word (r0), remainder in the high word (r1).
[[gnu::naked, gnu::target("arm")]] uint64_t rt_udivmod_software(uint32_t, uint32_t) {
  asm(
      // One subtraction tells divisor 0 (a borrow) and 1 (zero) from the rest.
      "  subs r2, r1, #1\n"
      "  bls 8f\n"
      "  cmp r0, r1\n"
      "  bls 7f\n"
      "  tst r1, r2\n"
      "  beq 6f\n"
      "  clz r3, r0\n"
      "  clz r2, r1\n"
      "  sub r3, r2, r3\n"
      "  mov r2, #0\n"
      RT_DIV_ENTER(".Ludiv_step", "r3")
      RT_DIV_STEPS(".Ludiv_step", "r0", "r1", "r2")
      "  mov r1, r0\n"
      "  mov r0, r2\n"
      "  bx lr\n"
      // A power of two: shift and mask.
      "6: clz r3, r1\n"
      "  and r1, r0, r2\n"
      "  rsb r3, r3, #31\n"
      "  mov r0, r0, lsr r3\n"
      "  bx lr\n"
      // Not above the divisor: below it, quotient 0 and the dividend left;
      // equal to it, quotient 1 and nothing left.
      "7: movcc r1, r0\n"
      "  movcc r0, #0\n"
      "  moveq r1, #0\n"
      "  moveq r0, #1\n"
      "  bx lr\n"
      // Divisor 1: the dividend, nothing left. Divisor 0: the error.
      "8: movcs r1, #0\n"
      "  bxcs lr\n"
      "  b rt_udiv_by_zero\n");
}

// The magnitudes are divided; ip keeps the signs. Its bit 31 is the
// quotient's sign (the divisor's sign against the dividend's); its bit 0 is
// the divisor's lowest bit against the dividend's sign, and since negation
// keeps the lowest bit, the magnitude of the divisor gives the dividend's
// sign back from it at the end.
[[gnu::naked, gnu::target("arm")]] int32_t rt_sdivx_software(int32_t, int32_t) {
  asm("  eor ip, r1, r0, asr #31\n"
      "  cmp r1, #0\n"
      "  rsbmi r1, r1, #0\n"
      "  subs r2, r1, #1\n"
      "  bls 8f\n"
      "  movs r3, r0\n"
      "  rsbmi r3, r0, #0\n"
      "  cmp r3, r1\n"
      "  bls 7f\n"
      "  tst r1, r2\n"
      "  beq 6f\n"
      "  clz r2, r3\n"
      "  clz r0, r1\n"
      "  sub r2, r0, r2\n"
      "  mov r0, #0\n"
      RT_DIV_ENTER(".Lsdiv_step", "r2")
      RT_DIV_STEPS(".Lsdiv_step", "r3", "r1", "r0")
      // Here the divisor's magnitude is below 2^31 (2^31 is a power of two),
      // so ip ^ r1 has the quotient's sign in bit 31 and the dividend's in
      // bit 0, which the shift moves into the carry.
      "  eor r2, ip, r1\n"
      "  asrs r2, r2, #1\n"
      "  rsbmi r0, r0, #0\n"
      "  rsbcs r3, r3, #0\n"
      RT_REMAIN_ADDRESS("r2", "1")
      "  str r3, [r2]\n"
      "  bx lr\n"
      // A power of two: shift and mask the magnitudes, then the signs.
      "6: and r2, r3, r2\n"
      "  clz r1, r1\n"
      "  rsb r1, r1, #31\n"
      "  mov r3, r3, lsr r1\n"
      "  cmp r0, #0\n"
      "  rsbmi r2, r2, #0\n"
      RT_REMAIN_ADDRESS("r1", "2")
      "  str r2, [r1]\n"
      "  eor r0, r3, ip, asr #31\n"
      "  sub r0, r0, ip, asr #31\n"
      "  bx lr\n"
      // Magnitude not above the divisor's: below it, quotient 0 and the
      // dividend left; equal to it, quotient 1 or -1 and nothing left.
      "7: moveq r0, #0\n"
      RT_REMAIN_ADDRESS("r2", "3")
      "  str r0, [r2]\n"
      "  movcc r0, #0\n"
      "  moveq r0, ip, asr #31\n"
      "  orreq r0, r0, #1\n"
      "  bx lr\n"
      // Divisor 1 or -1: the dividend or its negation (ip ^ r0 has the
      // divisor's sign), nothing left. Divisor 0: the error.
      "8: bcc 5f\n"
      "  teq ip, r0\n"
      "  rsbmi r0, r0, #0\n"
      "  mov r3, #0\n"
      RT_REMAIN_ADDRESS("r2", "4")
      "  str r3, [r2]\n"
      "  bx lr\n"
      "5: b rt_sdiv_by_zero\n"
      RT_REMAIN_LITERALS_4
      :
      : [remain] "i"(offsetof(rt_dseg, remain)));
}

}  // extern "C"

// clang-format on

#endif
