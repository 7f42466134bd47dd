// The relay's word compares for 32-bit ARM, in ARM state with ARMv6
// instructions only. Each group loads six words of each side with one
// instruction apiece and compares them in a chain of conditional compares:
// once one compare stops the chain, the flags keep its answer through the
// rest of the block, so a block of eight groups needs one branch.
//
// Registers: r0 and r1 walk a and b, r2 to r12 and lr hold the words; the
// end of a and its start wait on the stack.
#if defined(__arm__)

#include "platform/relay/words.h"

// Assembly keeps one instruction a line.
// clang-format off

// One group: six words of a against six of b. `first` is the first compare
// ("cmp" to start a chain, or the chain's conditional compare).
#define RT_RELAY_GROUP(first, chain) \
  "  ldmia r0!, {r2-r7}\n"          \
  "  ldmia r1!, {r8-r12, lr}\n"     \
  "  " first " r2, r8\n"            \
  "  " chain " r3, r9\n"            \
  "  " chain " r4, r10\n"           \
  "  " chain " r5, r11\n"           \
  "  " chain " r6, r12\n"           \
  "  " chain " r7, lr\n"

// Leading words whose compare gives condition `go` ("eq": equal words,
// "ne": differing ones); `stop` is its opposite.
#define RT_RELAY_LEADING(go, stop)                                      \
  "  push {r0, r4-r11, lr}\n"                                           \
  "  add r3, r0, r2, lsl #2\n"                                          \
  "  push {r3}\n"                                                       \
  /* Blocks of 48 words while that many are left. */                    \
  "  cmp r2, #48\n"                                                     \
  "  blo 3f\n"                                                          \
  "1:\n"                                                                \
  RT_RELAY_GROUP("cmp", "cmp" go)                                       \
  RT_RELAY_GROUP("cmp" go, "cmp" go)                                    \
  RT_RELAY_GROUP("cmp" go, "cmp" go)                                    \
  RT_RELAY_GROUP("cmp" go, "cmp" go)                                    \
  RT_RELAY_GROUP("cmp" go, "cmp" go)                                    \
  RT_RELAY_GROUP("cmp" go, "cmp" go)                                    \
  RT_RELAY_GROUP("cmp" go, "cmp" go)                                    \
  RT_RELAY_GROUP("cmp" go, "cmp" go)                                    \
  "  b" stop " 2f\n"                                                    \
  "  ldr r2, [sp]\n"                                                    \
  "  sub r2, r2, r0\n"                                                  \
  "  cmp r2, #192\n"                                                    \
  "  bhs 1b\n"                                                          \
  "  b 3f\n"                                                            \
  /* The block holds the word that stops: its groups are looked at. */  \
  "2:\n"                                                                \
  "  sub r0, r0, #192\n"                                                \
  "  sub r1, r1, #192\n"                                                \
  /* Groups of six while that many are left. */                         \
  "3:\n"                                                                \
  "  ldr r2, [sp]\n"                                                    \
  "  sub r2, r2, r0\n"                                                  \
  "  cmp r2, #24\n"                                                     \
  "  blo 4f\n"                                                          \
  RT_RELAY_GROUP("cmp", "cmp" go)                                       \
  "  b" go " 3b\n"                                                      \
  "  sub r0, r0, #24\n"                                                 \
  "  sub r1, r1, #24\n"                                                 \
  /* Word by word up to the end or the word that stops. */             \
  "4:\n"                                                                \
  "  ldr r2, [sp]\n"                                                    \
  "5:\n"                                                                \
  "  cmp r0, r2\n"                                                      \
  "  bhs 6f\n"                                                          \
  "  ldr r3, [r0], #4\n"                                                \
  "  ldr r4, [r1], #4\n"                                                \
  "  cmp r3, r4\n"                                                      \
  "  b" go " 5b\n"                                                      \
  "  sub r0, r0, #4\n"                                                  \
  "6:\n"                                                                \
  "  ldr r1, [sp, #4]\n"                                                \
  "  sub r0, r0, r1\n"                                                  \
  "  mov r0, r0, lsr #2\n"                                              \
  "  add sp, sp, #8\n"                                                  \
  "  pop {r4-r11, pc}\n"

namespace rt::relay {

[[gnu::naked, gnu::target("arm")]] size_t same_words(const uint32_t*, const uint32_t*, size_t) {
  asm(RT_RELAY_LEADING("eq", "ne"));
}

[[gnu::naked, gnu::target("arm")]] size_t other_words(const uint32_t*, const uint32_t*, size_t) {
  asm(RT_RELAY_LEADING("ne", "eq"));
}

}  // namespace rt::relay

// clang-format on

#endif
