#!/bin/sh
# Builds examples/hello outside the tree against an installed run-time and
# runs it on a virtual screen: it must greet on the console, draw on its
# virtual screen and end with status 0.
#   hello-against.sh PREFIX WORK LABEL "WAYS" [TOOLCHAIN_FILE EMULATOR]
# PREFIX holds include/ and the library folder (lib/ or lib/<multiarch>).
# WAYS are package (the CMake package), pkg-config and fetch (FetchContent
# of this tree). LABEL starts the line that names a failure.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
prefix=$1
work=$2
label=$3
ways=$4
toolchain=${5:-}
emulator=${6:-}
pcdir=$(dirname "$(find "$prefix" -name pirt.pc)")
mkdir -p "$work"
for way in $ways; do
  out=$work/$way
  # A cross build searches only its target's folders: name the package there.
  if [ -n "$toolchain" ]; then
    set -- -DCMAKE_TOOLCHAIN_FILE="$toolchain" -Dpirt_DIR="$(dirname "$pcdir")/cmake/pirt"
  else
    set -- -DCMAKE_PREFIX_PATH="$prefix" -DPIRT_SOURCE_DIR="$root"
  fi
  set -- "$@" -DHELLO_WITH="$way" -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
  PKG_CONFIG_LIBDIR=$pcdir cmake -S "$root/examples/hello" -B "$out" "$@" >"$work/$way.log" 2>&1 &&
    cmake --build "$out" --target hello >>"$work/$way.log" 2>&1 || {
    cat "$work/$way.log"
    echo "$label ($way): build failed"
    exit 1
  }
  # hello sees <pirt/...> only, never the run-time's own folders.
  if ! python3 -c 'import json, sys
for entry in json.load(open(sys.argv[1])):
    if entry["file"].endswith("/hello.cpp") and sys.argv[2] in entry["command"]:
        sys.exit(entry["command"])' "$out/compile_commands.json" "$root/runtime"; then
    echo "$label ($way): the run-time's own folders are on the include path"
    exit 1
  fi
  # The shutdown waits for a key after the mode change: the pipe gives one.
  status=0
  echo | FRAMEBUFFER=$out/hello.vscreen $emulator "$out/hello" >"$out/hello.out" 2>&1 || status=$?
  if [ "$status" -ne 0 ] || ! grep -q "Hello from device 0" "$out/hello.out" || [ ! -s "$out/hello.vscreen" ]; then
    cat "$out/hello.out"
    echo "$label ($way): the program failed (status $status)"
    exit 1
  fi
done
