// Writing a real to the current device in fixed point, scientific or
// engineering form. All conversion is plain double arithmetic: one division
// by ten per integer digit, one addition for the rounding, and one
// multiplication by ten per digit written. At most 15 digits are computed;
// later digit positions are written as 0.
#include <cmath>

#include "devices/devices.h"
#include "numbers/numbers.h"
#include "runtime.h"

namespace rt {
namespace {

constexpr int32_t sigfig = 15;

// Entry k rounds a value scaled below 1 half up at the k-th digit.
constexpr double rndtbl[16] = {0.5,  0.05,  0.005, 5e-4,  5e-5,  5e-6,  5e-7,  5e-8,
                               5e-9, 5e-10, 5e-11, 5e-12, 5e-13, 5e-14, 5e-15, 5e-16};

enum class form { fixed, scientific, engineering };

void fchout(int32_t c) { chout(c); }

class real_writer {
 public:
  explicit real_writer(double x) : negative_(x < 0.0), m_(std::fabs(x)) {
    shape_ = dseg.form1 > 0 ? form::fixed : dseg.form1 == 0 ? form::scientific : form::engineering;
  }

  void write() {
    switch (shape_) {
      case form::fixed:
        fixpt(dseg.form1);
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
  void normalise(double base, int32_t decades) {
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

  void fixpt(int32_t width) {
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
    digout(n_);
    if (dseg.form2 > 0) {
      fchout('.');
      digout(dseg.form2);
    }
  }

  // Scales m_ below 1; n_ becomes the number of integer digits.
  void divten() {
    n_ = 0;
    while (!(m_ < 1.0)) {
      m_ = m_ / 10.0;
      ++n_;
    }
  }

  // Rounds half up at the last digit written. Returns whether the rounding
  // carried into a new leading digit.
  bool fround() {
    int32_t k = dseg.form2 + n_;
    if (k < 0 || k > sigfig) k = sigfig;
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

  void digout(int32_t count) {
    for (; count > 0; --count) {
      if (budget_ == 0) {
        fchout('0');
        continue;
      }
      m_ = m_ * 10.0;
      const int32_t d = static_cast<int32_t>(m_);
      fchout('0' + (d > 9 ? 9 : d));
      m_ = m_ - static_cast<double>(d);
      --budget_;
    }
  }

  void write_exponent() {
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
    intout(static_cast<int32_t>(e));
  }

  form shape_;
  bool negative_;
  double m_;
  int32_t e_ = 0;  // decimal exponent of the two exponent forms
  int32_t n_ = 0;  // integer digits to write
  int32_t budget_ = sigfig;
};

}  // namespace

void flout(double x) {
  if (std::isnan(x)) {
    intr12b("NAN");
    return;
  }
  if (std::isinf(x)) {
    if (std::signbit(x)) fchout('-');
    intr12b("INF");
    return;
  }
  real_writer(x).write();
}

}  // namespace rt
