// A test application: sets mode 0x13 (320 x 200, 256 colours), then one
// child sets mode 0x101 (640 x 480, 256 colours), draws a red line along
// row 10 and ends; the parent says "joined" once the child has ended and
// returns. The shutdown then waits for a key and restores the start-up
// mode.
//
// With CHILD_FIRST=1 in the environment the parent sets no mode first: the
// child's is the first, the child says "drawn by PID" and ends on a key.
// The parent then, by PARENT:
//   unset     joins the child and ends without a key wait;
//   "leaves"  ends on a key once the child has drawn, without waiting for
//             the child, which waits for its own end;
//   "sets"    sets mode 0x13 once the child has drawn, draws a blue line
//             along row 5, says "parent drawn" and joins the child; its
//             shutdown waits for a key.
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runtime.h"

namespace {

bool parent_does(const char* what) {
  const char* parent = std::getenv("PARENT");
  return parent && std::strcmp(parent, what) == 0;
}

void say(const char* text) {
  if (write(1, text, std::strlen(text)) < 0) intr106(99);
}

}  // namespace

extern "C" int32_t progrm() {
  const bool child_first = std::getenv("CHILD_FIRST") != nullptr;
  if (!child_first) intr45(0x13);
  auto* drawn = static_cast<std::atomic<int32_t>*>(intr107(sizeof(std::atomic<int32_t>)));
  if (intr105(1) == 1) {
    intr45(0x101);
    intr43(0, 10);
    intr42(639, 10, 40);  // colour 40: pure red
    char line[32];
    std::snprintf(line, sizeof line, "drawn by %d\n", static_cast<int>(getpid()));
    say(line);
    drawn->store(1);
    if (parent_does("leaves")) {
      for (;;) pause();
    }
    if (child_first) intr7(1);  // a key ends the child
    intr106(1);
  }
  if (child_first && (parent_does("leaves") || parent_does("sets"))) {
    while (!drawn->load()) intr94(1000);
    if (parent_does("leaves")) {
      intr7(1);
      return 0;
    }
    intr45(0x13);
    intr43(0, 5);
    intr42(319, 5, 1);  // colour 1: blue
    say("parent drawn\n");
  }
  intr106(0);
  say("joined\n");
  return 0;
}
