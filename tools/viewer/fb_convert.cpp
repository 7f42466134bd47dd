#include "fb_convert.h"

#include <algorithm>

#include "scale.h"

namespace viewer {
namespace {

uint32_t channel(uint8_t value, const bit_field& f) {
  if (f.length <= 0) return 0;
  const uint32_t v = f.length >= 8 ? uint32_t{value} << (f.length - 8) : value >> (8 - f.length);
  return v << f.offset;
}

void store(uint8_t* at, uint32_t pixel, int bytes) {
  for (int i = 0; i < bytes; ++i)
    at[i] = static_cast<uint8_t>(pixel >> (8 * i));  // little end first
}

}  // namespace

uint32_t pack(uint32_t rgb, const pixel_format& f) {
  return channel(red(rgb), f.red) | channel(green(rgb), f.green) | channel(blue(rgb), f.blue);
}

placement place_centred(int width, int height, int surface_width, int surface_height) {
  if (width <= 0 || height <= 0) return {};
  const int factor = std::min(surface_width / width, surface_height / height);
  const size shown = factor >= 1 ? size{width * factor, height * factor}
                                 : fit_inside(width, height, surface_width, surface_height);
  return {(surface_width - shown.width) / 2, (surface_height - shown.height) / 2, shown.width,
          shown.height};
}

bool show_centred(const picture& screen, surface& target) {
  const int bytes = target.format.bits_per_pixel / 8;
  if (bytes < 2 || bytes > 4 || target.width <= 0 || target.height <= 0) return false;
  if (target.line_length < static_cast<size_t>(target.width) * bytes) return false;
  if (target.memory.size() < target.line_length * target.height) return false;

  const placement p = place_centred(screen.width, screen.height, target.width, target.height);
  const picture shown = resample(screen, p.width, p.height);
  const uint32_t black = pack(0, target.format);
  for (int y = 0; y < target.height; ++y) {
    uint8_t* row = target.memory.data() + y * target.line_length;
    const bool inside_rows = y >= p.top && y < p.top + p.height;
    for (int x = 0; x < target.width; ++x) {
      const bool inside = inside_rows && x >= p.left && x < p.left + p.width;
      store(row + x * bytes, inside ? pack(shown.at(x - p.left, y - p.top), target.format) : black,
            bytes);
    }
  }
  return true;
}

}  // namespace viewer
