#!/bin/sh
# Checks the Debian packages of one architecture (make deb):
#   lintian     finds no error in libpirt-dev and pirt-tools
#   layout      unpacked with dpkg-deb -x into a scratch root, the library
#               lies in the multiarch folder, the headers under
#               /usr/include/pirt, the reference pirt(3) in man3, each
#               package has its copyright file
#   hello       examples/hello builds against the unpacked libpirt-dev with
#               the CMake package and with pkg-config, and runs
#   programs    every program of pirt-tools finds its libraries
#   dpkg        (the machine's own architecture) both packages install with
#               dpkg --root into a scratch root with a database of its own,
#               and hello builds against that root
#   test-packages.sh ARCH PACKAGE_DIR [TOOLCHAIN_FILE]
# With a toolchain file the packages are for another architecture: hello is
# cross-built and runs under qemu, the programs under qemu with the cross
# toolchain's libraries. One summary line goes to $RT_SUMMARY.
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
  armhf) emulator=qemu-arm sysroot=/usr/arm-linux-gnueabihf ;;
  arm64) emulator=qemu-aarch64 sysroot=/usr/aarch64-linux-gnu ;;
  *) emulator="" sysroot="" ;;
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
for file in "usr/lib/$multiarch/libruntime.a" "usr/lib/$multiarch/pkgconfig/pirt.pc" \
  "usr/lib/$multiarch/cmake/pirt/pirt-config.cmake" usr/include/pirt/runtime.h \
  usr/include/pirt/version.h usr/share/doc/libpirt-dev/copyright usr/share/doc/pirt-tools/copyright \
  usr/include/pirt/named.h usr/share/man/man3/pirt.3.gz; do
  [ -f "$root/$file" ] || { finish FAILED "the packages hold no /$file"; exit 1; }
done
ran="$ran layout"

"$here/hello-against.sh" "$root/usr" "$work/hello" "packages $arch" "package pkg-config" \
  "$toolchain" "$emulator" || { finish FAILED "hello does not build against libpirt-dev"; exit 1; }
ran="$ran hello"

# The dynamic loader lists a program's libraries and ends; "not found" marks
# one that is missing.
programs="vscreen multiprocessing-demo"
[ -n "$toolchain" ] || programs="$programs vscreen-png"
for program in $programs; do
  if [ -n "$emulator" ]; then
    set -- "$emulator" -L "$sysroot" -E LD_TRACE_LOADED_OBJECTS=1 "$root/usr/bin/$program"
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
