/*
 * Answers two questions about a process by parsing a single line of its /proc entries; a failed
 * open or extraction yields false.
 */
#include "program_watch.h"

#include <sys/syscall.h>

#include <fstream>
#include <string>

namespace viewer {

bool reads_its_input(pid_t pid) {
  // "NUMBER ARG1 ..." while in a system call, "running" otherwise.
  std::ifstream call("/proc/" + std::to_string(pid) + "/syscall");
  long number = -1;
  std::string fd;
  // The first argument is printed in hexadecimal, hence "0x0" for descriptor 0; the word "running"
  // fails the numeric extraction.
  return call >> number >> fd && number == SYS_read && fd == "0x0";
}

bool has_children(pid_t pid) {
  const std::string id = std::to_string(pid);
  std::ifstream children("/proc/" + id + "/task/" + id + "/children");
  pid_t child = 0;
  return static_cast<bool>(children >> child);
}

}  // namespace viewer
