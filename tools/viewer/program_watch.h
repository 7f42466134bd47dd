// What the status line can tell about the program from outside it: whether
// its first process sleeps in a read of its console, and whether it has
// processes of its own. Read from /proc; false where /proc does not say.
#pragma once

#include <sys/types.h>

namespace viewer {

// The process sleeps in read() on its standard input.
bool reads_its_input(pid_t pid);
// The process has at least one child that has not been reaped.
bool has_children(pid_t pid);

}  // namespace viewer
