// The four-pixel look-up for 32-bit ARM, in ARM state with ARMv6
// instructions only: uxtb with a rotation takes each byte out in one
// instruction (GCC spends two), and the four device words go out with one
// store. Two source words a turn.
#if defined(__arm__)

#include "platform/relay/lookup.h"

// Assembly keeps one instruction a line.
// clang-format off

// The four pixels of `word` into r5 to r8, stored at r2.
#define RT_RELAY_FOUR(word)              \
  "  uxtb r5, " word "\n"                \
  "  uxtb r6, " word ", ror #8\n"        \
  "  uxtb r7, " word ", ror #16\n"       \
  "  mov r8, " word ", lsr #24\n"        \
  "  ldr r5, [r3, r5, lsl #2]\n"         \
  "  ldr r6, [r3, r6, lsl #2]\n"         \
  "  ldr r7, [r3, r7, lsl #2]\n"         \
  "  ldr r8, [r3, r8, lsl #2]\n"         \
  "  stmia r2!, {r5-r8}\n"

namespace rt::relay {

// r0: source, r1: words, r2: out, r3: palette.
[[gnu::naked, gnu::target("arm")]] void look_up_words(const uint32_t*, size_t, uint32_t*,
                                                      const uint32_t*) {
  asm("  push {r4-r9, lr}\n"
      "  subs r1, r1, #2\n"
      "  blo 2f\n"
      "1:\n"
      "  ldmia r0!, {r4, r9}\n"
      RT_RELAY_FOUR("r4")
      RT_RELAY_FOUR("r9")
      "  subs r1, r1, #2\n"
      "  bhs 1b\n"
      // An odd word left: r1 is -1.
      "2:\n"
      "  adds r1, r1, #1\n"
      "  bne 3f\n"
      "  ldr r4, [r0]\n"
      RT_RELAY_FOUR("r4")
      "3:\n"
      "  pop {r4-r9, pc}\n");
}

}  // namespace rt::relay

// clang-format on

#endif
