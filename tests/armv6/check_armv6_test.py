#!/usr/bin/env python3
"""The ARMv6 instruction check against the cross assembler's own knowledge:
every instruction the assembler accepts for ARMv6 + VFP passes, every
instruction it accepts only for a later architecture fails, and so does
compiled ARMv7 code.

usage: check_armv6_test.py CHECKER SAMPLE.cpp WORK_DIR
"""
import os
import subprocess
import sys
import unittest

CHECKER, SAMPLE, WORK = sys.argv[1:4]
AS = "arm-linux-gnueabihf-as"
CXX = "arm-linux-gnueabihf-g++"

ARMV6 = """
add r0, r1, r2, lsl #3 | addseq r0, r0, #1 | rsc r0, r1, r2 | mvnne r3, r4 | lsl r0, r1, #2
umull r0, r1, r2, r3 | umaal r0, r1, r2, r3 | smlabt r0, r1, r2, r3 | smmul r0, r1, r2
qadd r0, r1, r2 | uadd8 r0, r1, r2 | sel r0, r1, r2 | usat r0, #8, r1 | pkhbt r0, r1, r2
uxtb r0, r1 | sxtah r0, r1, r2 | rev r0, r1 | revsh r0, r1 | clz r0, r1
ldrd r0, r1, [r2, #8] | strh r0, [r1], #2 | ldrsb r0, [r1] | ldrex r0, [r1] | strex r0, r1, [r2]
ldmdb r0!, {r1, r2} | push {r4, lr} | pop {r4, pc} | swp r0, r1, [r2] | pld [r0]
bx lr | blx r3 | mcr p15, 0, r0, c7, c10, 5 | mrs r0, apsr | cpsid i | setend be | svc #0
vadd.f64 d0, d1, d2 | vmul.f32 s0, s1, s2 | vdiv.f64 d15, d14, d13 | vsqrt.f32 s3, s4
vcmpe.f64 d0, #0 | vmrs APSR_nzcv, fpscr | vcvt.s32.f64 s0, d1 | vcvtr.s32.f32 s0, s1
vcvt.f64.f32 d0, s1 | vmov r0, r1, d2 | vmov.32 d3[1], r0 | vmov.f64 d0, d1 | vnmla.f64 d0, d1, d2
vldr d0, [r0, #8] | vstmia r0!, {d8-d15} | vpush {d8} | vpop {s16-s17} | vnegne.f64 d0, d0
"""

LATER = """
movw r0, #0x1234 | movt r0, #0x5678 | rbit r0, r1 | udiv r0, r1, r2 | sdiv r0, r1, r2
bfi r0, r1, #3, #4 | bfc r0, #3, #4 | ubfx r0, r1, #3, #4 | sbfx r0, r1, #3, #4 | mls r0, r1, r2, r3
dmb ish | dsb sy | isb sy | ldrexb r0, [r1] | strexh r0, r1, [r2] | ldrexd r0, r1, [r2] | clrex
ldrht r0, [r1] | pli [r0] | yield | wfe | sev
vmov.f64 d0, #1.0 | vmov.f32 s0, #0.5 | vcvt.f64.s32 d0, d0, #16 | vadd.f64 d16, d17, d18
vadd.i32 q0, q1, q2 | vadd.f32 d0, d1, d2 | vfma.f64 d0, d1, d2 | vld1.8 {d0}, [r0]
vmov.8 d0[1], r0
"""

# The assembler takes these for -mfpu=vfp too, but half precision came after
# VFPv2 (with VFPv3's fp16 extension).
HALF_PRECISION = "vcvtb.f32.f16 s0, s1 | vcvtt.f16.f32 s0, s1"

# The section of the division entries that start-up takes only where the
# processor divides.
HARDWARE_DIVISION = ".text.rt_hardware_division"
DIVIDE = "udiv r0, r1, r2 | sdiv r3, r4, r5"

THUMB = "cbz r0, 1f | it eq | moveq r0, r1 | 1: nop | ldr.w r0, [r1, #4]"


def instructions(table):
    return [i.strip() for row in table.strip().splitlines() for i in row.split("|")]


def assemble(name, text, march, mfpu, thumb=False, section=".text"):
    source = os.path.join(WORK, name + ".s")
    obj = os.path.join(WORK, name + ".o")
    with open(source, "w") as f:
        f.write(f'.syntax unified\n.section {section},"ax",%progbits\n' +
                (".thumb\n" if thumb else ".arm\n") + text + "\n")
    subprocess.run([AS, "-W", f"-march={march}", f"-mfpu={mfpu}", source, "-o", obj], check=True)
    return obj


def checked(obj):
    return subprocess.run([sys.executable, CHECKER, obj], capture_output=True, text=True)


class CheckArmv6(unittest.TestCase):
    def test_armv6_and_vfp2_instructions_pass(self):
        for n, insn in enumerate(instructions(ARMV6)):
            with self.subTest(insn):
                result = checked(assemble(f"v6_{n}", insn, "armv6", "vfp"))
                self.assertEqual(result.returncode, 0, result.stderr)

    def test_later_instructions_fail(self):
        for n, insn in enumerate(instructions(LATER)):
            with self.subTest(insn):
                # The assembler confirms that ARMv6 + VFP does not have it ...
                refused = subprocess.run(
                    [AS, "-march=armv6", "-mfpu=vfp", "-o", os.devnull],
                    input=f".syntax unified\n.arm\n{insn}\n", capture_output=True, text=True)
                self.assertNotEqual(refused.returncode, 0, f"{insn} assembles for ARMv6")
                # ... and the check refuses the object built for ARMv7.
                result = checked(assemble(f"v7_{n}", insn, "armv7ve", "neon-vfpv4"))
                self.assertEqual(result.returncode, 1, result.stdout)
                self.assertIn("not ARMv6", result.stderr)

    def test_divide_passes_in_the_hardware_division_section_only(self):
        sections = {HARDWARE_DIVISION: 0, ".text": 1, HARDWARE_DIVISION + "_more": 1,
                    ".text.rt_software_division": 1}
        for n, insn in enumerate(instructions(DIVIDE)):
            for section, status in sections.items():
                with self.subTest(insn=insn, section=section):
                    obj = assemble(f"div_{n}_{len(section)}", f"{insn}\nbx lr", "armv7ve",
                                   "vfp", section=section)
                    result = checked(obj)
                    self.assertEqual(result.returncode, status, result.stdout + result.stderr)
                    if status == 0:
                        self.assertIn("but 1 divide instructions", result.stdout)

    def test_hardware_division_section_allows_nothing_else(self):
        divide = {i.split()[0] for i in instructions(DIVIDE)}
        others = [i for i in instructions(LATER) if i.split()[0] not in divide]
        for n, insn in enumerate(others):
            with self.subTest(insn):
                obj = assemble(f"hw_{n}", f"udiv r0, r1, r2\n{insn}", "armv7ve", "neon-vfpv4",
                               section=HARDWARE_DIVISION)
                result = checked(obj)
                self.assertEqual(result.returncode, 1, result.stdout)

    def test_half_precision_fails(self):
        for n, insn in enumerate(instructions(HALF_PRECISION)):
            with self.subTest(insn):
                result = checked(assemble(f"f16_{n}", insn, "armv7-a", "vfpv3-fp16"))
                self.assertEqual(result.returncode, 1, result.stdout)

    def test_thumb_code_fails(self):
        result = checked(assemble("thumb", "\n".join(THUMB.split(" | ")), "armv7-a", "vfp",
                                  thumb=True))
        self.assertEqual(result.returncode, 1)
        self.assertIn("Thumb code", result.stderr)

    def test_compiled_code_fails_for_armv7_and_passes_for_armv6(self):
        flags = {"armv7": ["-march=armv7-a", "-mthumb", "-mfpu=vfpv3-d16"],
                 "armv6": ["-march=armv6", "-marm", "-mfpu=vfp"]}
        for arch, options in flags.items():
            with self.subTest(arch):
                obj = os.path.join(WORK, f"sample_{arch}.o")
                subprocess.run([CXX, "-O2", "-std=c++20", "-mfloat-abi=hard", *options, "-c",
                                SAMPLE, "-o", obj], check=True)
                self.assertEqual(checked(obj).returncode, 0 if arch == "armv6" else 1)


if __name__ == "__main__":
    os.makedirs(WORK, exist_ok=True)
    unittest.main(argv=sys.argv[:1], verbosity=2)
