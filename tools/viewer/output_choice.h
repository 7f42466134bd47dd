// What `--output auto` shows the screen on: a window where there is a
// display, the framebuffer at a Linux text console, else the terminal,
// else nothing. The choice is made from a few facts about the viewer's
// surroundings, gathered apart so that the choice can be tested.
#pragma once

#include <string>
#include <vector>

#include "options.h"

namespace viewer {

struct surroundings {
  bool display = false;               // DISPLAY or WAYLAND_DISPLAY is set
  bool text_console = false;          // standard input is a Linux text console
  bool framebuffer_writable = false;  // the framebuffer device may be written
  bool terminal = false;              // standard output is a terminal
};

// The facts as they are for this process and the framebuffer device.
surroundings look_around(const std::string& framebuffer_device);

// Whether a terminal of this name is a text console of the kernel:
// /dev/tty1 to /dev/tty63, or /dev/console.
bool is_text_console(const std::string& terminal_name);

// The outputs to try in turn; the last one (none) always opens.
std::vector<output_kind> automatic_outputs(const surroundings& here, bool window_built);

}  // namespace viewer
