#!/bin/sh
# Counts the 32-bit ARM instructions that one call of an operation executes,
# from qemu-arm's execution trace: -d in_asm logs each translated block with
# its instructions, -d exec with nochain logs every execution of a block.
# Blocks are charged to the function that qemu names for them, so only the
# operation's own functions count, not the probe's loop. Conditional
# instructions that do not execute are counted, as the processor issues them.
#
# Usage: instruction-counts.sh ARM_BUILD_DIR OUTPUT.tsv
# Writes: row, what is measured, instructions per call.
set -e
build=$1
out=$2
[ -n "$build" ] && [ -n "$out" ] || { echo "usage: $0 ARM_BUILD_DIR OUTPUT.tsv" >&2; exit 2; }
if ! command -v qemu-arm >/dev/null || ! command -v arm-linux-gnueabihf-g++ >/dev/null; then
  echo "instruction-counts: no qemu-arm or ARM cross compiler; counts not made" >&2
  exit 0
fi
top=$(cd "$(dirname "$0")/.." && pwd)
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE="$top/cmake/arm-linux-gnueabihf.cmake" >/dev/null
cmake --build "$build" --target instruction_probe -j "$(nproc)" >/dev/null
probe="$build/bench/instruction_probe"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
calls=4000

# operation; functions charged (a regular expression on the symbol), what is measured
division='^(_ZN2rt4udivEjj|_ZN2rt4sdivEii|sdivx|_ZN2rt12_GLOBAL__N_1.*(steps_from|by_zero).*)([.].*)?$'
: >"$out"
while IFS=';' read -r op symbols what; do
  [ -n "$op" ] || continue
  qemu-arm -d in_asm,exec,nochain -D "$log" "$probe" "$op" "$calls" >/dev/null
  python3 - "$log" "$symbols" "$calls" "$op" "$what" >>"$out" <<'PY'
import re, sys
log, symbols, calls, op, what = sys.argv[1], re.compile(sys.argv[2]), int(sys.argv[3]), sys.argv[4], sys.argv[5]
size = {}      # guest address of a block -> instructions in it
executed = 0
block = None
with open(log, errors="replace") as f:
    for line in f:
        if line.startswith("IN:"):
            block = None
            continue
        m = re.match(r"0x([0-9a-f]+):\s", line)
        if m:
            if block is None:
                block = int(m.group(1), 16)
                size[block] = 0
            size[block] += 1
            continue
        block = None
        m = re.match(r"Trace \d+: \S+ \[[0-9a-f]+/([0-9a-f]+)/[^\]]*\] ?(\S*)", line)
        if m and symbols.match(m.group(2)):
            executed += size[int(m.group(1), 16)]
print(f"{op}\t{what}\t{executed / calls:.1f}")
PY
done <<LIST
udiv-uniform;$division;udiv on uniform random 32-bit operands
udiv-10;$division;udiv of uniform random dividends by 10
udiv-7;$division;udiv of uniform random dividends by 7
sdivx-uniform;$division;sdivx on uniform random 32-bit operands
sdivx-10;$division;sdivx of uniform random dividends by 10
sdivx-7;$division;sdivx of uniform random dividends by 7
point;^intr41$;intr41 per pixel, 8-bit pixels of an 800 x 600 virtual screen
LIST
