#!/bin/sh
# Checks the Debian packages of one architecture (make deb):
#   lintian     finds no error in libpirt-dev and pirt-tools
#   layout      unpacked with dpkg-deb -x into a scratch root, the library
#               lies in the multiarch folder, the headers under
#               /usr/include/pirt, the reference pirt(3) in man3, each
#               package has its copyright file
#   hello       examples/hello builds against the unpacked libpirt-dev with
#               the CMake package and with pkg-config, and runs
#   programs    every program of pirt-tools finds its libraries, and the
#               programs and manual pages are the same on every architecture
#   pictures    vscreen-png writes the picture hello left on its virtual
#               screen, and vscreen run --png writes the same picture of
#               hello run under the viewer (under qemu for another
#               architecture)
#   window      the same with the viewer's window on a private Xvfb
#   dpkg        (the machine's own architecture) both packages install with
#               dpkg --root into a scratch root with a database of its own,
#               and hello builds against that root
#   test-packages.sh ARCH PACKAGE_DIR [TOOLCHAIN_FILE]
# With a toolchain file the packages are for another architecture: hello is
# cross-built and runs under qemu, and so do the programs, with the target's
# libc and libraries from Debian's multiarch packages (installed by
# scripts/install-deps.sh) as on the machine they are made for: the cross
# toolchain's own libc is another build of it, which its loader must not
# mix with theirs. One summary line goes to $RT_SUMMARY.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
arch=$1
dir=$(cd "$2" && pwd)
toolchain=${3:-}
work=$dir/test
rm -rf "$work"
mkdir -p "$work"
ran=""
skipped=""
finish() {
  if [ "$1" = passed ]; then
    line=$(printf '%-12s passed: %s for %s' packages "$(echo $ran | sed 's/ /, /g')" "$arch")
    [ -z "$skipped" ] || line="$line; skipped:$skipped"
  else
    line=$(printf '%-12s FAILED: %s (%s)' packages "$2" "$arch")
  fi
  echo "$line"
  [ -z "${RT_SUMMARY:-}" ] || echo "$line" >>"$RT_SUMMARY"
  [ "$1" = passed ]
}
dev=$(ls "$dir"/libpirt-dev_*_"$arch".deb 2>/dev/null) && tools=$(ls "$dir"/pirt-tools_*_"$arch".deb 2>/dev/null) ||
  { finish FAILED "no libpirt-dev and pirt-tools in $dir"; exit 1; }

case $arch in
  armhf) emulator=qemu-arm ;;
  arm64) emulator=qemu-aarch64 ;;
  *) emulator="" ;;
esac
[ -n "$toolchain" ] || emulator=""

# lintian lives in /usr/bin; its checks need no root.
if command -v lintian >/dev/null; then
  lintian --fail-on error "$dev" "$tools" >"$work/lintian.log" 2>&1 || {
    cat "$work/lintian.log"
    finish FAILED "lintian finds errors"
    exit 1
  }
  ran="$ran lintian"
else
  skipped="$skipped lintian is missing"
fi

root=$work/root
dpkg-deb -x "$dev" "$root"
dpkg-deb -x "$tools" "$root"
multiarch=$(dpkg-architecture -a"$arch" -qDEB_HOST_MULTIARCH 2>/dev/null)
for file in "usr/lib/$multiarch/libpirt.a" "usr/lib/$multiarch/pkgconfig/pirt.pc" \
  "usr/lib/$multiarch/cmake/pirt/pirt-config.cmake" usr/include/pirt/runtime.h \
  usr/include/pirt/version.h usr/share/doc/libpirt-dev/copyright usr/share/doc/pirt-tools/copyright \
  usr/include/pirt/named.h usr/share/man/man3/pirt.3.gz; do
  [ -f "$root/$file" ] || { finish FAILED "the packages hold no /$file"; exit 1; }
done
# The library folder is shared with every other package: ours holds only
# the file named after the project.
libraries=$(cd "$root/usr/lib/$multiarch" && ls ./*.a ./*.so* 2>/dev/null | tr '\n' ' ')
[ "$libraries" = "./libpirt.a " ] || { finish FAILED "the library folder holds $libraries"; exit 1; }
ran="$ran layout"

"$here/hello-against.sh" "$root/usr" "$work/hello" "packages $arch" "package pkg-config" \
  "$toolchain" "$emulator" || { finish FAILED "hello does not build against libpirt-dev"; exit 1; }
ran="$ran hello"

# Every architecture's pirt-tools has the same programs, each with its
# manual page.
programs="multiprocessing-demo pirt-check vscreen vscreen-png"
found=$(ls "$root/usr/bin" | tr '\n' ' ')
[ "$found" = "$programs " ] || { finish FAILED "pirt-tools holds the programs $found"; exit 1; }
for program in $programs; do
  [ -f "$root/usr/share/man/man1/$program.1.gz" ] || { finish FAILED "$program has no manual page"; exit 1; }
done
# The dynamic loader lists a program's libraries and ends; "not found" marks
# one that is missing.
for program in $programs; do
  if [ -n "$emulator" ]; then
    set -- "$emulator" -E LD_TRACE_LOADED_OBJECTS=1 "$root/usr/bin/$program"
  else
    set -- env LD_TRACE_LOADED_OBJECTS=1 "$root/usr/bin/$program"
  fi
  if ! "$@" >"$work/$program.libs" 2>&1 || grep -q "not found" "$work/$program.libs"; then
    cat "$work/$program.libs"
    finish FAILED "/usr/bin/$program does not find its libraries"
    exit 1
  fi
done
ran="$ran programs"

# hello left its framed greeting on its virtual screen; the viewer runs the
# same program (the emulator with it for another architecture, since
# qemu's execve runs host programs only) and writes its last picture.
# Both write the same picture with the same libpng settings: the files are
# the same, byte for byte.
run() {
  if [ -n "$emulator" ]; then "$emulator" "$@"; else "$@"; fi
}
hello=$work/hello/package
pictures=$work/pictures
mkdir -p "$pictures"
run "$root/usr/bin/vscreen-png" --kept "$hello/hello.vscreen" "$pictures/kept.png" >"$pictures/kept.log" 2>&1 || {
  cat "$pictures/kept.log"
  finish FAILED "vscreen-png does not write hello's picture"
  exit 1
}
if [ -n "$emulator" ]; then
  set -- "$(command -v "$emulator")" "$hello/hello"
else
  set -- "$hello/hello"
fi
echo | run "$root/usr/bin/vscreen" run --output none --png "$pictures/viewer.png" -- "$@" \
  >"$pictures/viewer.log" 2>&1 || {
  cat "$pictures/viewer.log"
  finish FAILED "vscreen run --png does not run hello"
  exit 1
}
# An 800 x 600 RGB PNG: the signature, then IHDR with the size, depth 8
# and colour type 2.
header=$(od -An -tx1 -N26 "$pictures/kept.png" | tr -d ' \n')
[ "$header" = 89504e470d0a1a0a0000000d4948445200000320000002580802 ] || {
  finish FAILED "vscreen-png wrote no 800 x 600 RGB PNG ($header)"
  exit 1
}
cmp -s "$pictures/kept.png" "$pictures/viewer.png" ||
  { finish FAILED "vscreen run --png and vscreen-png differ on hello's picture"; exit 1; }
ran="$ran pictures"

# The window, on a private X server: --output window fails when SDL2 opens
# none. hello reads its closing key from /dev/null and ends by itself.
if command -v Xvfb >/dev/null; then
  mkfifo "$pictures/display"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$pictures/display" >"$pictures/xvfb.log" 2>&1 &
  xvfb=$!
  display=""
  read -r display <"$pictures/display" || true
  status=0
  [ -n "$display" ] && DISPLAY=:$display run "$root/usr/bin/vscreen" run --output window \
    --png "$pictures/window.png" -- sh -c 'exec "$@" </dev/null' sh "$@" >"$pictures/window.log" 2>&1 ||
    status=1
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" || true
  if [ "$status" -ne 0 ] || ! cmp -s "$pictures/kept.png" "$pictures/window.png"; then
    cat "$pictures/xvfb.log" "$pictures/window.log"
    finish FAILED "vscreen run --output window does not show hello"
    exit 1
  fi
  ran="$ran window"
else
  skipped="$skipped the window (Xvfb is missing)"
fi

# dpkg --root keeps its database in the scratch root; the machine's own is
# never touched. The packages' dependencies are the machine's, not the
# scratch root's. dpkg looks for ldconfig in the system folders.
if [ -z "$toolchain" ]; then
  installed=$work/installed
  mkdir -p "$installed/var/lib/dpkg/updates" "$installed/var/lib/dpkg/info"
  : >"$installed/var/lib/dpkg/status"
  PATH=$PATH:/usr/sbin:/sbin dpkg --root="$installed" --log=/dev/null --force-not-root --force-depends \
    -i "$dev" "$tools" >"$work/dpkg.log" 2>&1 &&
    dpkg --root="$installed" -s libpirt-dev pirt-tools 2>&1 | grep -c "^Status: install ok installed" |
    grep -qx 2 || {
    cat "$work/dpkg.log"
    finish FAILED "dpkg --root does not install the packages"
    exit 1
  }
  "$here/hello-against.sh" "$installed/usr" "$work/hello-installed" "packages $arch" package ||
    { finish FAILED "hello does not build against the installed libpirt-dev"; exit 1; }
  ran="$ran dpkg"
fi
finish passed
