/*
 * Gathers what the process can tell about its environment and descriptors, then turns those facts
 * into an ordered list of outputs to try. The second step reads nothing but its arguments.
 */
#include "output_choice.h"

#include <unistd.h>

#include <cstdlib>
#include <regex>

namespace viewer {

surroundings look_around(const std::string& framebuffer_device) {
  auto set = [](const char* name) { return std::getenv(name) && *std::getenv(name); };
  // ttyname can give null even for a terminal, so the pointer is tested before it becomes a
  // std::string below.
  const char* input = isatty(0) ? ttyname(0) : nullptr;
  return {set("DISPLAY") || set("WAYLAND_DISPLAY"), input && is_text_console(input),
          access(framebuffer_device.c_str(), W_OK) == 0, isatty(1) == 1};
}

bool is_text_console(const std::string& terminal_name) {
  static const std::regex console("/dev/(tty([1-9]|[1-5][0-9]|6[0-3])|console)");
  return std::regex_match(terminal_name, console);
}

std::vector<output_kind> automatic_outputs(const surroundings& here, bool window_built) {
  std::vector<output_kind> kinds;
  if (here.display && window_built) kinds.push_back(output_kind::window);
  // The device alone is not enough: it may be writable while standard input is some other kind of
  // terminal.
  if (here.text_console && here.framebuffer_writable) kinds.push_back(output_kind::framebuffer);
  if (here.terminal) kinds.push_back(output_kind::terminal);
  kinds.push_back(output_kind::none);
  return kinds;
}

}  // namespace viewer
