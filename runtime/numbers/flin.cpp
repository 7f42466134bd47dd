// Reading a real from the current device: the digits are gathered into a
// double mantissa and a decimal exponent, then scaled by one multiplication
// or division by ten per decade. Characters that cannot start a number are
// skipped; nothing is reported.
#include <cmath>
#include <cstdint>
#include <type_traits>

#include "devices/devices.h"
#include "devices/ring_reader.h"
#include "devices/scan.h"
#include "numbers/numbers.h"

namespace rt {
namespace {

// Characters through chin, one call each. A device that delivers nothing
// (or a number out of range, with its error) gives the end-of-input mark,
// which ends the number: its 0 or 3 would otherwise be skipped for ever.
struct device_chars {
  int32_t next() { return scan_char(); }
  void finish() const {}
};

// One character with every underscore skipped: either a digit (0 to 9) or
// the character itself.
struct next_char {
  bool is_digit;
  int32_t value;
};

template <typename Chars>
next_char getdig(Chars& in) {
  int32_t c;
  do {
    c = in.next();
  } while (c == '_');
  if (c >= '0' && c <= '9') return {true, c - '0'};
  return {false, c};
}

// The mantissa's digits. While m x 10 + digit stays a whole number that a
// machine word and a double both hold exactly, the two double operations
// are exact, so the digits gather in the word and the double is made once;
// from there on each digit is m x 10 + digit in double arithmetic.
class mantissa {
 public:
  void addin(int32_t digit) {
    if (exact_) {
      if (whole_ <= exact_limit) {
        whole_ = whole_ * 10u + static_cast<word>(digit);
        return;
      }
      m_ = to_double(whole_);
      exact_ = false;
    }
    m_ = m_ * 10.0 + static_cast<double>(digit);
  }
  double value() const { return exact_ ? to_double(whole_) : m_; }

 private:
  // 64 bits where registers have them, 32 on 32-bit targets.
  using word = std::conditional_t<sizeof(void*) >= 8, uint64_t, uint32_t>;
  // The largest whole w with w x 10 + 9 within 2^53 and the word.
  static constexpr word exact_limit = sizeof(word) >= 8
                                          ? static_cast<word>(((uint64_t{1} << 53) - 9) / 10)
                                          : static_cast<word>((0xFFFFFFFFu - 9u) / 10u);
  // Through the signed type where that is the cheaper conversion.
  static double to_double(word w) {
    if constexpr (sizeof(word) >= 8) return static_cast<double>(static_cast<int64_t>(w));
    return static_cast<double>(w);
  }

  bool exact_ = true;
  word whole_ = 0;
  double m_ = 0.0;
};

// The exponent after the letter: everything up to the first digit is
// skipped except "-", which flips its sign, and the end of input, which
// makes it 0. The character after the digits is dropped.
template <typename Chars>
int32_t read_exponent(Chars& in) {
  bool negative = false;
  next_char c = getdig(in);
  while (!c.is_digit) {
    if (c.value == end_of_input) return 0;
    if (c.value == '-') negative = !negative;
    c = getdig(in);
  }
  uint32_t k = 0;
  while (c.is_digit) {
    k = k * 10u + static_cast<uint32_t>(c.value);
    c = getdig(in);
  }
  return static_cast<int32_t>(negative ? 0u - k : k);
}

// After this many steps by ten every double is 0 or infinite (10^-324 to
// 10^309 is less), and further steps would change nothing.
constexpr int32_t steps_to_settle = 700;

// Kept out of line: inlined, GCC keeps m in memory between the steps.
[[gnu::noinline]] double scale(double m, int32_t e) {
  if (e > 0) {
    for (int32_t k = e < steps_to_settle ? e : steps_to_settle; k > 0; --k) m = m * 10.0;
  } else {
    for (int32_t k = e > -steps_to_settle ? -e : steps_to_settle; k > 0; --k) m = m / 10.0;
  }
  return m;
}

template <typename Chars>
double read_real(Chars& in) {
  mantissa m;
  int32_t e = 0;
  bool negative = false;

  next_char c = getdig(in);
  bool fraction = false;
  while (!c.is_digit) {
    if (c.value == end_of_input) return 0.0;
    if (c.value == '-') negative = !negative;
    if (c.value == '.') {
      fraction = true;
      c = getdig(in);
      break;
    }
    c = getdig(in);
  }
  if (!fraction) {
    for (; c.is_digit; c = getdig(in)) m.addin(c.value);
    if (c.value == '.') {
      fraction = true;
      c = getdig(in);
    }
  }
  if (fraction) {
    for (; c.is_digit; c = getdig(in)) {
      m.addin(c.value);
      e = e - 1;
    }
  }
  if (c.value == 'E' || c.value == 'e') {
    e = static_cast<int32_t>(static_cast<uint32_t>(e) + static_cast<uint32_t>(read_exponent(in)));
  }
  const double x = scale(m.value(), e);
  return negative ? -x : x;
}

// A ring reader stores its read position once the number is read.
template <typename Chars>
double read_from(Chars in) {
  const double x = read_real(in);
  in.finish();
  return x;
}

}  // namespace

// The ring is read in place, without a call per character; every other
// device through chin.
double flin() { return reads_ring() ? read_from(ring_reader{}) : read_from(device_chars{}); }

}  // namespace rt
