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
// PLACEHOLDER: dispatch and device 8, needed by the real-number text forms.
int32_t chin() { return 26; }
void chout(int32_t) {}
void psopno() {}
int32_t psin() { return 26; }
}  // namespace rt

// PLACEHOLDER: needed by the real-number text forms.
extern "C" void intr12b(const char*) {}
