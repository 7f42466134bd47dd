@ The four-pixel look-up for 32-bit ARM, in ARM state with ARMv6
@ instructions only: uxtb with a rotation takes each byte out in one
@ instruction (GCC spends two), and the four device words go out with one
@ store. Two source words a turn.

	.syntax unified
	.arm
	.text

@ The four pixels of WORD into r5 to r8, stored at r2.
.macro rt_relay_four word
	uxtb	r5, \word
	uxtb	r6, \word, ror #8
	uxtb	r7, \word, ror #16
	lsr	r8, \word, #24
	ldr	r5, [r3, r5, lsl #2]
	ldr	r6, [r3, r6, lsl #2]
	ldr	r7, [r3, r7, lsl #2]
	ldr	r8, [r3, r8, lsl #2]
	stmia	r2!, {r5-r8}
.endm

@ void rt_relay_look_up_words(const uint32_t* src, size_t words, uint32_t* out,
@                             const uint32_t* palette)
@ r0: source, r1: words, r2: out, r3: palette.
	.global	rt_relay_look_up_words
	.type	rt_relay_look_up_words, %function
	.p2align 2
rt_relay_look_up_words:
	push	{r4-r9, lr}
	subs	r1, r1, #2
	blo	2f
1:
	ldmia	r0!, {r4, r9}
	rt_relay_four r4
	rt_relay_four r9
	subs	r1, r1, #2
	bhs	1b
	@ An odd word left: r1 is -1.
2:
	adds	r1, r1, #1
	bne	3f
	ldr	r4, [r0]
	rt_relay_four r4
3:
	pop	{r4-r9, pc}
	.size	rt_relay_look_up_words, . - rt_relay_look_up_words

	.section .note.GNU-stack, "", %progbits
