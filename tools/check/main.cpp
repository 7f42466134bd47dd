// pirt-check: tells, at the console of this machine, what the run-time
// will find and do here, and what to do about each problem. It changes
// nothing: it sets no mode and leaves every device as it found it.
#include <cstdio>
#include <cstring>

#include "checks.h"

namespace {

constexpr char usage[] =
    "usage: pirt-check\n"
    "       pirt-check --help | --version\n"
    "Reports what programs of the pirt run-time find on this machine: the\n"
    "framebuffer, where each depth's modes go, the vertical-blank wait, the page\n"
    "size, the division, the keyboards, the mouse and the groups the user lacks,\n"
    "each problem with what to do. Changes nothing. Exit status 1 when something\n"
    "is to do.\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(usage, stdout);
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("pirt-check %s\n", PIRT_CHECK_VERSION);
    return 0;
  }
  if (argc != 1) {
    std::fputs(usage, stderr);
    return 2;
  }
  check::report r;
  check::group_needs groups;
  check::check_screen(r, groups);
  check::check_processor(r);
  check::check_input(r, groups);
  check::check_groups(r, groups);
  if (r.problems() == 0)
    std::printf("pirt-check: nothing to do\n");
  else
    std::printf("pirt-check: %d thing%s to do\n", r.problems(), r.problems() == 1 ? "" : "s");
  return r.problems() == 0 ? 0 : 1;
}
