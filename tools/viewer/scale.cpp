#include "scale.h"

#include <algorithm>
#include <cstdint>

namespace viewer {

size fit_inside(int width, int height, int room_width, int room_height) {
  if (width <= 0 || height <= 0 || room_width <= 0 || room_height <= 0) return {};
  // Compare room_width / width with room_height / height without rounding.
  if (static_cast<int64_t>(room_width) * height <= static_cast<int64_t>(room_height) * width)
    return {room_width, std::max(1, static_cast<int>(int64_t{height} * room_width / width))};
  return {std::max(1, static_cast<int>(int64_t{width} * room_height / height)), room_height};
}

picture resample(const picture& in, int width, int height) {
  picture out;
  if (in.empty() || width <= 0 || height <= 0) return out;
  out.width = width;
  out.height = height;
  out.rgb.resize(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    const int y0 = static_cast<int>(int64_t{y} * in.height / height);
    const int y1 = std::max(y0 + 1, static_cast<int>(int64_t{y + 1} * in.height / height));
    for (int x = 0; x < width; ++x) {
      const int x0 = static_cast<int>(int64_t{x} * in.width / width);
      const int x1 = std::max(x0 + 1, static_cast<int>(int64_t{x + 1} * in.width / width));
      uint32_t r = 0, g = 0, b = 0;
      for (int sy = y0; sy < y1; ++sy)
        for (int sx = x0; sx < x1; ++sx) {
          const uint32_t p = in.at(sx, sy);
          r += red(p);
          g += green(p);
          b += blue(p);
        }
      const uint32_t n = static_cast<uint32_t>((y1 - y0) * (x1 - x0));
      out.rgb[static_cast<size_t>(y) * width + x] =
          ((r + n / 2) / n) << 16 | ((g + n / 2) / n) << 8 | (b + n / 2) / n;
    }
  }
  return out;
}

}  // namespace viewer
