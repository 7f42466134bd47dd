// Real-number intrinsics: space on the frame heap, conversions, the output
// format, and the elementary functions. The maths functions hand the
// library's result on unchanged; only the fix and the square root report.
#include <cfenv>
#include <cmath>

#include "core/core.h"
#include "runtime.h"

namespace {

constexpr int fix_flags = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW | FE_UNDERFLOW;
constexpr intptr_t real_reference_tag = 0x3FF00000;

// A 32-bit conversion in the current rounding mode that saturates and
// signals as the processor's own does: the nearest limit, or 0 for a NaN,
// with the invalid-operation flag raised.
int32_t convert_to_int32(double x) {
  const double r = std::nearbyint(x);
  if (std::isnan(r)) {
    std::feraiseexcept(FE_INVALID);
    return 0;
  }
  if (r > 2147483647.0) {
    std::feraiseexcept(FE_INVALID);
    return INT32_MAX;
  }
  if (r < -2147483648.0) {
    std::feraiseexcept(FE_INVALID);
    return INT32_MIN;
  }
  return static_cast<int32_t>(r);
}

}  // namespace

extern "C" {

rt_realref intr46(int32_t n) {
  // The block is not cleared; the top stays a multiple of 4. The count is
  // unsigned and the size is computed in 64 bits, as intr3 does, so that
  // no count can wrap the top on a 32-bit target.
  uint8_t* block = heapptr;
  const uint64_t end =
      static_cast<uint64_t>(block - heaplo) + uint64_t{static_cast<uint32_t>(n)} * 8;
  if (end >= static_cast<uint64_t>(dseg.heaphi - heaplo)) {
    rt::error(2);
    return {nullptr, real_reference_tag};  // untrapped: nothing is reserved
  }
  heapptr = heaplo + end;
  return {reinterpret_cast<double*>(block), real_reference_tag};
}

double intr49(int32_t i) { return static_cast<double>(i); }

int32_t intr50(double x) {
  std::feclearexcept(fix_flags);
  const int32_t result = convert_to_int32(x);
  if (std::fetestexcept(fix_flags)) rt::error(9);
  return result;
}

double intr51(double x) { return std::fabs(x); }

void intr52(int32_t form1, int32_t form2) {
  dseg.form1 = form1;
  dseg.form2 = form2;
}

double intr53(double x) {
  const double r = std::sqrt(x);
  if (std::isnan(r)) rt::error(10);
  return r;
}

double intr54(double x) { return std::log(x); }
double intr55(double x) { return std::exp(x); }
double intr56(double x) { return std::sin(x); }
double intr57(double y, double x) { return std::atan2(y, x); }
double intr58(double a, double b) { return std::fmod(a, b); }
double intr59(double x) { return std::log10(x); }
double intr60(double x) { return std::cos(x); }
double intr61(double x) { return std::tan(x); }
double intr62(double x) { return std::asin(x); }
double intr63(double x) { return std::acos(x); }
double intr64(double x) { return std::floor(x); }
double intr65(double x) { return std::ceil(x); }
double intr66(double a, double b) { return std::pow(a, b); }

}  // extern "C"
