@ The division entries for 32-bit ARM processors with a divide instruction
@ (Cortex-A7 and later), which start-up chooses where the kernel reports
@ one. They live in a section of their own, the one place of the run-time
@ where the ARMv6 check (scripts/check-armv6.py) allows udiv and sdiv;
@ everything else here is ARMv6. The two instructions are written as their
@ ARM-state encodings, so that the ARMv6 assembler takes them and the
@ object stays ARMv6 in its attributes.

#include "numbers/division_layout.h"

	.syntax unified
	.arm
	.section .text.rt_hardware_division, "ax", %progbits

@ udiv and sdiv rd, rn, rm (register numbers), condition always.
.macro rt_divide opcode, rd, rn, rm
	.inst	\opcode | (\rd << 16) | (\rm << 8) | \rn
.endm

@ Quotient in r0, remainder in r1; divisor 0 goes to the error.
	.p2align 2
	.global	rt_udivmod_hardware
	.type	rt_udivmod_hardware, %function
rt_udivmod_hardware:
	cmp	r1, #0
	beq	rt_udiv_by_zero
	rt_divide 0xe730f010, 2, 0, 1  @ udiv r2, r0, r1
	mul	r3, r2, r1
	sub	r1, r0, r3
	mov	r0, r2
	bx	lr
	.size	rt_udivmod_hardware, . - rt_udivmod_hardware

@ The divider gives -2^31 / -1 as -2^31, the product then wraps, and the
@ remainder is 0, as the software division has them.
	.p2align 2
	.global	rt_sdivx_hardware
	.type	rt_sdivx_hardware, %function
rt_sdivx_hardware:
	cmp	r1, #0
	beq	rt_sdiv_by_zero
	rt_divide 0xe710f010, 2, 0, 1  @ sdiv r2, r0, r1
	mul	r3, r2, r1
	sub	r3, r0, r3
#if defined(__PIC__)
	ldr	r1, .Lremain_at
.Lremain_pc:
	add	r1, pc, r1
#else
	ldr	r1, =dseg + RT_DSEG_REMAIN
#endif
	str	r3, [r1]
	mov	r0, r2
	bx	lr
#if defined(__PIC__)
.Lremain_at:
	.word	dseg + RT_DSEG_REMAIN - (.Lremain_pc + 8)
#else
	.ltorg
#endif
	.size	rt_sdivx_hardware, . - rt_sdivx_hardware

	.section .note.GNU-stack, "", %progbits
