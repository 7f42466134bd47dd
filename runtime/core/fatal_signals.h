// Fatal signals: the process that owns the terminal gives the user back the
// terminal settings and then, through the screen's hook, the start-up video
// mode; every process writes out the printer's and the file device's
// buffers. Then it dies of the same signal, so its parent sees the true
// cause. Signals that come while the first one is handled wait: the first
// one ends the process.
#pragma once

#include <signal.h>
#include <termios.h>

namespace rt {

// Called once at start-up with the settings to restore.
void install_fatal_handlers(const termios& saved);

// True in the process that ran the start-up; the children it makes leave
// the terminal and the screen to it.
bool owns_terminal();

// The signal that ends a child when its parent has ended, handled so that
// the child writes out its own buffered output first (within a few
// seconds): SIGHUP, as when the terminal closes; where SIGHUP was ignored
// at start (nohup), SIGTERM, which the child then handles whatever the
// start found. Called in the child.
int take_parent_end_signal();

// The signal mask of a helper thread: everything waits for the
// application's thread except a fault of the helper's own, which ends the
// program through the same path.
sigset_t held_in_helper_threads();

// A screen restore that uses only async-signal-safe calls; the graphics
// subsystem sets it once it has mapped the framebuffer. Gives the one set
// before, so that a caller can run it from its own.
using screen_restorer = void (*)();
screen_restorer set_screen_restorer(screen_restorer restore);

}  // namespace rt
