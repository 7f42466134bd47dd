#include "platform/pixel/format.h"

namespace rt::pixel {
namespace {

bool fits(const channel& c, uint32_t bits) {
  return c.length >= 1 && c.length <= 16 && c.offset + c.length <= bits;
}

// The 8-bit intensity repeated into 16 bits (0xAB as 0xABAB) and cut to
// the channel's top bits: a narrower channel keeps the intensity's top
// bits, a wider one gets them repeated downwards.
uint32_t lane(uint32_t intensity, const channel& c) {
  return (intensity * 0x101 >> (16 - c.length)) << c.offset;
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

void pack_map(const format& f, const vscreen::colour_map& map, uint32_t (&pixels)[256]) {
  for (uint32_t i = 0; i < 256; ++i)
    pixels[i] = pack(f, vscreen::rgb_of_index(map, static_cast<uint8_t>(i)));
}

}  // namespace rt::pixel
