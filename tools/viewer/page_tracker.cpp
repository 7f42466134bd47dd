/*
 * Turns the live page into 0xRRGGBB pixels, redoing only what changed. update asks follows whether
 * the stored state and out still match the page; if not, it takes over the new geometry and redoes
 * everything, otherwise it compares rows and then blocks with raw_. The caller must pass the same
 * picture each time, since unchanged blocks are not written to it.
 */
#include "page_tracker.h"

#include <algorithm>
#include <cstring>

namespace viewer {

bool page_tracker::follows(const vscreen::picture& page, uint32_t generation,
                           const picture& out) const {
  return have_ && generation == generation_ && page.width == width_ && page.height == height_ &&
         page.bits_per_pixel == bits_per_pixel_ && page.order == order_ &&
         out.width == static_cast<int>(width_) && out.height == static_cast<int>(height_);
}

void page_tracker::convert(const uint8_t* px, int width, uint32_t* rgb) const {
  const size_t n = static_cast<size_t>(width);
  if (bits_per_pixel_ == 8) {
    for (size_t x = 0; x < n; ++x) rgb[x] = palette_[px[x]];
    return;
  }
  const size_t bytes = bits_per_pixel_ / 8;
  for (size_t x = 0; x < n; ++x)
    rgb[x] = vscreen::colour_of(px + x * bytes, bits_per_pixel_, order_);
}

changed_rows page_tracker::update(const vscreen::picture& page, uint32_t generation, picture& out) {
  const bool all = !follows(page, generation, out);
  const size_t row_bytes = size_t{page.width} * (page.bits_per_pixel / 8);
  if (all) {
    have_ = true;
    generation_ = generation;
    width_ = page.width;
    height_ = page.height;
    bits_per_pixel_ = page.bits_per_pixel;
    order_ = page.order;
    // The old contents need no clearing: with all set, both comparisons are skipped and every
    // block is copied afresh.
    raw_.resize(row_bytes * page.height);
    out.width = static_cast<int>(page.width);
    out.height = static_cast<int>(page.height);
    out.rgb.resize(size_t{page.width} * page.height);
    // The colour map is read only here, so new colours show once generation moves.
    if (page.bits_per_pixel == 8) vscreen::rgb_of_map(*page.cmap, palette_);
  }
  changed_rows changed =
      all ? changed_rows::all(out.width, out.height) : changed_rows::none(out.width, out.height);
  // At 1000 pixels across a block is 16 wide (1063 / 64), and the last one, from x = 992, has only
  // 8.
  const int block = changed.block_width();
  const size_t pixel_bytes = page.bits_per_pixel / 8;
  for (uint32_t y = 0; y < page.height; ++y) {
    const uint8_t* live = page.rows + size_t{y} * page.line_length;
    uint8_t* kept = raw_.data() + y * row_bytes;
    if (!all && std::memcmp(live, kept, row_bytes) == 0) continue;
    // Block by block, and from the copy, not the live row, which the
    // program may be changing.
    for (int x = 0; x < out.width; x += block) {
      const int n = std::min(block, out.width - x);
      const size_t at = static_cast<size_t>(x) * pixel_bytes, bytes = n * pixel_bytes;
      if (!all && std::memcmp(live + at, kept + at, bytes) == 0) continue;
      std::memcpy(kept + at, live + at, bytes);
      convert(kept + at, n, out.rgb.data() + size_t{y} * page.width + x);
      changed.mark(static_cast<int>(y), x, x + n);
    }
  }
  return changed;
}

}  // namespace viewer
