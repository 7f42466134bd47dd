// Hexadecimal integers on a device, and the minimum digit count.
#include "devices/devices.h"
#include "devices/scan.h"
#include "runtime.h"

namespace {

constexpr int max_input_digits = 8;
constexpr int max_output_digits = 16;

// The digit's value, or -1. Letters fold to upper case by clearing bit 5.
int32_t hex_value(int32_t ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch > '9') {
    const int32_t upper = ch & ~0x20;
    if (upper >= 'A' && upper <= 'F') return upper - 'A' + 10;
  }
  return -1;
}

}  // namespace

extern "C" {

// "_" is skipped anywhere; other characters are skipped before the first
// digit and end the number after it. The eighth digit ends it at once.
int32_t intr26(int32_t device) {
  dseg.nowdev = device;
  uint32_t value = 0;
  int taken = 0;
  while (taken < max_input_digits) {
    const int32_t ch = rt::scan_char();
    if (ch == '_') continue;
    if (ch == rt::end_of_input) break;
    const int32_t digit = hex_value(ch);
    if (digit >= 0) {
      value = value * 16u + static_cast<uint32_t>(digit);
      ++taken;
    } else if (taken > 0) {
      break;
    }
  }
  return static_cast<int32_t>(value);
}

// At least hexdigits digits, with leading zeros, upper case, no prefix.
void intr27(int32_t device, int32_t n) {
  dseg.nowdev = device;
  static constexpr char digit_chars[] = "0123456789ABCDEF";
  char digits[max_output_digits];
  uint32_t rest = static_cast<uint32_t>(n);
  int count = 0;
  do {
    digits[count++] = digit_chars[rest & 0xF];
    rest >>= 4;
  } while (count < max_output_digits && (count < dseg.hexdigits || rest != 0));
  while (count > 0) rt::chout(digits[--count]);
}

void intr104(int32_t count) {
  dseg.hexdigits = (count >= 0 && count <= max_output_digits) ? count : 1;
}

}  // extern "C"
