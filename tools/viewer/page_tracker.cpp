#include "page_tracker.h"

#include <algorithm>
#include <cstring>

namespace viewer {

bool page_tracker::follows(const vscreen::picture& page, uint32_t generation,
                           const picture& out) const {
  return have_ && generation == generation_ && page.width == width_ && page.height == height_ &&
         page.bits_per_pixel == bits_per_pixel_ && out.width == static_cast<int>(width_) &&
         out.height == static_cast<int>(height_);
}

void page_tracker::convert(const uint8_t* px, int width, uint32_t* rgb) const {
  const size_t n = static_cast<size_t>(width);
  switch (bits_per_pixel_) {
    case 8:
      for (size_t x = 0; x < n; ++x) rgb[x] = palette_[px[x]];
      return;
    case 16:
      for (size_t x = 0; x < n; ++x) {
        const uint32_t v = px[2 * x] | px[2 * x + 1] << 8;
        const uint32_t r = v >> 11, g = (v >> 5) & 63, b = v & 31;
        rgb[x] = (r << 3 | r >> 2) << 16 | (g << 2 | g >> 4) << 8 | (b << 3 | b >> 2);
      }
      return;
    case 24:
      for (size_t x = 0; x < n; ++x)
        rgb[x] = uint32_t{px[3 * x + 2]} << 16 | px[3 * x + 1] << 8 | px[3 * x];
      return;
    default:
      for (size_t x = 0; x < n; ++x)
        rgb[x] = uint32_t{px[4 * x + 2]} << 16 | px[4 * x + 1] << 8 | px[4 * x];
      return;
  }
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
    raw_.resize(row_bytes * page.height);
    out.width = static_cast<int>(page.width);
    out.height = static_cast<int>(page.height);
    out.rgb.resize(size_t{page.width} * page.height);
    if (page.bits_per_pixel == 8)
      for (int i = 0; i < 256; ++i)
        palette_[i] = uint32_t{page.cmap->red[i]} >> 8 << 16 |
                      uint32_t{page.cmap->green[i]} >> 8 << 8 | uint32_t{page.cmap->blue[i]} >> 8;
  }
  changed_rows changed =
      all ? changed_rows::all(out.width, out.height) : changed_rows::none(out.width, out.height);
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
