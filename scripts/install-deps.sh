#!/bin/sh
# Installs what the build and the tests need on Debian or Raspberry Pi OS;
# with the argument "demo", only what the demo needs (make demo): a
# compiler, CMake, and SDL2 for the viewer's window where there is a display.
# As root it uses apt-get; otherwise it prints the commands to run.
set -e
arch="$(dpkg --print-architecture 2>/dev/null || true)"
packages="cmake make g++"
foreign=""
if [ "${1:-}" = "demo" ]; then
  # The viewer shows the demo in this terminal; a window needs SDL2, and
  # only where there is a display to open it on.
  [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] || packages="$packages libsdl2-dev"
else
  packages="$packages libsdl2-dev libpng-dev libgif-dev googletest libbenchmark-dev clang libclang-rt-14-dev
    clang-format xvfb xdotool python3 pkg-config qemu-user"
  # make deb and its tests: the packages and their checks.
  packages="$packages dpkg-dev lintian"
  # The ARM builds: a cross compiler for each ARM target that is not the
  # machine's own (whose compiler builds for it).
  [ "$arch" = "armhf" ] || packages="$packages g++-arm-linux-gnueabihf"
  [ "$arch" = "arm64" ] || packages="$packages g++-aarch64-linux-gnu"
  # The ARM builds' SDL2, libpng and giflib, so that every architecture's
  # pirt-tools has the window, the PNG and the recording: Debian's multiarch
  # packages of each ARM target that is not the machine's own (the
  # architecture added to dpkg first). They bring the target's libc and
  # libstdc++, which run the packages' programs under qemu and name their
  # dependencies. A multiarch package has the version of the machine's own
  # build, so installing them can upgrade the machine's packages to it.
  for target in armhf arm64; do
    [ "$arch" = "$target" ] && continue
    foreign="$foreign $target"
    packages="$packages libsdl2-dev:$target libpng-dev:$target libgif-dev:$target libstdc++6:$target"
  done
  # The armel libgcc holds the division routines that the instruction
  # counts of make bench compare with.
  [ "$arch" = "armhf" ] || packages="$packages libgcc-12-dev-armel-cross"
  # The ARM1176 build (make armv6, and the relay's and the division's counts
  # in make bench): Debian's armel toolchain, whose libraries run on the
  # ARM1176 model of qemu-arm.
  packages="$packages g++-arm-linux-gnueabi"
  # The emulated machines boot on x86_64 hosts only.
  [ "$arch" != "amd64" ] || packages="$packages qemu-system-x86 qemu-system-arm cpio kmod"
fi
need=""
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || need="$need $p"
done
[ -z "$need" ] && exit 0
# The architectures that dpkg does not know yet, of those the missing
# packages are for.
add=""
for target in $foreign; do
  case "$need" in *":$target"*) ;; *) continue ;; esac
  dpkg --print-foreign-architectures | grep -qx "$target" || add="$add $target"
done
if [ "$(id -u)" -eq 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  for target in $add; do dpkg --add-architecture "$target"; done
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends $need
else
  echo "Missing packages:$need"
  echo "Install them with:"
  for target in $add; do echo "  sudo dpkg --add-architecture $target"; done
  echo "  sudo apt-get update"
  echo "  sudo apt-get install --no-install-recommends$need"
  exit 1
fi
