// Opening a device named by the system or the environment.
#pragma once

namespace rt {

// What may stand in for a device besides a character device.
enum class stand_in { file, file_or_fifo };

// Opens path with flags, without waiting (a FIFO with no writer would hold
// the start-up for ever) and closed at exec (a sound player gets none of
// the run-time's descriptors). Only a character device, or a regular file
// (or, where taken, a FIFO) standing in for one, is taken: -1 for anything
// else. The descriptor keeps O_NONBLOCK only when flags ask for it.
int open_device(const char* path, int flags, stand_in taken = stand_in::file);

}  // namespace rt
