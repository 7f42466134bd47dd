// The terminal on standard input: its settings are saved at start-up,
// switched to raw input for the run, and written back at the very end.
#pragma once

#include <termios.h>

namespace rt {

termios read_terminal();
void write_terminal(const termios& settings);
// Raw input with output processing kept: reads block for one byte.
void setraw();

}  // namespace rt
