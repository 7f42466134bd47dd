// The command line of `vscreen run [options] -- PROGRAM [ARGS...]`.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace viewer {

enum class output_kind { automatic, window, terminal, framebuffer, none };

struct options {
  output_kind output = output_kind::automatic;
  std::string framebuffer_device = "/dev/fb0";
  int zoom = 0;        // 0: the largest that fits the desktop
  int fps = 0;         // 0: 30 in a window, 15 elsewhere
  std::string mode;    // start-up mode WIDTHxHEIGHTxBITS of a new screen
  std::string screen;  // the screen file; empty: a temporary one
  std::string record;  // animated GIF of the run
  std::string png;     // the last picture at exit
  std::string keys;    // the program's keys, for the status line
  std::vector<std::string> program;
};

// The options, or an error message in error.
std::optional<options> parse_options(const std::vector<std::string>& args, std::string& error);

// The help text; usage() is this build's.
std::string usage_of(bool with_png);
std::string usage();

}  // namespace viewer
