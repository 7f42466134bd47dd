#!/bin/busybox sh
# First process of the test machines. The kernel command line names the
# program (run=NAME, from /apps); /modules.load lists the modules to insert,
# one "file parameters..." per line. The program runs on the console's serial
# line as its controlling terminal, so that raw mode applies to that tty.
# When the command line names a control line (control=ttyS1, a serial
# line, or vport0p1, a virtio port), that line answers requests from the
# host: "dump BYTES" sends the first BYTES of /dev/fb0 back, gzip-compressed,
# after "dump SIZE"; "dump BYTES children" first waits until the program has
# forked (the demo's sorters) and every child has ended, so that the picture
# is complete. "describe" answers "describe WIDTH,HEIGHT BITS STRIDE" of
# /dev/fb0.
/bin/busybox --install -s /bin
mkdir -p /dev /proc /sys /tmp
mount -t devtmpfs dev /dev
mount -t proc proc /proc
mount -t sysfs sys /sys
mkdir -p /dev/pts  # pseudo-terminals, for a viewer's program
mount -t devpts devpts /dev/pts
while read -r module parameters; do
  insmod "/modules/$module" $parameters || echo "insmod $module failed"
done </modules.load
# The kernel's text console leaves the framebuffer, whose bytes are the
# program's alone and compared one by one.
for console in /sys/class/vtconsole/vtcon*; do
  grep -q "frame buffer" "$console/name" && echo 0 >"$console/bind"
done

copies() { pidof "${watch:-$run}" | wc -w; }
serve() {
  while [ ! -e "/dev/$control" ]; do sleep 0.1; done
  stty -F "/dev/$control" raw -echo cs8 2>/dev/null  # a serial line, not a virtio port
  while read -r request bytes after; do
    case $request in
    dump)
      if [ "$after" = children ]; then
        while [ "$(copies)" -le 1 ]; do sleep 0.1; done
        while [ "$(copies)" -gt 1 ]; do sleep 0.1; done
      fi
      head -c "$bytes" /dev/fb0 | gzip -1 >/tmp/dump.gz
      echo "dump $(wc -c </tmp/dump.gz)"
      cat /tmp/dump.gz
      ;;
    describe)
      fb=/sys/class/graphics/fb0
      echo "describe $(cat $fb/virtual_size) $(cat $fb/bits_per_pixel) $(cat $fb/stride)"
      ;;
    esac
  done <>"/dev/$control" >&0  # opened once: a virtio port takes one opener
}
[ -n "$control" ] && serve &

echo "MACHINE UP"
setsid cttyhack "/apps/$run"
echo "EXIT=$?"
poweroff -f
