// Reads the demo's picture back from a virtual screen: the bars of a
// panel, its frame and title, and the text rows of the title and help line.
#pragma once

#include <array>
#include <cstdint>

#include "platform/vscreen_colour.h"

namespace demo_test {

inline constexpr uint32_t rgb_grey = 0xA8A8A8, rgb_red = 0xA80000, rgb_lightblue = 0x5454FC,
                          rgb_black = 0;

struct bars {
  bool clean = false;  // every column is one bar of red or light blue, black above
  std::array<int32_t, 100> value{};
  std::array<bool, 100> blue{};
};

inline uint32_t rgb(const vscreen::picture& p, int x, int y) {
  return vscreen::rgb_at(p, static_cast<uint32_t>(x), static_cast<uint32_t>(y));
}

// The 100 bars of the panel at origin (x, y).
inline bars read_bars(const vscreen::picture& p, int x, int y) {
  bars b;
  for (int i = 0; i < 100; ++i) {
    const int col = x + 2 * i;
    const uint32_t colour = rgb(p, col, y);
    if (colour != rgb_red && colour != rgb_lightblue) return b;
    int k = 0;
    while (k < 100 && rgb(p, col, y - k) == colour) ++k;
    for (int above = k; above < 100; ++above)
      if (rgb(p, col, y - above) != rgb_black) return b;
    b.value[i] = k - 1;
    b.blue[i] = colour == rgb_lightblue;
  }
  b.clean = true;
  return b;
}

// The one-pixel grey frame from (x - 2, y - 102) to (x + 202, y + 16).
inline bool framed(const vscreen::picture& p, int x, int y) {
  const int left = x - 2, right = x + 202, top = y - 102, bottom = y + 16;
  for (int c = left; c <= right; ++c)
    if (rgb(p, c, top) != rgb_grey || rgb(p, c, bottom) != rgb_grey) return false;
  for (int r = top; r <= bottom; ++r)
    if (rgb(p, left, r) != rgb_grey || rgb(p, right, r) != rgb_grey) return false;
  return true;
}

// Grey text on the rows y to y + rows - 1: the leftmost and rightmost
// columns with ink between x0 and x1 (inclusive), or -1 when there is none.
struct ink_span {
  int first = -1, last = -1;
};
inline ink_span ink(const vscreen::picture& p, int x0, int x1, int y, int rows = 16) {
  ink_span s;
  for (int c = x0; c <= x1; ++c)
    for (int r = y; r < y + rows; ++r)
      if (rgb(p, c, r) == rgb_grey) {
        if (s.first < 0) s.first = c;
        s.last = c;
        break;
      }
  return s;
}

}  // namespace demo_test
