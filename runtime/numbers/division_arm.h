// What the ARM-state division entries share: the address of remain.
#pragma once

#if defined(__arm__)

// The address of remain: a literal in a static program; in a
// position-independent one a literal with its distance from the pc, one for
// each place that stores the remainder (RT_REMAIN_LITERALS_n for ids 1 to n).
#if defined(__PIC__)
#define RT_REMAIN_ADDRESS(reg, id) \
  "  ldr " reg ", .Lremain_at" id  \
  "_%=\n"                          \
  ".Lremain_pc" id "_%=: add " reg ", pc, " reg "\n"
#define RT_REMAIN_LITERAL(id) \
  ".Lremain_at" id "_%=: .word dseg + %c[remain] - (.Lremain_pc" id "_%= + 8)\n"
#define RT_REMAIN_LITERALS_1 RT_REMAIN_LITERAL("1")
#define RT_REMAIN_LITERALS_4 \
  RT_REMAIN_LITERAL("1") RT_REMAIN_LITERAL("2") RT_REMAIN_LITERAL("3") RT_REMAIN_LITERAL("4")
#else
#define RT_REMAIN_ADDRESS(reg, id) "  ldr " reg ", =dseg + %c[remain]\n"
#define RT_REMAIN_LITERALS_1 "  .ltorg\n"
#define RT_REMAIN_LITERALS_4 "  .ltorg\n"
#endif

#endif
