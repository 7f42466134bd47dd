// The seam between the run-time and the framebuffer: the kernel's device
// or, for a path ending in ".vscreen", a virtual screen in a file that
// answers the same requests. Requests and records are those of
// <linux/fb.h>: FBIOGET_VSCREENINFO, FBIOPUT_VSCREENINFO,
// FBIOGET_FSCREENINFO, FBIOPUTCMAP, FBIOPAN_DISPLAY, FBIO_WAITFORVSYNC.
#pragma once

#include <cstddef>

namespace rt::fb {

// Opens the framebuffer at path read-write; -1 on failure.
int open(const char* path);
// One request on an open framebuffer: 0 on success, -1 on failure.
int ioctl(int fd, unsigned long request, void* arg);
// How far into its mapping the drawing memory starts: 0 for a device; a
// virtual screen is mapped from the start of its file, header and all,
// since the pixels' offset need not be a multiple of the page size
// (16 KiB on the Raspberry Pi 5).
size_t lead(int fd);
// Maps length bytes of the drawing memory, shared, readable and writable,
// and gives where they start, lead(fd) bytes into the mapping; at, when not
// null, is where the mapping must go (it replaces what is mapped there).
// MAP_FAILED on failure.
void* map(int fd, size_t length, void* at);
void close(int fd);

}  // namespace rt::fb
