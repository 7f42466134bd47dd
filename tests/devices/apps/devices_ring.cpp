// Shows what device 8 delivers: the codes of ten characters, then, read
// again from the start, two decimal numbers.
#include "runtime.h"

extern "C" int32_t progrm() {
  for (int i = 0; i < 10; ++i) {
    intr11(0, intr7(8));
    intr8(0, ' ');
  }
  intr8(0, ';');
  intr13(8);
  intr11(0, intr10(8));
  intr8(0, ' ');
  intr11(0, intr10(8));
  intr8(0, ';');
  return 0;
}
