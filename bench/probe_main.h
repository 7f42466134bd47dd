// The command line of the instruction-count probes: OPERATION COUNT runs
// the named operation COUNT times.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>

struct probe_operation {
  const char* name;
  void (*run)(int count);
};

template <size_t N>
int run_probe(const char* program, const probe_operation (&operations)[N], int argc, char** argv) {
  if (argc == 3) {
    for (const probe_operation& op : operations) {
      if (std::strcmp(argv[1], op.name) == 0) {
        op.run(std::atoi(argv[2]));
        return 0;
      }
    }
  }
  std::fprintf(stderr, "usage: %s OPERATION COUNT; operations:", program);
  for (const probe_operation& op : operations) std::fprintf(stderr, " %s", op.name);
  std::fprintf(stderr, "\n");
  return 2;
}
