@ The division entries for 32-bit ARM and the software division behind
@ them, written for ARM state, where every instruction can be conditional
@ and the compare-subtract steps have one size, so that the entry into them
@ is a computed jump. Only instructions that ARMv6 has are used (clz came
@ with ARMv5).
@
@ Registers follow the procedure-call standard: arguments in r0 and r1, r2,
@ r3 and ip free, results in r0 (and r1 for the 64-bit unsigned result).

#include "numbers/division_layout.h"

	.syntax unified
	.arm
	.text

@ The entries jump to the division chosen at start-up (rt_division): one
@ load of its address, one load into pc, which leave the arguments and lr
@ as the caller set them.
.macro rt_division_jump slot
#if defined(__PIC__)
	ldr	ip, 1f
0:	add	ip, pc, ip
	ldr	pc, [ip, #\slot]
1:	.word	rt_division - (0b + 8)
#else
	ldr	ip, =rt_division
	ldr	pc, [ip, #\slot]
	.ltorg
#endif
.endm

@ The address of remain into REG: a literal in a static program; in a
@ position-independent one a literal with its distance from the pc, one
@ for each place that stores the remainder (rt_remain_literal ID).
.macro rt_remain_address reg, id
#if defined(__PIC__)
	ldr	\reg, .Lremain_at\id
.Lremain_pc\id:
	add	\reg, pc, \reg
#else
	ldr	\reg, =dseg + RT_DSEG_REMAIN
#endif
.endm

.macro rt_remain_literal id
#if defined(__PIC__)
.Lremain_at\id:
	.word	dseg + RT_DSEG_REMAIN - (.Lremain_pc\id + 8)
#endif
.endm

	.p2align 2
	.global	rt_udivmod
	.type	rt_udivmod, %function
rt_udivmod:
	rt_division_jump RT_DIVISION_UDIVMOD
	.size	rt_udivmod, . - rt_udivmod

	.p2align 2
	.global	sdivx
	.type	sdivx, %function
sdivx:
	rt_division_jump RT_DIVISION_SDIVX
	.size	sdivx, . - sdivx

@ One step at shift k: compare the remainder with the shifted divisor,
@ subtract it if it fits, shift the carry (set when it fitted) into the
@ quotient. Steps run from shift 31 down to 0, 12 bytes each; the table
@ before them holds, for every s, the distance from the jump to the step
@ for s. The entry for the s in a register loads from the table that
@ follows the jump, whose pc reads as the table plus 4.

@ Quotient in the low word (r0), remainder in the high word (r1).
	.p2align 2
	.global	rt_udivmod_software
	.type	rt_udivmod_software, %function
rt_udivmod_software:
	@ One subtraction tells divisor 0 (a borrow) and 1 (zero) from the rest.
	subs	r2, r1, #1
	bls	8f
	cmp	r0, r1
	bls	7f
	tst	r1, r2
	beq	6f
	clz	r3, r0
	clz	r2, r1
	sub	r3, r2, r3
	mov	r2, #0
	ldr	r3, [pc, r3, lsl #2]
	add	pc, pc, r3
.Ludiv_table:
	.irp	k, 0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,31
	.word	.Ludiv_step\k - (.Ludiv_table + 4)
	.endr
	.irp	k, 31,30,29,28,27,26,25,24,23,22,21,20,19,18,17,16,15,14,13,12,11,10,9,8,7,6,5,4,3,2,1,0
.Ludiv_step\k:
	cmp	r0, r1, lsl #\k
	subcs	r0, r0, r1, lsl #\k
	adc	r2, r2, r2
	.endr
	mov	r1, r0
	mov	r0, r2
	bx	lr
	@ A power of two: shift and mask.
6:	clz	r3, r1
	and	r1, r0, r2
	rsb	r3, r3, #31
	mov	r0, r0, lsr r3
	bx	lr
	@ Not above the divisor: below it, quotient 0 and the dividend left;
	@ equal to it, quotient 1 and nothing left.
7:	movcc	r1, r0
	movcc	r0, #0
	moveq	r1, #0
	moveq	r0, #1
	bx	lr
	@ Divisor 1: the dividend, nothing left. Divisor 0: the error.
8:	movcs	r1, #0
	bxcs	lr
	b	rt_udiv_by_zero
	.size	rt_udivmod_software, . - rt_udivmod_software

@ The magnitudes are divided; ip keeps the signs. Its bit 31 is the
@ quotient's sign (the divisor's sign against the dividend's); its bit 0 is
@ the divisor's lowest bit against the dividend's sign, and since negation
@ keeps the lowest bit, the magnitude of the divisor gives the dividend's
@ sign back from it at the end.
	.p2align 2
	.global	rt_sdivx_software
	.type	rt_sdivx_software, %function
rt_sdivx_software:
	eor	ip, r1, r0, asr #31
	cmp	r1, #0
	rsbmi	r1, r1, #0
	subs	r2, r1, #1
	bls	8f
	movs	r3, r0
	rsbmi	r3, r0, #0
	cmp	r3, r1
	bls	7f
	tst	r1, r2
	beq	6f
	clz	r2, r3
	clz	r0, r1
	sub	r2, r0, r2
	mov	r0, #0
	ldr	r2, [pc, r2, lsl #2]
	add	pc, pc, r2
.Lsdiv_table:
	.irp	k, 0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,31
	.word	.Lsdiv_step\k - (.Lsdiv_table + 4)
	.endr
	.irp	k, 31,30,29,28,27,26,25,24,23,22,21,20,19,18,17,16,15,14,13,12,11,10,9,8,7,6,5,4,3,2,1,0
.Lsdiv_step\k:
	cmp	r3, r1, lsl #\k
	subcs	r3, r3, r1, lsl #\k
	adc	r0, r0, r0
	.endr
	@ Here the divisor's magnitude is below 2^31 (2^31 is a power of two),
	@ so ip ^ r1 has the quotient's sign in bit 31 and the dividend's in
	@ bit 0, which the shift moves into the carry.
	eor	r2, ip, r1
	asrs	r2, r2, #1
	rsbmi	r0, r0, #0
	rsbcs	r3, r3, #0
	rt_remain_address r2, 1
	str	r3, [r2]
	bx	lr
	@ A power of two: shift and mask the magnitudes, then the signs.
6:	and	r2, r3, r2
	clz	r1, r1
	rsb	r1, r1, #31
	mov	r3, r3, lsr r1
	cmp	r0, #0
	rsbmi	r2, r2, #0
	rt_remain_address r1, 2
	str	r2, [r1]
	eor	r0, r3, ip, asr #31
	sub	r0, r0, ip, asr #31
	bx	lr
	@ Magnitude not above the divisor's: below it, quotient 0 and the
	@ dividend left; equal to it, quotient 1 or -1 and nothing left.
7:	moveq	r0, #0
	rt_remain_address r2, 3
	str	r0, [r2]
	movcc	r0, #0
	moveq	r0, ip, asr #31
	orreq	r0, r0, #1
	bx	lr
	@ Divisor 1 or -1: the dividend or its negation (ip ^ r0 has the
	@ divisor's sign), nothing left. Divisor 0: the error.
8:	bcc	5f
	teq	ip, r0
	rsbmi	r0, r0, #0
	mov	r3, #0
	rt_remain_address r2, 4
	str	r3, [r2]
	bx	lr
5:	b	rt_sdiv_by_zero
	rt_remain_literal 1
	rt_remain_literal 2
	rt_remain_literal 3
	rt_remain_literal 4
#if !defined(__PIC__)
	.ltorg
#endif
	.size	rt_sdivx_software, . - rt_sdivx_software

	.section .note.GNU-stack, "", %progbits
