// A picture in the viewer's one working form: packed 0xRRGGBB pixels, row
// after row, whatever the depth of the screen it came from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace viewer {

struct picture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> rgb;  // width * height pixels, 0x00RRGGBB

  uint32_t at(int x, int y) const { return rgb[static_cast<size_t>(y) * width + x]; }
  bool empty() const { return width <= 0 || height <= 0; }
  bool operator==(const picture&) const = default;
};

inline uint8_t red(uint32_t rgb) { return static_cast<uint8_t>(rgb >> 16); }
inline uint8_t green(uint32_t rgb) { return static_cast<uint8_t>(rgb >> 8); }
inline uint8_t blue(uint32_t rgb) { return static_cast<uint8_t>(rgb); }

}  // namespace viewer
