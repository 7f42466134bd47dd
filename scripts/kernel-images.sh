#!/bin/sh
# Prepares what an emulated machine boots: Debian's kernel for MACHINE, the
# modules it loads (with their dependencies, in load order) and a static
# busybox for that architecture. Packages are fetched with apt-get download,
# unpacked with dpkg-deb -x, never installed, and kept under DIR, so a second
# run does nothing.
#
#   scripts/kernel-images.sh MACHINE DIR
#
# MACHINE: amd64, armhf or arm64 (Debian's default kernel of that
# architecture), armhf-6.12 (the 6.12 kernel) or arm64-16k (the 6.12
# kernel with 16 KiB pages).
# Results in DIR/MACHINE: vmlinuz, busybox, modules/*.ko and modules.list
# (the file names in load order). When something cannot be had the script
# says why in DIR/MACHINE/unavailable and still exits 0, so that tests can
# skip.
set -eu
# depmod lives in /usr/sbin, which a user's PATH often leaves out.
PATH="$PATH:/usr/sbin:/sbin"
machine=$1
dir=$2/$machine
virtio="virtio_mmio virtio-gpu virtio_console virtio_input evdev"
# The architecture, the meta package that names the kernel, the modules.
case $machine in
amd64) arch=amd64 flavour=amd64 wanted="vfb" ;;
armhf) arch=armhf flavour=armmp wanted=$virtio ;;
arm64) arch=arm64 flavour=arm64 wanted=$virtio ;;
armhf-6.12) arch=armhf flavour=6.12-armmp wanted=$virtio ;;
arm64-16k) arch=arm64 flavour=6.12-arm64-16k wanted=$virtio ;;
*) echo "unknown machine $machine" >&2; exit 2 ;;
esac
mkdir -p "$dir"
done_already() { [ -f "$dir/ready" ] && grep -qxF "modules: $wanted" "$dir/ready"; }
done_already && exit 0
# Tests prepare their machines in parallel; apt and the tree take turns.
exec 9>"$2/.lock"
flock 9
done_already && exit 0
rm -f "$dir/unavailable" "$dir/ready"

unavailable() {
  echo "$*" >"$dir/unavailable"
  echo "kernel-images: $machine: $*" >&2
  exit 0
}
# What root can mend with apt is a step of set-up for an ordinary user, not
# a reason to skip: the summary counts such tests as failed and names the
# commands (scripts/suite-summary.py).
needs_setup() { unavailable "needs set-up: $*"; }

command -v dpkg-deb >/dev/null || unavailable "dpkg-deb is missing"
command -v depmod >/dev/null || unavailable "depmod is missing (Debian package kmod)"

# Foreign packages need their architecture in apt's lists (root only).
if [ "$arch" != "$(dpkg --print-architecture)" ] &&
  ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
  [ "$(id -u)" -eq 0 ] || needs_setup "sudo dpkg --add-architecture $arch && sudo apt-get update"
  dpkg --add-architecture "$arch"
  apt-get update -qq || true
fi

# The versioned kernel package that the flavour's meta package names.
kernel_package() {
  apt-cache depends "linux-image-$flavour:$arch" 2>/dev/null |
    awk '/Depends: linux-image-[0-9]/ { sub(/:.*/, "", $2); print $2; exit }'
}
kpkg=$(kernel_package)
if [ -z "$kpkg" ] && [ "$(id -u)" -eq 0 ]; then
  apt-get update -qq || true
  kpkg=$(kernel_package)
fi
if [ -z "$kpkg" ]; then
  [ "$(id -u)" -eq 0 ] || needs_setup "sudo apt-get update (apt knows no linux-image-$flavour:$arch)"
  unavailable "apt knows no linux-image-$flavour:$arch"
fi

debs=$dir/debs
mkdir -p "$debs"
fetch() { (cd "$debs" && apt-get download -qq "$1:$arch" 2>/dev/null); }
for p in "$kpkg" busybox-static; do
  ls "$debs/${p}_"*.deb >/dev/null 2>&1 && continue
  # Lists older than the registry name versions it no longer has.
  fetch "$p" && continue
  [ "$(id -u)" -eq 0 ] || needs_setup "sudo apt-get update (apt-get download $p:$arch failed)"
  { apt-get update -qq && fetch "$p"; } || unavailable "apt-get download $p:$arch failed"
done

tree=$dir/tree
rm -rf "$tree"
mkdir -p "$tree"
for deb in "$debs"/*.deb; do dpkg-deb -x "$deb" "$tree"; done
version=$(ls "$tree/lib/modules")
depmod -b "$tree" "$version"

# Load order: each module after everything it depends on.
moddir=$tree/lib/modules/$version
rm -rf "$dir/modules"
mkdir -p "$dir/modules"
: >"$dir/modules.list"
load() {
  local path name dep
  path=$(awk -F: -v m="$1" '{ n = $1; sub(/.*\//, "", n); sub(/\.ko.*$/, "", n);
    gsub(/_/, "-", n); t = m; gsub(/_/, "-", t); if (n == t) { print $1; exit } }' "$moddir/modules.dep")
  [ -n "$path" ] || return 0  # built into the kernel
  name=$(basename "$path")
  grep -qxF "$name" "$dir/modules.list" && return 0
  for dep in $(awk -F: -v p="$path" '$1 == p { print $2 }' "$moddir/modules.dep"); do
    load "$(basename "$dep" | sed 's/\.ko.*$//')"
  done
  cp "$moddir/$path" "$dir/modules/"
  echo "$name" >>"$dir/modules.list"
}
for m in $wanted; do load "$m"; done

cp "$tree/boot/vmlinuz-$version" "$dir/vmlinuz"
cp "$tree/bin/busybox" "$dir/busybox"
rm -rf "$tree"
printf '%s\nmodules: %s\n' "$version" "$wanted" >"$dir/ready"
