// Where the viewer shows the program's screen and its console output.
#pragma once

#include <string>
#include <string_view>

#include "console_text.h"
#include "picture.h"

namespace viewer {

class program_input;

class output {
 public:
  virtual ~output() = default;
  // Shows the visible page, of which the rows marked changed differ from
  // the picture shown last.
  virtual void show(const picture& screen, const changed_rows& changed) = 0;
  // Shows what the program wrote to its console.
  virtual void console(std::string_view bytes) = 0;
  // Hands the user's input that this output collects to the program; false
  // once the user asked to close the viewer.
  virtual bool pump(program_input& input) = 0;
  // What the viewer says about the program: its state and its keys.
  virtual void state(const std::string& /*text*/) {}
  // A descriptor that turns readable when pump() has input to hand on, or
  // -1: an output that collects input without one is pumped every 10 ms.
  virtual int input_fd() const { return -1; }
  // The user's terminal changed its size.
  virtual void resized(int /*columns*/, int /*rows*/) {}
};

}  // namespace viewer

namespace viewer {

// Shows nothing; the program's console text goes to standard output,
// without the sequences that would clear or move about the user's terminal.
class null_output : public output {
 public:
  void show(const picture&, const changed_rows&) override {}
  void console(std::string_view bytes) override;
  bool pump(program_input&) override { return true; }

 private:
  console_text text_;
};

}  // namespace viewer
