// Decimal integers on the current device.
#include "devices/devices.h"
#include "devices/scan.h"
#include "numbers/numbers.h"
#include "runtime.h"

namespace rt {

void numout(uint32_t n) {
  const udiv_result d = udiv(n, 10);
  if (d.quot != 0) numout(d.quot);
  chout(static_cast<int32_t>('0' + d.rem));
}

void intout(int32_t n) {
  uint32_t magnitude = static_cast<uint32_t>(n);
  if (n < 0) {
    chout('-');
    magnitude = 0u - magnitude;  // the most negative value stays 2147483648
  }
  numout(magnitude);
}

}  // namespace rt

namespace {

bool is_digit(int32_t ch) { return ch >= '0' && ch <= '9'; }

// The next character after a sign or a digit: "_" is skipped there.
int32_t next_skipping_underscores() {
  int32_t ch;
  do ch = rt::scan_char();
  while (ch == '_');
  return ch;
}

}  // namespace

extern "C" {

void intr11(int32_t device, int32_t n) {
  dseg.nowdev = device;
  rt::intout(n);
}

// Any character that is not part of a number restarts the scan until the
// first digit; after it, the first such character ends the number and is
// consumed. No "+", no overflow check.
int32_t intr10(int32_t device) {
  dseg.nowdev = device;
  for (;;) {
    uint32_t value = 0;
    bool negative = false;
    bool digits = false;
    int32_t ch = rt::scan_char();
    if (ch == '-') {
      negative = true;
      ch = next_skipping_underscores();
    }
    while (is_digit(ch)) {
      value = value * 10u + static_cast<uint32_t>(ch - '0');
      digits = true;
      ch = next_skipping_underscores();
    }
    if (digits || ch == rt::end_of_input) {
      return static_cast<int32_t>(negative ? 0u - value : value);
    }
  }
}

}  // extern "C"
