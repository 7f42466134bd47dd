#!/bin/sh
# Runs the Multiprocessing Demo: on the real screen from a Linux text
# console whose framebuffer is writable (a KMS framebuffer, which refuses the
# demo's 8-bit mode, gets it relayed by the run-time), elsewhere on a virtual screen,
# shown by the viewer when it was built, whose last picture is written out
# as a PNG.
# Usage: run-demo.sh BUILD_DIR
build=${1:-build/native}
program="$build/demo/multiprocessing-demo"

if [ -w /dev/fb0 ] && tty 2>/dev/null | grep -q '^/dev/tty[0-9][0-9]*$'; then
  exec "$program"
fi

screen="$(dirname "$build")/demo.vscreen"
picture="$(dirname "$build")/demo.png"
# The viewer shows the virtual screen live: in a window when there is a
# display, else in this terminal.
if [ -x "$build/bin/vscreen" ]; then
  echo "Keys: 0-9 set the speed, Esc lets the sorts finish and ends the demo."
  rm -f "$picture"
  # A viewer built without libpng shows the demo but keeps no picture; its
  # help offers --png only when it can write one.
  set --
  "$build/bin/vscreen" --help | grep -q -- '--png' && set -- --png "$picture"
  "$build/bin/vscreen" run --output auto "$@" \
    --keys "0-9 set the speed, Esc ends the demo" -- "$program"
  status=$?
  if [ -f "$picture" ]; then
    echo "The picture before the return to text mode is in $picture."
  elif [ $# -eq 0 ]; then
    echo "No picture kept: this viewer was built without libpng (libpng-dev)."
  fi
  exit $status
fi
echo "No writable text console here: running on the virtual screen $screen."
echo "Keys: 0-9 set the speed, Esc lets the sorts finish and ends the demo."
FRAMEBUFFER="$screen" "$program"
status=$?
if "$build/tools/vscreen-png" --kept "$screen" "$picture"; then
  echo "The picture before the return to text mode is in $picture."
fi
exit $status
