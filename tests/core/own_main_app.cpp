// A program with a main of its own that hands the run to rt_main: it needs
// no progrm, and gets the library's start-up and shutdown all the same.
#include <unistd.h>

#include <cstring>

#include "runtime.h"

namespace {

void say(const char* text) { write(1, text, std::strlen(text)); }

int32_t body() {
  intr45(0x103);  // leaves the start-up mode: the shutdown waits for a key
  say("body;");
  return 9;
}

}  // namespace

int main(int argc, char** argv) {
  say("own main;");
  return rt_main(argc, argv, body);
}
