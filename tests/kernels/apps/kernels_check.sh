#!/bin/sh
# pirt-check at the machine's console, and the framebuffer's mode and every
# byte of its memory compared before and after: the check changes nothing.
fb=/sys/class/graphics/fb0
mode() { echo "$(cat $fb/virtual_size) $(cat $fb/bits_per_pixel) $(cat $fb/stride)"; }
before=$(mode)
cat /dev/fb0 >/tmp/fb.before
/apps/kernels_check
status=$?
cat /dev/fb0 >/tmp/fb.after
[ "$(mode)" = "$before" ] && echo "mode_unchanged=1" || echo "mode_unchanged=0"
cmp -s /tmp/fb.before /tmp/fb.after && echo "pixels_unchanged=1" || echo "pixels_unchanged=0"
exit $status
