/*
 * Puts standard input in raw mode, gives its saved settings back, and finds the terminal's size.
 */
#include "user_terminal.h"

#include <sys/ioctl.h>
#include <unistd.h>

namespace viewer {

user_terminal::user_terminal() {
  if (!isatty(0) || tcgetattr(0, &original_) != 0) return;
  saved_ = true;
  termios raw = original_;
  cfmakeraw(&raw);
  tcsetattr(0, TCSANOW, &raw);
}

user_terminal::~user_terminal() { restore(); }

void user_terminal::restore() {
  if (saved_) tcsetattr(0, TCSAFLUSH, &original_);
  // Makes a second call, such as the destructor's after an explicit restore(), do nothing.
  saved_ = false;
}

void user_terminal::size(int& columns, int& rows) {
  winsize ws{};
  // With output redirected, standard input may still know the size.
  const bool known = ioctl(1, TIOCGWINSZ, &ws) == 0 || ioctl(0, TIOCGWINSZ, &ws) == 0;
  columns = known && ws.ws_col ? ws.ws_col : 80;
  rows = known && ws.ws_row ? ws.ws_row : 24;
}

}  // namespace viewer
