#include "platform/pixel/format.h"

namespace rt::pixel {
namespace {

bool fits(const channel& c, uint32_t bits) {
  return c.length >= 1 && c.length <= 16 && c.offset + c.length <= bits;
}

uint32_t lane(uint32_t intensity, const channel& c) {
  if (c.length <= 8) return (intensity >> (8 - c.length)) << c.offset;
  const uint32_t wide = intensity << (c.length - 8) | intensity >> (16 - c.length);
  return wide << c.offset;
}

}  // namespace

format format_of(const fb_var_screeninfo& var) {
  return {var.bits_per_pixel,
          {var.red.offset, var.red.length},
          {var.green.offset, var.green.length},
          {var.blue.offset, var.blue.length}};
}

bool usable(const format& f) {
  const uint32_t bits = f.bits_per_pixel;
  return (bits == 16 || bits == 24 || bits == 32) && fits(f.red, bits) && fits(f.green, bits) &&
         fits(f.blue, bits);
}

uint32_t pack(const format& f, uint32_t rgb) {
  return lane(rgb >> 16 & 0xFF, f.red) | lane(rgb >> 8 & 0xFF, f.green) | lane(rgb & 0xFF, f.blue);
}

}  // namespace rt::pixel
