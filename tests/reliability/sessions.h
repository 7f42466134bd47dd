// The processes of a session: the harness starts each application in a
// session of its own, which its children keep even when orphaned.
#pragma once

#include <dirent.h>
#include <sys/types.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace reliability_test {

enum class zombies { counted, left_out };

// Processes whose session is sid; -1 when /proc cannot be read.
inline int processes_in_session(pid_t sid, zombies z = zombies::counted) {
  int count = 0;
  DIR* proc = opendir("/proc");
  if (!proc) return -1;
  while (dirent* entry = readdir(proc)) {
    if (std::atoi(entry->d_name) <= 0) continue;
    std::ifstream stat(std::string("/proc/") + entry->d_name + "/stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    // "pid (command) state ppid pgrp session ...": the command may hold ')'.
    const auto close = line.rfind(')');
    char state = 0;
    int parent = 0, group = 0, session = 0;
    if (close == std::string::npos ||
        std::sscanf(line.c_str() + close + 1, " %c %d %d %d", &state, &parent, &group, &session) !=
            4 ||
        session != sid)
      continue;
    if (z == zombies::left_out && (state == 'Z' || state == 'X')) continue;
    ++count;
  }
  closedir(proc);
  return count;
}

}  // namespace reliability_test
