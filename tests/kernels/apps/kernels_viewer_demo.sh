#!/bin/sh
# The demo through the viewer: it draws on a virtual screen, and the viewer
# shows that screen converted on /dev/fb0, which keeps its own mode.
exec /apps/vscreen run --output framebuffer -- /apps/kernels_demo
