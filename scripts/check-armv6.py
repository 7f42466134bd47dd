#!/usr/bin/env python3
"""Fails when ARM objects hold an instruction that an ARM1176 (ARMv6 in ARM
state with VFPv2, the Pi Zero and Pi 1) does not have.

usage: check-armv6.py [--objdump PROGRAM] OBJECT_OR_ARCHIVE...

Every disassembled instruction must be a 4-byte ARM-state encoding (no
Thumb), its mnemonic, less condition and data type, must be on the ARMv6
and VFPv2 list below, and VFP operands must stay within VFPv2: no Q
registers, D registers d0-d15 only, no immediate moves or fixed-point
conversions, and only the f32, f64, s32, u32 and 32-bit data types.

One exception: the section .text.rt_hardware_division holds the division
entries that start-up takes only where the kernel reports a divide
instruction, and udiv and sdiv are allowed there, and nowhere else.
"""
import argparse
import re
import subprocess
import sys

CONDITIONS = "eq ne cs hs cc lo mi pl vs vc hi ls ge lt gt le al".split()


def flag_forms(*names):
    """A data-processing or multiply mnemonic with and without the S flag."""
    return set(names) | {n + "s" for n in names}


def parallel_forms():
    """The ARMv6 SIMD additions on words, halfwords and bytes."""
    ops = "add16 sub16 add8 sub8 asx sax addsubx subaddx".split()
    return {p + op for p in "s q sh u uq uh".split() for op in ops}


ARM = (
    flag_forms("and", "eor", "sub", "rsb", "add", "adc", "sbc", "rsc", "orr", "mov", "bic", "mvn",
               "lsl", "lsr", "asr", "ror", "rrx", "mul", "mla", "umull", "umlal", "smull", "smlal")
    | {"tst", "teq", "cmp", "cmn", "umaal"}
    # Signed multiplies of halfwords (ARMv5TE) and the ARMv6 dual multiplies.
    | {"smul" + x + y for x in "bt" for y in "bt"} | {"smla" + x + y for x in "bt" for y in "bt"}
    | {"smlal" + x + y for x in "bt" for y in "bt"}
    | {"smulwb", "smulwt", "smlawb", "smlawt"}
    | {"smuad", "smuadx", "smusd", "smusdx", "smlad", "smladx", "smlsd", "smlsdx", "smlald",
       "smlaldx", "smlsld", "smlsldx", "smmul", "smmulr", "smmla", "smmlar", "smmls", "smmlsr"}
    | {"qadd", "qsub", "qdadd", "qdsub", "ssat", "usat", "ssat16", "usat16"}
    | parallel_forms()
    | {"sxtb", "sxth", "sxtb16", "uxtb", "uxth", "uxtb16",
       "sxtab", "sxtah", "sxtab16", "uxtab", "uxtah", "uxtab16"}
    | {"clz", "rev", "rev16", "revsh", "pkhbt", "pkhtb", "sel", "usad8", "usada8"}
    | {"b", "bl", "bx", "blx", "bxj"}
    | {"ldr", "str", "ldrb", "strb", "ldrh", "strh", "ldrsb", "ldrsh", "ldrd", "strd",
       "ldrt", "strt", "ldrbt", "strbt", "push", "pop", "swp", "swpb", "ldrex", "strex", "pld"}
    | {m + s for m in ("ldm", "stm") for s in ("", "ia", "ib", "da", "db", "fd", "fa", "ed", "ea")}
    | {"mrs", "msr", "cps", "cpsie", "cpsid", "srs", "rfe", "setend", "svc", "swi", "bkpt", "nop",
       "udf", "mcr", "mrc", "mcrr", "mrrc", "mcr2", "mrc2", "cdp", "cdp2", "ldc", "stc", "ldc2",
       "stc2", "ldcl", "stcl", "srsdb", "srsia", "rfeia", "rfedb"}
)

VFP2 = {"vadd", "vsub", "vmul", "vnmul", "vmla", "vmls", "vnmla", "vnmls", "vdiv", "vsqrt", "vabs",
        "vneg", "vcmp", "vcmpe", "vcvt", "vcvtr", "vmov", "vmrs", "vmsr", "vldr", "vstr", "vpush",
        "vpop", "vldmia", "vldmdb", "vstmia", "vstmdb", "vldm", "vstm"}
VFP2_TYPES = {"f32", "f64", "s32", "u32", "32"}

# Sections whose code runs only on processors that have more than ARMv6, with
# the instructions they may use beyond it.
CHOSEN_AT_RUN_TIME = {".text.rt_hardware_division": {"udiv", "sdiv"}}

# objdump -d: "  1c:\te1b20f9f \tldrexd\tr0, [r2]" (ARM) or "  38:\tb108      \tcbz\t..."
# and "  3c:\tf000 b800 \tb.w\t..." (Thumb).
LINE = re.compile(r"^\s*[0-9a-f]+:\t([0-9a-f ]+?)\s*\t(\S+)\s*(.*)$")
FUNCTION = re.compile(r"^[0-9a-f]+ <(.+)>:$")
FILE = re.compile(r"^(\S.*):\s+file format")
SECTION = re.compile(r"^Disassembly of section (\S+):$")


def base_of(mnemonic, allowed):
    """The listed mnemonic that `mnemonic` is, less one condition code."""
    if mnemonic in allowed:
        return mnemonic
    for cond in CONDITIONS:
        at = mnemonic.find(cond, 1)
        while at > 0:
            candidate = mnemonic[:at] + mnemonic[at + len(cond):]
            if candidate in allowed:
                return candidate
            at = mnemonic.find(cond, at + 1)
    return None


def vfp_fault(mnemonic, operands):
    """Why a VFP instruction is beyond VFPv2, or None."""
    name, *types = mnemonic.split(".")
    if base_of(name, VFP2) is None:
        return "not a VFPv2 instruction"
    if any(t not in VFP2_TYPES for t in types):
        return "data type beyond VFPv2"
    operands = operands.split("@")[0].split(";")[0].lower()
    if re.search(r"\bq\d+\b", operands):
        return "Q registers are NEON"
    if any(int(n) > 15 for n in re.findall(r"\bd(\d+)\b", operands)):
        return "d16-d31 are VFPv3"
    if "#" in operands and base_of(name, {"vmov", "vcvt"}):
        return "immediate moves and fixed-point conversions are VFPv3"
    if types == ["f32"] and re.search(r"\bd\d+\b", operands) and not re.search(r"\bs\d+\b", operands):
        return "f32 on D registers is NEON"
    return None


def fault(encoding, mnemonic, operands, allowed=ARM):
    if mnemonic.startswith("."):
        return None  # literal pool data (.word, .short, .byte)
    if "<UNDEFINED>" in operands or "<UNPREDICTABLE>" in operands:
        return "undefined encoding"
    if not re.fullmatch(r"[0-9a-f]{8}", encoding):
        return "Thumb code (ARMv6 programs run in ARM state)"
    if mnemonic.startswith("v"):
        return vfp_fault(mnemonic, operands)
    if base_of(mnemonic, allowed) is None:
        return "not an ARMv6 instruction"
    return None


def check(objdump, objects):
    listing = subprocess.run([objdump, "-d", *objects], check=True, capture_output=True,
                             text=True).stdout
    where, section, function, count, faults, beyond = "", "", "", 0, [], 0
    for line in listing.splitlines():
        if m := FILE.match(line):
            where = m.group(1)
        elif m := SECTION.match(line):
            section = m.group(1)
        elif m := FUNCTION.match(line):
            function = m.group(1)
        elif m := LINE.match(line):
            encoding, mnemonic, operands = m.groups()
            count += 1
            extra = CHOSEN_AT_RUN_TIME.get(section, set())
            if why := fault(encoding.strip(), mnemonic, operands, ARM | extra):
                faults.append(f"{where} <{function}>: {mnemonic} {operands.strip()}  ({why})")
            elif base_of(mnemonic, extra):
                beyond += 1
    return count, faults, beyond


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--objdump", default="arm-linux-gnueabihf-objdump")
    parser.add_argument("objects", nargs="+")
    args = parser.parse_args()
    count, faults, beyond = check(args.objdump, args.objects)
    for f in faults:
        print(f, file=sys.stderr)
    if faults:
        print(f"armv6 check: {len(faults)} of {count} instructions are not ARMv6 + VFPv2",
              file=sys.stderr)
        return 1
    if count == 0:
        print("armv6 check: no instructions found", file=sys.stderr)
        return 1
    chosen = ", ".join(sorted(CHOSEN_AT_RUN_TIME))
    print(f"armv6 check: {count} instructions in {len(args.objects)} files, all ARMv6 + VFPv2 "
          f"but {beyond} divide instructions in {chosen}, chosen at run time")
    return 0


if __name__ == "__main__":
    sys.exit(main())
