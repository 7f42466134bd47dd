#!/bin/sh
# Installs what the build and the tests need on Debian or Raspberry Pi OS.
# As root it uses apt-get; otherwise it names the packages to install.
set -e
packages="cmake make g++ googletest libbenchmark-dev clang libclang-rt-14-dev libpng-dev
  libsdl2-dev console-data xvfb xdotool qemu-system-x86 qemu-system-arm cpio kmod"
# The 32-bit ARM build: a cross compiler and user-mode emulation, except on
# an armhf machine, whose own compiler builds for the target. The armel
# libgcc holds the division routines that the instruction counts compare with.
if [ "$(dpkg --print-architecture 2>/dev/null)" != "armhf" ]; then
  packages="$packages g++-arm-linux-gnueabihf qemu-user libgcc-12-dev-armel-cross"
fi
need=""
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || need="$need $p"
done
[ -z "$need" ] && exit 0
if [ "$(id -u)" -eq 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends $need
else
  echo "Missing packages:$need"
  echo "Install them with: sudo apt-get install$need"
  exit 1
fi
