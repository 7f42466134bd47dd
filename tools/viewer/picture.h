// A picture in the viewer's one working form: packed 0xRRGGBB pixels, row
// after row, whatever the depth of the screen it came from.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/vscreen_colour.h"

namespace viewer {

struct picture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> rgb;  // width * height pixels, 0x00RRGGBB

  uint32_t at(int x, int y) const { return rgb[static_cast<size_t>(y) * width + x]; }
  bool empty() const { return width <= 0 || height <= 0; }
  bool operator==(const picture&) const = default;
};

// A page of a virtual screen in the viewer's form.
inline picture from_page(const vscreen::picture& page) {
  picture out{static_cast<int>(page.width), static_cast<int>(page.height), {}};
  out.rgb.reserve(size_t{page.width} * page.height);
  for (uint32_t y = 0; y < page.height; ++y)
    for (uint32_t x = 0; x < page.width; ++x) out.rgb.push_back(vscreen::rgb_at(page, x, y));
  return out;
}

// Which parts of a picture changed since an output last saw it, so that
// the outputs convert, resample and send only those: for every row a mask
// of the column blocks (64 across the width) in which it changed.
class changed_rows {
 public:
  changed_rows() = default;
  // Every pixel changed (a new picture, a new size or colour map).
  static changed_rows all(int width, int height) {
    return changed_rows(width, height, ~uint64_t{0});
  }
  static changed_rows none(int width, int height) { return changed_rows(width, height, 0); }
  // Pixels [first, end) of a row changed.
  void mark(int row, int first, int end) {
    for (int b = first / block_; b * block_ < end && b < 64; ++b)
      rows_[static_cast<size_t>(row)] |= uint64_t{1} << b;
  }
  // The blocks that changed in any of the rows [first, end).
  uint64_t blocks_in(int first, int end) const {
    uint64_t blocks = 0;
    for (int y = std::max(first, 0); y < end && y < height(); ++y)
      blocks |= rows_[static_cast<size_t>(y)];
    return blocks;
  }
  bool any_in(int first, int end) const { return blocks_in(first, end) != 0; }
  bool any() const { return any_in(0, height()); }
  int height() const { return static_cast<int>(rows_.size()); }
  // Pixels per column block.
  int block_width() const { return block_; }
  // The first and one past the last changed row; first == end when none.
  int first() const {
    int y = 0;
    while (y < height() && !rows_[static_cast<size_t>(y)]) ++y;
    return y;
  }
  int end() const {
    int y = height();
    while (y > 0 && !rows_[static_cast<size_t>(y - 1)]) --y;
    return std::max(y, first());
  }

 private:
  changed_rows(int width, int height, uint64_t blocks)
      : block_(std::max(1, (width + 63) / 64)),
        rows_(static_cast<size_t>(std::max(height, 0)), blocks) {}
  int block_ = 1;
  std::vector<uint64_t> rows_;
};

inline uint8_t red(uint32_t rgb) { return static_cast<uint8_t>(rgb >> 16); }
inline uint8_t green(uint32_t rgb) { return static_cast<uint8_t>(rgb >> 8); }
inline uint8_t blue(uint32_t rgb) { return static_cast<uint8_t>(rgb); }

}  // namespace viewer
