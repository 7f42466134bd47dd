// One run of a program on a virtual screen: makes the screen, the mouse
// FIFO and the keyboard state file, starts the program, relays the user's
// terminal, shows and records the screen until the program ends, and gives
// back its exit status.
#pragma once

#include "options.h"

namespace viewer {

// The program's exit status, or 2 (with a message on standard error) when
// the viewer could not start it.
int run_session(const options& o);

}  // namespace viewer
