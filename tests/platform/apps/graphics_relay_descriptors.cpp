// A test application: sets mode 0x13, which the relay shows from the
// in-memory screen, and runs a shell through system() that lists the
// descriptors it got ("fd N -> what", then "listed"). It returns; the
// shutdown waits for a key and ends the relay. At the exit, after the
// shutdown, it lists what is still mapped of the device (the file named by
// FRAMEBUFFER) apart from the run-time's own screen mapping and the header
// page that each open descriptor of a virtual screen keeps mapped, as
// "still mapped: ..." lines, then says "maps read".
#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/core.h"
#include "runtime.h"

namespace {

// The descriptors of this process open on the file at path.
int descriptors_of(const char* path) {
  DIR* fds = opendir("/proc/self/fd");
  if (!fds) return -1;
  int n = 0;
  while (const dirent* e = readdir(fds)) {
    char link[300], target[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%s", e->d_name);
    const ssize_t length = readlink(link, target, sizeof target - 1);
    if (length <= 0) continue;
    target[length] = 0;
    n += std::strcmp(target, path) == 0;
  }
  closedir(fds);
  return n;
}

void list_device_mappings() {
  const char* device = std::getenv("FRAMEBUFFER");
  FILE* maps = std::fopen("/proc/self/maps", "r");
  if (!device || !maps) return;
  const auto drawn = reinterpret_cast<uintptr_t>(dseg.framebuf);
  int headers = 0;
  char line[4096];
  while (std::fgets(line, sizeof line, maps)) {
    if (!std::strstr(line, device)) continue;
    unsigned long from = 0, to = 0, offset = 1;
    if (std::sscanf(line, "%lx-%lx %*s %lx", &from, &to, &offset) != 3) continue;
    if (from <= drawn && drawn < to) continue;
    if (offset == 0 && to - from == 4096 && ++headers) continue;
    std::printf("still mapped: %s", line);
  }
  std::fclose(maps);
  const int open = descriptors_of(device);
  if (headers > open)
    std::printf("still mapped: %d header pages for %d descriptors\n", headers, open);
  std::printf("maps read\n");
  std::fflush(stdout);
}

}  // namespace

extern "C" int32_t progrm() {
  std::atexit(list_device_mappings);  // before the relay's own, so it runs after it
  intr45(0x13);
  std::fflush(stdout);
  if (std::system("for f in /proc/self/fd/*; do echo \"fd ${f##*/} -> $(readlink \"$f\")\"; done; "
                  "echo listed") != 0)
    return 97;
  return 0;
}
