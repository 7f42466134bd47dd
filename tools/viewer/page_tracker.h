// Follows the visible page of a virtual screen from tick to tick: keeps a
// copy of its raw pixels, so that a row that did not change costs one
// comparison, and converts only the rows that did (8-bit pixels through a
// 256-entry table made from the colour map).
#pragma once

#include <cstdint>
#include <vector>

#include "picture.h"
#include "platform/vscreen_colour.h"

namespace viewer {

class page_tracker {
 public:
  // Brings out up to date with page and says which of its rows changed.
  // generation is the screen's count of mode, pan and colour map changes:
  // when it moves, every row is converted again.
  changed_rows update(const vscreen::picture& page, uint32_t generation, picture& out);

 private:
  bool follows(const vscreen::picture& page, uint32_t generation, const picture& out) const;
  // width pixels of raw into rgb.
  void convert(const uint8_t* raw, int width, uint32_t* rgb) const;

  bool have_ = false;
  uint32_t generation_ = 0;
  uint32_t width_ = 0, height_ = 0, bits_per_pixel_ = 0, order_ = vscreen::red_high;
  std::vector<uint8_t> raw_;    // the page as last seen, rows packed
  uint32_t palette_[256] = {};  // 8-bit pixels as 0xRRGGBB
};

}  // namespace viewer
