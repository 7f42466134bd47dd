// Opening a device named by the system or the environment.
#pragma once

namespace rt {

// Opens path with flags, without waiting (a FIFO with no writer would hold
// the start-up for ever) and closed at exec (a sound player gets none of
// the run-time's descriptors). Only a character device, or a regular file
// standing in for one, is taken: -1 for anything else. The descriptor
// keeps O_NONBLOCK only when flags ask for it.
int open_device(const char* path, int flags);

}  // namespace rt
