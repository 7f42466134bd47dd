#!/bin/sh
# Counts the ARM instructions that one call of an operation executes, from
# qemu's execution trace: -d in_asm logs each translated block with its
# instructions, -d exec with nochain logs every execution of a block.
# Blocks are charged to the function that qemu names for them, so only the
# operation's own functions count, not the probe's loop. Conditional
# instructions that do not execute are counted, as the processor issues them.
#
# The division is counted on each path of each ARM build, on the processor
# the build is for: the armhf build (ARMv6 in ARM state, VFP hard-float) on
# qemu's Cortex-A7 (the Pi 2), with its divider and told to divide in
# software (RT_DIVISION=software); the ARMv6 build (armel libraries, VFP
# soft-float calls) on the ARM1176 of the Pi Zero and Pi 1, which has no
# divider; the arm64 build on the Cortex-A76 of the Pi 5, both paths. The
# software division of the 32-bit builds is counted against libgcc's
# ARM-state routines from the armel cross libgcc, divided on the same
# operands by bench/libgcc_division_probe.cpp; the hardware division against
# a fixed number of instructions a call.
#
# Usage: instruction-counts.sh ARM_BUILD_DIR OUTPUT.tsv
# The ARMv6 and arm64 probes are built beside ARM_BUILD_DIR, in
# ARM_BUILD_DIRv6 and ARM_BUILD_DIR64.
# Writes: row, what is measured, our instructions per call, libgcc's (or
# nothing where there is no reference), the most a call or refresh may
# take (or nothing).
set -e
build=$1
out=$2
[ -n "$build" ] && [ -n "$out" ] || { echo "usage: $0 ARM_BUILD_DIR OUTPUT.tsv" >&2; exit 2; }
for tool in qemu-arm qemu-aarch64 arm-linux-gnueabihf-g++ arm-linux-gnueabi-g++ aarch64-linux-gnu-g++; do
  if ! command -v $tool >/dev/null; then
    echo "instruction-counts: no $tool; counts not made" >&2
    exit 0
  fi
done
top=$(cd "$(dirname "$0")/.." && pwd)
flags="-fno-pie -march=armv6 -marm -mfpu=vfp -mfloat-abi=hard"
# probe BUILD_DIR TOOLCHAIN [cmake arguments]: builds the probe there.
probe() {
  dir=$1
  toolchain=$2
  shift 2
  cmake -S "$top" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_TOOLCHAIN_FILE="$top/cmake/$toolchain.cmake" "$@" >/dev/null
  cmake --build "$dir" --target instruction_probe -j "${JOBS:-4}" >/dev/null
}
probe "$build" arm-linux-gnueabihf -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags"
probe "${build}v6" arm-linux-gnueabi
probe "${build}64" aarch64-linux-gnu
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
log="$work/trace"
calls=4000

# libgcc's __udivsi3 and __divsi3 with their remainder entries, renamed so
# that they cannot meet the toolchain's own; without the armel libgcc the
# reference column stays empty.
reference=
libgcc=$(ls /usr/lib/gcc-cross/arm-linux-gnueabi/*/libgcc.a 2>/dev/null | sort -V | tail -n 1)
if [ -n "$libgcc" ]; then
  (cd "$work" && ar x "$libgcc" _udivsi3.o _divsi3.o)
  for o in _udivsi3 _divsi3; do
    arm-linux-gnueabihf-objcopy --remove-section=.ARM.attributes \
      --redefine-sym __udivsi3=libgcc_udivsi3 --redefine-sym __aeabi_uidiv=libgcc_uidiv \
      --redefine-sym __aeabi_uidivmod=libgcc_uidivmod \
      --redefine-sym .udivsi3_skip_div0_test=libgcc_udivsi3_skip_div0_test \
      --redefine-sym __divsi3=libgcc_divsi3 --redefine-sym __aeabi_idiv=libgcc_idiv \
      --redefine-sym __aeabi_idivmod=libgcc_idivmod \
      --redefine-sym .divsi3_skip_div0_test=libgcc_divsi3_skip_div0_test \
      --redefine-sym __aeabi_idiv0=libgcc_idiv0 "$work/$o.o" "$work/libgcc$o.o"
  done
  reference="$build/bench/libgcc_division_probe"
  # shellcheck disable=SC2086
  arm-linux-gnueabihf-g++ -std=c++20 -O2 $flags -static -no-pie \
    "$top/bench/libgcc_division_probe.cpp" "$work/libgcc_udivsi3.o" "$work/libgcc_divsi3.o" \
    -o "$reference"
else
  echo "instruction-counts: no armel libgcc (libgcc-12-dev-armel-cross); no reference counts" >&2
fi

# tally LOG SYMBOLS CALLS: instructions per call in the trace LOG, of the
# blocks charged to SYMBOLS (a regular expression on the names qemu gives
# the blocks) or, for SYMBOLS "between", the median over the CALLS spans
# from a call of relay_probe_begin to one of relay_probe_end of every
# block executed in the span.
tally() {
  python3 - "$@" <<'PY'
import re, sys
log, symbols, calls = sys.argv[1], sys.argv[2], int(sys.argv[3])
between = symbols == "between"
symbols = re.compile(symbols)
size = {}      # guest address of a block -> instructions in it
executed = 0
spans = []     # instructions of each span between the markers
block = None
inside = False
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
        if not m:
            continue
        if between:
            if m.group(2) == "relay_probe_begin":
                inside = True
                spans.append(0)
            elif m.group(2) == "relay_probe_end":
                inside = False
            elif inside:
                spans[-1] += size[int(m.group(1), 16)]
        elif symbols.match(m.group(2)):
            executed += size[int(m.group(1), 16)]
if between:
    if len(spans) != calls:
        sys.exit("tally: %d spans between the markers, %d expected" % (len(spans), calls))
    spans.sort()
    print(spans[calls // 2] if calls % 2 else (spans[calls // 2 - 1] + spans[calls // 2]) / 2)
else:
    print(executed / calls)
PY
}

# count "EMULATOR" PROBE OPERATION SYMBOLS: instructions per call charged to
# SYMBOLS. The emulator's words may start with settings of the environment.
count() {
  # shellcheck disable=SC2086
  env $1 -d in_asm,exec,nochain -D "$log" "$2" "$3" "$calls" </dev/null >/dev/null
  tally "$log" "$4" "$calls"
}

entries='rt_udivmod|sdivx|rt_(udivmod|sdivx)_(software|hardware)|rt_[su]div_by_zero'
ours_division="^($entries)\$"
ours_random="^(intr1|intr0|$entries)\$"
libgcc_division='^libgcc_'
libgcc_random='^(libgcc_|.*libgcc_random.*)'
qemu_v7="qemu-arm -cpu cortex-a7"
qemu_v6="qemu-arm -cpu arm1176"
qemu_a76="qemu-aarch64 -cpu cortex-a76"

# libgcc's counts, one per operation, the same for every 32-bit row.
reference_count() {
  cached="$work/reference-$1"
  [ -f "$cached" ] || count qemu-arm "$reference" "$1" "$2" >"$cached"
  cat "$cached"
}

# row ID WHAT EMULATOR PROBE OPERATION OURS THEIRS EXTRA LIMIT: one line of
# the table; THEIRS empty or no reference probe leaves libgcc's column
# empty, EXTRA is added to libgcc's count, LIMIT is the most a call may take.
row() {
  mine=$(count "$3" "$4" "$5" "$6")
  ref=
  if [ -n "$reference" ] && [ -n "$7" ]; then
    ref=$(python3 -c "print($(reference_count "$5" "$7") + $8)")
  fi
  printf '%s\t%s\t%.1f\t%s\t%s\n' "$1" "$2" "$mine" \
    "$( [ -n "$ref" ] && printf '%.1f' "$ref")" "$9" >>"$out"
}

: >"$out"
# configuration; probe; emulator, after settings of the environment;
# compared with: libgcc, the hardware limits, or nothing; what
while IFS=';' read -r config dir emulator against where; do
  # operation; our functions; libgcc's functions; instructions added to
  # libgcc's count (the store of remain that its signed entry leaves to the
  # caller); the most a hardware division may take; what is measured
  while IFS=';' read -r op ours theirs extra limit what; do
    [ "$against" = libgcc ] || theirs=
    [ "$against" = limit ] || limit=
    row "$config/$op" "$what: $where" "$emulator" "$dir/bench/instruction_probe" "$op" "$ours" \
      "$theirs" "$extra" "$limit"
  done <<LIST
udiv-uniform;$ours_division;$libgcc_division;0;10;udiv on uniform random 32-bit operands
udiv-10;$ours_division;$libgcc_division;0;10;udiv of uniform random dividends by 10
udiv-7;$ours_division;$libgcc_division;0;10;udiv of uniform random dividends by 7
sdivx-uniform;$ours_division;$libgcc_division;1;12;sdivx on uniform random 32-bit operands
sdivx-10;$ours_division;$libgcc_division;1;12;sdivx of uniform random dividends by 10
sdivx-7;$ours_division;$libgcc_division;1;12;sdivx of uniform random dividends by 7
intr1-100;$ours_random;$libgcc_random;0;;intr1(100), two signed divisions a call
LIST
done <<CONFIGS
armhf-software;$build;RT_DIVISION=software $qemu_v7;libgcc;armhf, software (Cortex-A7 with RT_DIVISION=software)
armhf-hardware;$build;$qemu_v7;limit;armhf, divider (Cortex-A7)
armv6;${build}v6;$qemu_v6;libgcc;ARMv6 build, software (ARM1176)
arm64-software;${build}64;RT_DIVISION=software $qemu_a76;none;arm64, software (Cortex-A76 with RT_DIVISION=software)
arm64-hardware;${build}64;$qemu_a76;limit;arm64, divider (Cortex-A76)
CONFIGS
# The point: intr41 alone, on the ARMv6 build of the Pi Zero and Pi 1 and
# the arm64 build of the Pi 5, at most the 17 instructions it took on ARMv6
# when its timed target (twice a plain store loop's time, which a call with
# its clip, depth and data-area loads cannot reach) gave way to this one.
row point-armv6 "intr41 per pixel, 8-bit pixels of an 800 x 600 virtual screen: ARMv6 build (ARM1176)" \
  "$qemu_v6" "${build}v6/bench/instruction_probe" point '^intr41$' "" 0 17
row point-arm64 "intr41 per pixel, 8-bit pixels of an 800 x 600 virtual screen: arm64 (Cortex-A76)" \
  "$qemu_a76" "${build}64/bench/instruction_probe" point '^intr41$' "" 0 17

# The relay's refreshes: bench/relay_probe built for the ARM1176 with the
# armel toolchain (whose C library's memcpy and memset, which a refresh
# calls, are ARMv5 code) and run under qemu's ARM1176; everything between
# the probe's markers counts, and each row is the median of REFRESHES
# refreshes in its situation (the demo's pace over 31, each with its own 15
# random bars). Each row has the most instructions it may take.
armv6="${build}v6"
cmake --build "$armv6" --target relay_probe -j "${JOBS:-4}" >/dev/null
while IFS=';' read -r op refreshes limit what; do
  [ -n "$op" ] || continue
  qemu-arm -cpu arm1176 -d in_asm,exec,nochain -D "$log" "$armv6/bench/relay_probe" "$op" "$refreshes" >/dev/null
  printf '%s\t%s\t%.0f\t\t%s\n' "$op" "$what" "$(tally "$log" between "$refreshes")" "$limit" >>"$out"
done <<LIST
relay-idle;5;240000;relay refresh, the demo's 800 x 600 x 8 screen on a 1280 x 800 x 32 device: nothing changed (every row compared), median of 5
relay-pace;31;600000;the same, 15 random bars redrawn (the demo's start-up pace), median of 31 refreshes each with bars of its own
relay-every-pixel-from-still;3;1900000;the same, every pixel changed after a refresh that found nothing, median of 3
relay-every-pixel-while-changing;3;1900000;the same, every pixel changed after a refresh that changed every pixel, median of 3
relay-redraw;3;2400000;the same, all redrawn (new mode, colour map or device): black around, every pixel, median of 3
LIST
