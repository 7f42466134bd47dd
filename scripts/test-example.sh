#!/bin/sh
# Builds examples/hello outside the tree against the installed run-time and
# runs it on a virtual screen.
#   test-example.sh BUILD [TOOLCHAIN_FILE EMULATOR]
# BUILD is a built tree (build/native, build/arm, build/arm64). Its run-time
# is installed into BUILD/example/prefix; the example is configured with the
# CMake package and with pkg-config (natively also with FetchContent of the
# tree), built, and run: it must greet on the console, draw on its virtual
# screen and end with status 0.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
toolchain=${2:-}
emulator=${3:-}
work=$build/example
rm -rf "$work"
cmake --install "$build" --prefix "$work/prefix" >/dev/null
pcdir=$(dirname "$(find "$work/prefix" -name pirt.pc)")
ways="package pkg-config"
[ -n "$toolchain" ] || ways="$ways fetch"
for way in $ways; do
  out=$work/$way
  # A cross build searches only its target's root: name the package there.
  if [ -n "$toolchain" ]; then
    set -- -DCMAKE_TOOLCHAIN_FILE="$toolchain" -Dpirt_DIR="$(dirname "$pcdir")/cmake/pirt"
  else
    set -- -DCMAKE_PREFIX_PATH="$work/prefix" -DPIRT_SOURCE_DIR="$root"
  fi
  set -- "$@" -DHELLO_WITH="$way"
  PKG_CONFIG_LIBDIR=$pcdir cmake -S "$root/examples/hello" -B "$out" "$@" >"$work/$way.log" 2>&1 &&
    cmake --build "$out" --target hello >>"$work/$way.log" 2>&1 || {
    cat "$work/$way.log"
    echo "examples ($way): build failed"
    exit 1
  }
  # The shutdown waits for a key after the mode change: the pipe gives one.
  status=0
  echo | FRAMEBUFFER=$out/hello.vscreen $emulator "$out/hello" >"$out/hello.out" 2>&1 || status=$?
  if [ "$status" -ne 0 ] || ! grep -q "Hello from device 0" "$out/hello.out" || [ ! -s "$out/hello.vscreen" ]; then
    cat "$out/hello.out"
    echo "examples ($way): the program failed (status $status)"
    exit 1
  fi
done
line=$(printf '%-12s passed: hello with %s for %s' examples "$(echo $ways | sed 's/ /, /g')" \
  "$(basename "$build")")
echo "$line"
# make test keeps the line for its summary.
[ -z "${RT_SUMMARY:-}" ] || echo "$line" >>"$RT_SUMMARY"
