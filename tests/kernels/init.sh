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
# /dev/fb0; "forked" answers "forked" once the program has forked; "text"
# answers "text SIZE" and the text of the first virtual console (/dev/vcs1,
# its rows without line ends); "poweroff" ends the machine.
# More settings on the command line: keep_console=1 leaves the kernel's text
# console on the framebuffer; tty=tty1 runs the program on that virtual
# console (its controlling terminal) instead of the serial line; hold=1
# keeps the machine up after the program until "poweroff". Other NAME=value
# words reach the program's environment.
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
if [ "$keep_console" != 1 ]; then
  for console in /sys/class/vtconsole/vtcon*; do
    grep -q "frame buffer" "$console/name" && echo 0 >"$console/bind"
  done
fi
for device in /sys/class/input/event*; do
  [ -e "$device" ] && echo "input ${device##*/}: $(cat "$device/device/name")"
done

copies() { pidof "${watch:-$run}" | wc -w; }
serve() {
  while [ ! -e "/dev/$control" ]; do sleep 0.1; done
  stty -F "/dev/$control" raw -echo cs8 2>/dev/null  # a serial line, not a virtio port
  exec 3<>"/dev/$control" # opened once: a virtio port takes one opener
  # What the host sends before the port is open is lost: it waits for this.
  echo "CONTROL UP" >/dev/console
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
    forked)
      while [ "$(copies)" -le 1 ]; do sleep 0.1; done
      echo forked
      ;;
    text)
      cat /dev/vcs1 >/tmp/text
      echo "text $(wc -c </tmp/text)"
      cat /tmp/text
      ;;
    poweroff) poweroff -f ;;
    esac
  done <&3 >&3
}
[ -n "$control" ] && serve &

echo "MACHINE UP"
if [ -n "$tty" ]; then
  # The shell that setsid starts leads a new session: the first terminal it
  # opens becomes the program's controlling terminal.
  setsid sh -c "exec \"/apps/$run\" <>/dev/$tty >&0 2>&1"
else
  setsid cttyhack "/apps/$run"
fi
status=$?
echo "EXIT=$status"
[ -n "$tty" ] && echo "EXIT=$status" >/dev/$tty
if [ "$hold" = 1 ]; then
  while :; do sleep 1; done
fi
poweroff -f
