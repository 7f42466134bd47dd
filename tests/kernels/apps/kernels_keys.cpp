// The held-key state on a machine's keyboard: prints "KEYS=n" (the key
// bits of intr93, without the lock flags) each time they change, after
// "KEYS READY", and ends with status 0 once Esc is held.
#include <unistd.h>

#include <cstdio>

#include "runtime.h"

namespace {

void say(const char* text) {
  size_t n = 0;
  while (text[n]) ++n;
  if (write(1, text, n) < 0) _exit(99);
}

}  // namespace

extern "C" int32_t progrm() {
  say("KEYS READY\n");
  int32_t last = 0;
  for (;;) {
    const int32_t keys = intr93() & ~0xF0;
    if (keys != last) {
      char line[32];
      std::snprintf(line, sizeof line, "KEYS=%ld\n", static_cast<long>(keys));
      say(line);
      last = keys;
    }
    if (keys < 0) return 0;  // Esc
    usleep(10000);
  }
}
