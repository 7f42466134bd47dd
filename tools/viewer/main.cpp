// vscreen: runs a program of the run-time on a virtual screen and shows it.
#include <cstdio>
#include <string>
#include <vector>

#include "options.h"
#include "session.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  // Matches only when the word stands alone or directly after run, so `vscreen run -- prog --help`
  // leaves --help to the program.
  auto asked = [&](const char* word) {
    return (args.size() == 1 && args[0] == word) ||
           (args.size() == 2 && args[0] == "run" && args[1] == word);
  };
  if (asked("--help") || asked("-h")) {
    std::fputs(viewer::usage().c_str(), stdout);
    return 0;
  }
  if (asked("--version")) {
    std::printf("vscreen %s\n", VSCREEN_VERSION);
    return 0;
  }
  // Usage that nobody asked for goes to standard error with status 2, like a bad command line.
  if (args.empty()) {
    std::fputs(viewer::usage().c_str(), stderr);
    return 2;
  }
  std::string error;
  const auto o = viewer::parse_options(args, error);
  if (!o) {
    std::fprintf(stderr, "vscreen: %s\n%s", error.c_str(), viewer::usage().c_str());
    return 2;
  }
  return viewer::run_session(*o);
}
