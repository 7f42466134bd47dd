// Writes as many bytes to the block printer (device 5) as its first word
// says, then ends; the shutdown writes out what is held.
#include "runtime.h"

extern "C" int32_t progrm() {
  const int32_t count = intr10(8);
  for (int32_t i = 0; i < count; ++i) intr8(5, 'a' + i % 26);
  intr12a(0, "printed ");
  intr11(0, count);
  intr8(0, ';');
  return 0;
}
