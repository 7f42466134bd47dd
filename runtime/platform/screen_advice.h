// What a user can do about a framebuffer the run-time cannot use: one line
// that names the way out (the viewer, a virtual screen, the groups to
// join), for the first-run message on standard error and the machine
// check alike.
#pragma once

namespace rt {

// The advice for an open or request of the framebuffer that failed with
// error (an errno value), naming program as the one to run; null for an
// error that no advice helps with.
const char* screen_advice(int error);

// Writes the advice on standard error, with the program's name in place
// of PROGRAM, the first time this process is told of an unusable
// framebuffer.
void advise_once(int error);

}  // namespace rt
