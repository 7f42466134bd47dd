@ The relay's word compares for 32-bit ARM, in ARM state with ARMv6
@ instructions only. Each group loads six words of each side with one
@ instruction apiece and compares them in a chain of conditional compares:
@ once one compare stops the chain, the flags keep its answer through the
@ rest of the block, so a block of eight groups needs one branch.
@
@ Registers: r0 and r1 walk a and b, r2 to r12 and lr hold the words; the
@ end of a and its start wait on the stack.

	.syntax unified
	.arm
	.text

@ One group: six words of a against six of b. FIRST is the first compare
@ (cmp to start a chain, or the chain's conditional compare).
.macro rt_relay_group first, chain
	ldmia	r0!, {r2-r7}
	ldmia	r1!, {r8-r12, lr}
	\first	r2, r8
	\chain	r3, r9
	\chain	r4, r10
	\chain	r5, r11
	\chain	r6, r12
	\chain	r7, lr
.endm

@ The leading words whose compare gives condition GO (eq: equal words, ne:
@ differing ones); STOP is its opposite. Returns their number in r0.
.macro rt_relay_leading go, stop
	push	{r0, r4-r11, lr}
	add	r3, r0, r2, lsl #2
	push	{r3}
	@ Blocks of 48 words while that many are left.
	cmp	r2, #48
	blo	3f
1:
	rt_relay_group cmp, cmp\go
	.rept 7
	rt_relay_group cmp\go, cmp\go
	.endr
	b\stop	2f
	ldr	r2, [sp]
	sub	r2, r2, r0
	cmp	r2, #192
	bhs	1b
	b	3f
	@ The block holds the word that stops: its groups are looked at.
2:
	sub	r0, r0, #192
	sub	r1, r1, #192
	@ Groups of six while that many are left.
3:
	ldr	r2, [sp]
	sub	r2, r2, r0
	cmp	r2, #24
	blo	4f
	rt_relay_group cmp, cmp\go
	b\go	3b
	sub	r0, r0, #24
	sub	r1, r1, #24
	@ Word by word up to the end or the word that stops.
4:
	ldr	r2, [sp]
5:
	cmp	r0, r2
	bhs	6f
	ldr	r3, [r0], #4
	ldr	r4, [r1], #4
	cmp	r3, r4
	b\go	5b
	sub	r0, r0, #4
6:
	ldr	r1, [sp, #4]
	sub	r0, r0, r1
	lsr	r0, r0, #2
	add	sp, sp, #8
	pop	{r4-r11, pc}
.endm

@ size_t rt_relay_same_words(const uint32_t* a, const uint32_t* b, size_t n)
	.global	rt_relay_same_words
	.type	rt_relay_same_words, %function
	.p2align 2
rt_relay_same_words:
	rt_relay_leading eq, ne
	.size	rt_relay_same_words, . - rt_relay_same_words

@ size_t rt_relay_other_words(const uint32_t* a, const uint32_t* b, size_t n)
	.global	rt_relay_other_words
	.type	rt_relay_other_words, %function
	.p2align 2
rt_relay_other_words:
	rt_relay_leading ne, eq
	.size	rt_relay_other_words, . - rt_relay_other_words

	.section .note.GNU-stack, "", %progbits
