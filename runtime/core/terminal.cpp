/*
 * Reads and sets the terminal modes of descriptor 0; setraw edits the settings in force, so they
 * must be saved before it runs.
 */
#include "core/terminal.h"

#include <sys/ioctl.h>

namespace rt {

termios read_terminal() {
  termios t{};
  ioctl(0, TCGETS, &t);  // not a terminal: the settings stay as they are
  return t;
}

// TCSETSF lets pending output drain and discards input not yet read.
void write_terminal(const termios& settings) { ioctl(0, TCSETSF, &settings); }

void setraw() {
  termios t = read_terminal();
  t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | INPCK | ISTRIP | INLCR | IGNCR |
                                      ICRNL | IXON);
  t.c_oflag = OPOST | ONLCR;
  t.c_lflag &= ~static_cast<tcflag_t>(ISIG | ICANON | ECHO | IEXTEN);
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  write_terminal(t);
}

}  // namespace rt
