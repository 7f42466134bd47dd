/*
 * Picks the device's pixel size once, then walks the asked device pixels, averaging the picture
 * pixels under each and storing the packed result.
 */
#include "platform/pixel/reduce.h"

#include <cstddef>

namespace rt::pixel {
namespace {

// The mean colour of the picture pixels [xs) x [ys), rounded.
uint32_t mean(const vscreen::picture& picture, span xs, span ys) {
  uint64_t r = 0, g = 0, b = 0;
  for (uint32_t y = ys.first; y < ys.end; ++y)
    for (uint32_t x = xs.first; x < xs.end; ++x) {
      const uint32_t rgb = vscreen::rgb_at(picture, x, y);
      r += rgb >> 16 & 0xFF;
      g += rgb >> 8 & 0xFF;
      b += rgb & 0xFF;
    }
  // Spans from covered hold at least one pixel, so n is never 0.
  const uint64_t n = uint64_t{ys.end - ys.first} * (xs.end - xs.first);
  // Adding n / 2 rounds to nearest: a sum of 7 over 4 pixels gives 9 / 4 = 2, not 1.
  return static_cast<uint32_t>((r + n / 2) / n << 16 | (g + n / 2) / n << 8 | (b + n / 2) / n);
}

template <uint32_t D>
void reduce_to(const vscreen::picture& picture, const reduced_target& to, span rows, span columns) {
  for (uint32_t dy = rows.first; dy < rows.end; ++dy) {
    // One span serves the whole device row: 5 picture rows reduced to 2 give [0, 2) and [2, 5).
    const span ys = covered(dy, picture.height, to.at.height);
    uint8_t* out = to.pixels + static_cast<size_t>(to.at.y + dy) * to.line_length +
                   static_cast<size_t>(to.at.x + columns.first) * D;
    for (uint32_t dx = columns.first; dx < columns.end; ++dx, out += D)
      store<D>(out, pack(to.device, mean(picture, covered(dx, picture.width, to.at.width), ys)));
  }
}

}  // namespace

void reduce(const vscreen::picture& picture, const reduced_target& to, span rows, span columns) {
  switch (to.device.bits_per_pixel) {
    case 16:
      return reduce_to<2>(picture, to, rows, columns);
    case 24:
      return reduce_to<3>(picture, to, rows, columns);
    // In a usable format only 32 bits are left here.
    default:
      return reduce_to<4>(picture, to, rows, columns);
  }
}

}  // namespace rt::pixel
