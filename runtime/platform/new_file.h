// Files that the run-time and its tools make by name.
#pragma once

#include <sys/types.h>

namespace rt {

// Makes path as a new file (flags and mode as for open; close-on-exec) and
// gives its descriptor, or -1 with errno. Anything already there, a
// symbolic link above all, makes it fail with EEXIST: a name in a folder
// that others can write is never followed to a file of someone else's.
int create_new_file(const char* path, int flags, mode_t mode);

}  // namespace rt
