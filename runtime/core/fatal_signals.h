// Fatal signals: the process that owns the terminal gives the user back the
// terminal settings and then, through the screen's hook, the start-up video
// mode; every process writes out the printer's and the file device's
// buffers. Then it dies of the same signal, so its parent sees the true
// cause.
#pragma once

#include <termios.h>

namespace rt {

// Called once at start-up with the settings to restore.
void install_fatal_handlers(const termios& saved);

// A screen restore that uses only async-signal-safe calls; the graphics
// subsystem sets it once it has mapped the framebuffer.
using screen_restorer = void (*)();
void set_screen_restorer(screen_restorer restore);

}  // namespace rt
