// The virtual screen behind the framebuffer seam: a file-backed stand-in
// for the kernel's framebuffer device (layout in vscreen_layout.h).
#pragma once

#include <cstddef>

namespace rt::vscreen_device {

bool names_virtual_screen(const char* path);  // the path ends in ".vscreen"

// Opens (creating it in the start-up mode if missing) the virtual screen;
// the descriptor answers the requests below. -1 on failure.
// RT_VSCREEN_FIXED=1 makes it keep its start-up mode and refuse every
// other mode and pan, as the KMS drivers of current kernels do.
// RT_VSCREEN_VSYNC=0 makes it refuse the vertical-blank wait, as drivers
// without one do. RT_VSCREEN_CLEARS=1 makes it clear its pixels at every
// mode set that changes the virtual size as well as the visible size or
// depth, as drivers that allocate their memory anew do.
int open(const char* path);
// Anonymous shared memory for a virtual screen, empty until a process
// opens it: the descriptor is inherited by forked children. -1 on failure.
int memory_file();
// Opens the virtual screen in that memory (making it in the start-up mode
// when empty) through a descriptor of its own; it maps up to all its room
// for pixels whatever the mode, so that a mode set never fails for another
// process's later one. -1 on failure.
int open_memory(int file);
bool is_virtual(int fd);
int ioctl(int fd, unsigned long request, void* arg);
// Maps length bytes of the pixels with the header before them (at, when not
// null, is the mapping's start) and gives where the pixels start.
void* map(int fd, size_t length, void* at);
void close(int fd);

}  // namespace rt::vscreen_device
