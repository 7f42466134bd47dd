#!/bin/sh
# Builds examples/hello outside the tree against the installed run-time and
# runs it on a virtual screen.
#   test-example.sh BUILD [TOOLCHAIN_FILE EMULATOR]
# BUILD is a built tree (build/native, build/arm, build/arm64). Its run-time
# is installed into BUILD/example/prefix; the example is configured with the
# CMake package and with pkg-config (natively also with FetchContent of the
# tree), built, and run (scripts/hello-against.sh).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
work=$build/example
rm -rf "$work"
cmake --install "$build" --prefix "$work/prefix" >/dev/null
ways="package pkg-config"
[ -n "${2:-}" ] || ways="$ways fetch"
shift
"$here/hello-against.sh" "$work/prefix" "$work" examples "$ways" "$@"
line=$(printf '%-12s passed: hello with %s for %s' examples "$(echo $ways | sed 's/ /, /g')" \
  "$(basename "$build")")
echo "$line"
# make test keeps the line for its summary.
[ -z "${RT_SUMMARY:-}" ] || echo "$line" >>"$RT_SUMMARY"
