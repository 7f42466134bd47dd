// A test application whose mode is larger than the stand-in device: mode
// 0x107 (1280 x 1024, 8 bits) with white lines along its first column, its
// last column and its last row, the parts a cut picture would lose. It
// says "drawn" and returns; the shutdown waits for a key.
#include "core/core.h"
#include "runtime.h"

extern "C" int32_t progrm() {
  intr45(0x107);
  intr43(0, 0);
  intr42(0, 1023, 15);
  intr43(1279, 0);
  intr42(1279, 1023, 15);
  intr43(0, 1023);
  intr42(1279, 1023, 15);
  rt::text("drawn");
  return 0;
}
