// The user's terminal while the viewer runs: raw input, so that every key
// goes to the program as typed, and its settings put back afterwards, also
// when the viewer is stopped by a signal.
#pragma once

#include <termios.h>

namespace viewer {

class user_terminal {
 public:
  // Switches standard input to raw mode when it is a terminal.
  user_terminal();
  ~user_terminal();
  user_terminal(const user_terminal&) = delete;
  user_terminal& operator=(const user_terminal&) = delete;

  bool is_terminal() const { return saved_; }
  // The terminal's size in cells (80 x 24 when unknown).
  static void size(int& columns, int& rows);
  void restore();

 private:
  bool saved_ = false;
  termios original_{};
};

}  // namespace viewer
