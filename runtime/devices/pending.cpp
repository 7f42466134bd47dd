// PLACEHOLDER until the device subsystem lands: delete this file then.
#include "devices/devices.h"
#include "runtime.h"

namespace rt {
void openo5() {}
void openi3() {}
void openo3() {}
void psout(int32_t) {}
void close5() {}
int32_t chin1() { return readstd(); }
void openi1() {}  // PLACEHOLDER: device 6 opens for input as device 1 does
void intout(int32_t n) {
  uint32_t u = static_cast<uint32_t>(n);
  if (n < 0) {
    putcharnow('-');
    u = 0u - u;
  }
  char digits[12];
  int k = 0;
  do {
    digits[k++] = static_cast<char>('0' + u % 10);
    u /= 10;
  } while (u);
  while (k) putcharnow(digits[--k]);
}
}  // namespace rt
