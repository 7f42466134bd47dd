// The screen drawn on the user's terminal in 24-bit-colour half blocks,
// with a status line on the last row: the program's state and keys, and
// its console output. Uses
// the terminal's alternate screen and gives the normal one back at the end.
#pragma once

#include <string>

#include "console_line.h"
#include "halfblock.h"
#include "output.h"

namespace viewer {

class terminal_output : public output {
 public:
  terminal_output(int columns, int rows);
  ~terminal_output() override;

  void show(const picture& screen, const changed_rows& changed) override;
  void console(std::string_view bytes) override;
  bool pump(program_input&) override { return true; }  // the user's keys come from the terminal
  void resized(int columns, int rows) override;
  void state(const std::string& text) override;

 private:
  void status();

  int columns_, rows_;
  halfblock_renderer renderer_;
  console_line line_;
  std::string state_;
  std::string shown_status_;
};

}  // namespace viewer
