// Reading a real from the current device: the digits are gathered into a
// double mantissa and a decimal exponent, then scaled by one multiplication
// or division by ten per decade. Characters that cannot start a number are
// skipped; nothing is reported.
#include <cmath>

#include "devices/devices.h"
#include "numbers/numbers.h"

namespace rt {
namespace {

constexpr int32_t end_of_input = 26;

// One character from the device with every underscore skipped: either a
// digit (0 to 9) or the character itself.
struct next_char {
  bool is_digit;
  int32_t value;
};

next_char getdig() {
  int32_t c;
  do {
    c = chin();
  } while (c == '_');
  if (c >= '0' && c <= '9') return {true, c - '0'};
  return {false, c};
}

void addin(double& m, int32_t digit) { m = m * 10.0 + static_cast<double>(digit); }

// The exponent after the letter: everything up to the first digit is
// skipped except "-", which flips its sign, and the end of input, which
// makes it 0. The character after the digits is dropped.
int32_t read_exponent() {
  bool negative = false;
  next_char c = getdig();
  while (!c.is_digit) {
    if (c.value == end_of_input) return 0;
    if (c.value == '-') negative = !negative;
    c = getdig();
  }
  uint32_t k = 0;
  while (c.is_digit) {
    k = k * 10u + static_cast<uint32_t>(c.value);
    c = getdig();
  }
  return static_cast<int32_t>(negative ? 0u - k : k);
}

double scale(double m, int32_t e) {
  // Once the mantissa is 0 or infinite further steps change nothing.
  for (; e > 0 && m != 0.0 && std::isfinite(m); --e) m = m * 10.0;
  for (; e < 0 && m != 0.0 && std::isfinite(m); ++e) m = m / 10.0;
  return m;
}

}  // namespace

double flin() {
  double m = 0.0;
  int32_t e = 0;
  bool negative = false;

  next_char c = getdig();
  bool fraction = false;
  while (!c.is_digit) {
    if (c.value == end_of_input) return 0.0;
    if (c.value == '-') negative = !negative;
    if (c.value == '.') {
      fraction = true;
      c = getdig();
      break;
    }
    c = getdig();
  }
  if (!fraction) {
    for (; c.is_digit; c = getdig()) addin(m, c.value);
    if (c.value == '.') {
      fraction = true;
      c = getdig();
    }
  }
  if (fraction) {
    for (; c.is_digit; c = getdig()) {
      addin(m, c.value);
      e = e - 1;
    }
  }
  if (c.value == 'E' || c.value == 'e') {
    e = static_cast<int32_t>(static_cast<uint32_t>(e) + static_cast<uint32_t>(read_exponent()));
  }
  m = scale(m, e);
  return negative ? -m : m;
}

}  // namespace rt
