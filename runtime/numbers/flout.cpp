// Writing a real to the current device in fixed point, scientific or
// engineering form. All conversion is plain double arithmetic: one division
// by ten per integer digit, one addition for the rounding, and one
// multiplication by ten per digit written. At most 15 digits are computed;
// later digit positions are written as 0. The characters gather in a
// short buffer that goes to the device as one run (chout_run), in order.
#include <cmath>
#include <cstring>

#include "devices/devices.h"
#include "numbers/numbers.h"
#include "runtime.h"

namespace rt {
namespace {

constexpr int32_t sigfig = 15;

// A fraction that is a multiple of 2^-50 times ten is again one, and the
// product is exact in a double (an even number below 2^54, scaled). From
// there on the digits can come from the fixed-point number m x 2^50.
constexpr int32_t grid_bits = 50;
constexpr uint64_t grid_mask = (uint64_t{1} << grid_bits) - 1;

// How many multiplications by ten bring m (0 <= m < 1) onto that grid. A
// double below 1 is a multiple of 2^-q; its product by ten, rounded or
// not, is a multiple of 2^-(q-1), and so is the fraction after the digit.
int32_t steps_to_grid(double m) {
  if (m == 0.0) return 0;
  uint64_t bits;
  std::memcpy(&bits, &m, sizeof bits);
  const int32_t q = 1075 - static_cast<int32_t>(bits >> 52);  // 1075 for subnormals: enough
  return q > grid_bits ? q - grid_bits : 0;
}

// m x 2^50 for an m on the grid, from its bits: targets without a 64-bit
// conversion instruction would call a library routine.
uint64_t to_fixed(double m) {
  uint64_t bits;
  std::memcpy(&bits, &m, sizeof bits);
  const int32_t biased_exponent = static_cast<int32_t>(bits >> 52);
  if (biased_exponent == 0) return 0;  // of the subnormals only 0 is on the grid
  const uint64_t significand = (bits & ((uint64_t{1} << 52) - 1)) | (uint64_t{1} << 52);
  return significand >> (1075 - grid_bits - biased_exponent);
}

// Entry k rounds a value scaled below 1 half up at the k-th digit.
constexpr double rndtbl[16] = {0.5,  0.05,  0.005, 5e-4,  5e-5,  5e-6,  5e-7,  5e-8,
                               5e-9, 5e-10, 5e-11, 5e-12, 5e-13, 5e-14, 5e-15, 5e-16};

// Characters gather in a buffer of this size before they go to the device.
constexpr int32_t text_size = 64;

enum class form { fixed, scientific, engineering };

class real_writer {
 public:
  // text has room for text_size characters.
  real_writer(double x, char8_t* text)
      : text_(text), end_(text), negative_(x < 0.0), m_(std::fabs(x)) {
    shape_ = dseg.form1 > 0 ? form::fixed : dseg.form1 == 0 ? form::scientific : form::engineering;
  }

  [[gnu::always_inline]] void write() {
    switch (shape_) {
      case form::fixed:
        fixpt(dseg.form1);
        flush();
        return;
      case form::scientific:
        normalise(10.0, 1);
        fixpt(2);
        break;
      case form::engineering:
        normalise(1000.0, 3);
        fixpt(4);
        break;
    }
    write_exponent();
  }

 private:
  // Brings a non-zero magnitude into [1, base), counting decades in e_.
  [[gnu::always_inline]] void normalise(double base, int32_t decades) {
    if (m_ == 0.0) return;
    while (m_ < 1.0) {
      m_ = m_ * base;
      e_ -= decades;
    }
    while (!(m_ < base)) {
      m_ = m_ / base;
      e_ += decades;
    }
  }

  [[gnu::always_inline]] void fixpt(int32_t width) {
    bool below1 = m_ < 1.0;
    if (m_ != 0.0) {
      divten();
      if (fround()) below1 = false;
    }
    int32_t spaces = width - n_ - (below1 ? 1 : 0) - (negative_ ? 1 : 0);
    for (; spaces > 0; --spaces) fchout(' ');
    if (negative_) fchout('-');
    if (below1) fchout('0');
    budget_ = sigfig;
    exact_in_ = steps_to_grid(m_);
    digout(n_);
    if (dseg.form2 > 0) {
      fchout('.');
      digout(dseg.form2);
    }
  }

  // Scales m_ below 1; n_ becomes the number of integer digits.
  [[gnu::always_inline]] void divten() {
    n_ = 0;
    while (!(m_ < 1.0)) {
      m_ = m_ / 10.0;
      ++n_;
    }
  }

  // Rounds half up at the last digit written. Returns whether the rounding
  // carried into a new leading digit.
  [[gnu::always_inline]] bool fround() {
    // Unsigned, a negative place and one beyond any int32_t are both above
    // the last computed digit.
    uint32_t k = static_cast<uint32_t>(dseg.form2) + static_cast<uint32_t>(n_);
    if (k > sigfig) k = sigfig;
    m_ = m_ + rndtbl[k];
    if (m_ < 1.0) return false;
    if (shape_ == form::scientific) {
      --n_;
      ++e_;
    } else if (shape_ == form::engineering && n_ == 3) {
      n_ = 0;
      e_ += 3;
    }
    while (!(m_ < 1.0)) {
      m_ = m_ / 10.0;
      ++n_;
    }
    return true;
  }

  // Each digit is one multiplication by ten, truncation and subtraction.
  // Once m_ is on the grid the same steps run exactly on fixed_, off the
  // double's chain of conversions.
  [[gnu::always_inline]] void digout(int32_t count) {
    for (; count > 0 && budget_ > 0 && exact_in_ > 0; --count, --budget_) {
      m_ = m_ * 10.0;
      const int32_t d = static_cast<int32_t>(m_);
      fchout('0' + (d > 9 ? 9 : d));
      // A product of 4 or more is a multiple of its last place, 2^-50 or
      // coarser, and so is the fraction that it leaves.
      exact_in_ = m_ >= 4.0 ? 0 : exact_in_ - 1;
      m_ = m_ - static_cast<double>(d);
    }
    if (count > 0 && budget_ > 0 && exact_in_ == 0) {
      fixed_ = to_fixed(m_);
      exact_in_ = -1;
    }
    for (; count > 0 && budget_ > 0; --count, --budget_) {
      fixed_ = fixed_ * 10;
      fchout('0' + static_cast<int32_t>(fixed_ >> grid_bits));
      fixed_ = fixed_ & grid_mask;
    }
    for (; count > 0; --count) fchout('0');
  }

  // The exponent's significant digits go through intout, after the
  // characters before them.
  [[gnu::always_inline]] void write_exponent() {
    fchout('E');
    uint32_t e = static_cast<uint32_t>(e_);
    if (e_ >= 0) {
      fchout('+');
    } else {
      fchout('-');
      e = 0u - e;
    }
    if (e < 10) {
      fchout('0');
      fchout('0');
    } else if (e < 100) {
      fchout('0');
    }
    flush();
    intout(static_cast<int32_t>(e));
  }

  // The buffer is the caller's: stores of char8_t, unlike those of
  // uint8_t, cannot alias the writer's state, which stays in registers.
  [[gnu::always_inline]] void fchout(int32_t c) {
    *end_++ = static_cast<char8_t>(c);
    if (end_ == text_ + text_size) flush();
  }
  [[gnu::always_inline]] void flush() {
    chout_run(reinterpret_cast<const uint8_t*>(text_), static_cast<int32_t>(end_ - text_));
    end_ = text_;
  }

  char8_t* const text_;
  char8_t* end_;
  form shape_;
  bool negative_;
  double m_;
  int32_t e_ = 0;  // decimal exponent of the two exponent forms
  int32_t n_ = 0;  // integer digits to write
  int32_t budget_ = sigfig;
  int32_t exact_in_ = 0;  // double steps before the grid; -1 once on it
  uint64_t fixed_ = 0;    // m_ x 2^50 from then on
};

}  // namespace

void flout(double x) {
  if (std::isnan(x)) {
    intr12b("NAN");
    return;
  }
  if (std::isinf(x)) {
    if (std::signbit(x)) chout('-');
    intr12b("INF");
    return;
  }
  char8_t text[text_size];
  real_writer writer(x, text);
  writer.write();
}

}  // namespace rt
