// Where the viewer shows the program's screen and its console output.
#pragma once

#include <string_view>

#include "picture.h"

namespace viewer {

class program_input;

class output {
 public:
  virtual ~output() = default;
  // Shows a new picture of the visible page.
  virtual void show(const picture& screen) = 0;
  // Shows what the program wrote to its console.
  virtual void console(std::string_view bytes) = 0;
  // Hands the user's input that this output collects to the program; false
  // once the user asked to close the viewer.
  virtual bool pump(program_input& input) = 0;
  // The user's terminal changed its size.
  virtual void resized(int /*columns*/, int /*rows*/) {}
};

}  // namespace viewer

namespace viewer {

// Shows nothing; the program's console output goes to standard output.
class null_output : public output {
 public:
  void show(const picture&) override {}
  void console(std::string_view bytes) override;
  bool pump(program_input&) override { return true; }
};

}  // namespace viewer
