#!/bin/sh
# Installs what the build and the tests need on Debian or Raspberry Pi OS.
#   install-deps.sh        everything make test needs
#   install-deps.sh demo   what make, make demo and make install need: a
#                          compiler, CMake, libpng (the picture the demo
#                          leaves) and pkg-config (programs built against
#                          the installed library), and SDL2 for the viewer's
#                          window where there is a display
# As root it installs what is missing with apt-get; otherwise it prints every
# command to run first, in order, and fails.
set -e
arch="$(dpkg --print-architecture 2>/dev/null || true)"
packages="cmake make g++ libpng-dev pkg-config"
# Foreign architectures whose packages apt must list.
architectures=""
if [ "${1:-}" = "demo" ]; then
  # The viewer shows the demo in this terminal; a window needs SDL2, and
  # only where there is a display to open it on.
  [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] || packages="$packages libsdl2-dev"
else
  packages="$packages libsdl2-dev libgif-dev googletest libbenchmark-dev clang libclang-rt-14-dev
    clang-format xvfb xdotool python3 qemu-user"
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
    architectures="$architectures $target"
    packages="$packages libsdl2-dev:$target libpng-dev:$target libgif-dev:$target libstdc++6:$target"
  done
  # The armel libgcc holds the division routines that the instruction
  # counts of make bench compare with.
  [ "$arch" = "armhf" ] || packages="$packages libgcc-12-dev-armel-cross"
  # The ARM1176 build (make armv6, and the relay's and the division's counts
  # in make bench): Debian's armel toolchain, whose libraries run on the
  # ARM1176 model of qemu-arm.
  packages="$packages g++-arm-linux-gnueabi"
  # The emulated machines boot on x86_64 hosts only; their ARM kernels come
  # from apt's lists of those architectures too (added above).
  [ "$arch" != "amd64" ] || packages="$packages qemu-system-x86 qemu-system-arm cpio kmod"
  # make test-fresh: a minimal Debian root made from Debian's registry.
  packages="$packages mmdebstrap"
fi

need=""
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || need="$need $p"
done
foreign=""
for a in $architectures; do
  dpkg --print-foreign-architectures | grep -qx "$a" || foreign="$foreign $a"
done
[ -z "$need$foreign" ] && exit 0

# The commands, in order: new architectures first, then fresh lists that
# name every package, then the packages.
commands=""
for a in $foreign; do commands="$commands
dpkg --add-architecture $a"; done
commands="$commands
apt-get update"
[ -z "$need" ] || commands="$commands
apt-get install --no-install-recommends$need"

if [ "$(id -u)" -eq 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  for a in $foreign; do dpkg --add-architecture "$a"; done
  apt-get update -qq
  [ -z "$need" ] || apt-get install -y -qq --no-install-recommends $need
else
  [ -z "$need" ] || echo "Missing packages:$need"
  [ -z "$foreign" ] || echo "apt lists no packages of:$foreign"
  echo "Run these once, then make again:"
  echo "$commands" | sed -n 's/^./  sudo &/p'
  exit 1
fi
