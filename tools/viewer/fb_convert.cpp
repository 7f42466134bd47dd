/*
 * Draws a picture centred on a surface of two to four bytes per pixel. The painter checks the
 * surface, places the picture, resamples it row by row into a scaled copy, then packs each pixel
 * into the target's format. Placement and scaled copy are kept between calls, so a later call at
 * the same placement redoes only what changed.
 */
#include "fb_convert.h"

#include <algorithm>

#include "scale.h"

namespace viewer {
namespace {

uint32_t channel(uint8_t value, const bit_field& f) {
  if (f.length <= 0) return 0;
  // A narrow channel keeps the top bits: 0xA8 in 5 bits is 0xA8 >> 3 = 0x15. One wider than 8 bits
  // is shifted up, with zeros below.
  const uint32_t v = f.length >= 8 ? uint32_t{value} << (f.length - 8) : value >> (8 - f.length);
  return v << f.offset;
}

void store(uint8_t* at, uint32_t pixel, int bytes) {
  // Little end first; a switch rather than a loop, so that the compiler
  // can store a whole word.
  switch (bytes) {
    case 4:
      at[3] = static_cast<uint8_t>(pixel >> 24);
      [[fallthrough]];
    case 3:
      at[2] = static_cast<uint8_t>(pixel >> 16);
      [[fallthrough]];
    default:
      at[0] = static_cast<uint8_t>(pixel);
      at[1] = static_cast<uint8_t>(pixel >> 8);
  }
}

// The pixel writes in show() have no bounds checks of their own; they rely on each row holding the
// full width and the memory holding every row.
bool fits(const surface& target) {
  const int bytes = target.format.bits_per_pixel / 8;
  return bytes >= 2 && bytes <= 4 && target.width > 0 && target.height > 0 &&
         target.line_length >= static_cast<size_t>(target.width) * bytes &&
         target.memory.size() >= target.line_length * target.height;
}

}  // namespace

uint32_t pack(uint32_t rgb, const pixel_format& f) {
  return channel(red(rgb), f.red) | channel(green(rgb), f.green) | channel(blue(rgb), f.blue);
}

placement place_centred(int width, int height, int surface_width, int surface_height) {
  if (width <= 0 || height <= 0) return {};
  // The largest whole factor that fits both ways: 320 x 200 on 1024 x 768 gives min(3, 3) = 3, so
  // 960 x 600 at left 32, top 84. A factor of 0 means the picture is larger than the surface in
  // some direction, and fit_inside picks the size.
  const int factor = std::min(surface_width / width, surface_height / height);
  const size shown = factor >= 1 ? size{width * factor, height * factor}
                                 : fit_inside(width, height, surface_width, surface_height);
  return {(surface_width - shown.width) / 2, (surface_height - shown.height) / 2, shown.width,
          shown.height};
}

bool centred_painter::show(const picture& screen, surface& target, const changed_rows& changed) {
  if (!fits(target)) return false;
  const int bytes = target.format.bits_per_pixel / 8;
  const placement p = place_centred(screen.width, screen.height, target.width, target.height);
  // A new place or size repaints the whole surface, black around the picture.
  const bool all = !drawn_ || !(p == placed_);
  if (all) {
    placed_ = p;
    // Later partial updates write into this buffer, so it must match the placement's size; the
    // full repaint that follows fills every row of it.
    scaled_ = {p.width, p.height, std::vector<uint32_t>(static_cast<size_t>(p.width) * p.height)};
    drawn_ = true;
  }
  const uint32_t black = pack(0, target.format);
  for (int y = 0; y < target.height; ++y) {
    uint8_t* row = target.memory.data() + y * target.line_length;
    const int sy = y - p.top;
    const bool inside_rows = sy >= 0 && sy < p.height;
    if (!inside_rows) {
      if (all)
        for (int x = 0; x < target.width; ++x) store(row + x * bytes, black, bytes);
      continue;
    }
    const span from = source_span(sy, screen.height, p.height);
    span columns{0, p.width};  // of the scaled picture
    if (all) {
      resample_rows(screen, scaled_, sy, sy + 1);
      for (int x = 0; x < target.width; ++x)
        if (x < p.left || x >= p.left + p.width) store(row + x * bytes, black, bytes);
    } else {
      // Changes are recorded in source rows, so the target row is first mapped back to the source
      // rows it shows; no changed block there leaves the row as it is.
      const uint64_t blocks = changed.blocks_in(from.first, from.end);
      if (!blocks) continue;
      columns = resample_changed(screen, scaled_, sy, sy + 1, blocks, changed.block_width());
    }
    const uint32_t* shown = &scaled_.rgb[static_cast<size_t>(sy) * p.width];
    for (int x = columns.first; x < columns.end; ++x)
      store(row + (p.left + x) * bytes, pack(shown[x], target.format), bytes);
  }
  return true;
}

// A fresh painter has drawn nothing yet, so this repaints the whole surface, borders included.
bool show_centred(const picture& screen, surface& target) {
  centred_painter painter;
  return painter.show(screen, target, changed_rows::all(screen.width, screen.height));
}

}  // namespace viewer
