// A test application: sets mode 0x13 (320 x 200, 256 colours), then one
// child sets mode 0x101 (640 x 480, 256 colours), draws a red line along
// row 10 and ends; the parent says "joined" once the child has ended and
// returns. The shutdown then waits for a key and restores the start-up
// mode. With CHILD_FIRST=1 in the environment the parent sets no mode: the
// child's is the first, the child ends on a key after "drawn", and the
// parent ends without a key wait.
#include <unistd.h>

#include <cstdlib>

#include "runtime.h"

extern "C" int32_t progrm() {
  const bool child_first = std::getenv("CHILD_FIRST") != nullptr;
  if (!child_first) intr45(0x13);
  if (intr105(1) == 1) {
    intr45(0x101);
    intr43(0, 10);
    intr42(639, 10, 40);  // colour 40: pure red
    if (write(1, "drawn\n", 6) < 0) intr106(99);
    if (child_first) intr7(1);  // a key ends the child
    intr106(1);
  }
  intr106(0);
  if (write(1, "joined\n", 7) < 0) return 99;
  return 0;
}
