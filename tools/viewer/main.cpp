// vscreen: runs a program of the run-time on a virtual screen and shows it.
#include <cstdio>
#include <string>
#include <vector>

#include "options.h"
#include "session.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  const auto o = viewer::parse_options(args, error);
  if (!o) {
    std::fprintf(stderr, "vscreen: %s\n%s", error.c_str(), viewer::usage);
    return 2;
  }
  return viewer::run_session(*o);
}
