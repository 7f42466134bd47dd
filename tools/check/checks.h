// The parts of the check, each asking the run-time's own code what it
// will find and do on this machine, and changing nothing there.
#pragma once

#include "groups.h"
#include "report.h"

namespace check {

// The framebuffer, the route of 8-, 16- and 32-bit modes and the
// vertical-blank wait.
void check_screen(report& r, group_needs& groups);
// The keyboards found by their capabilities, and the mouse.
void check_input(report& r, group_needs& groups);
// The page size and the division.
void check_processor(report& r);
// The groups the user lacks for the devices that refused.
void check_groups(report& r, const group_needs& groups);

}  // namespace check
