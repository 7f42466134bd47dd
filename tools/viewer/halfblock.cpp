/*
 * Turns a picture into the escape sequences that bring a terminal up to date. Each frame is scaled
 * into small_, one pixel across and two down per cell, and compared with cells_, the record of
 * what the terminal shows; differing cells are written and recorded. The returned text has to
 * reach the terminal in full and in order, since the next frame builds on it.
 */
#include "halfblock.h"

#include "scale.h"

namespace viewer {
namespace {

constexpr const char upper_half[] = "\u2580";

void colour(std::string& out, int layer, uint32_t rgb) {
  out += "\x1b[" + std::to_string(layer) + ";2;" + std::to_string(red(rgb)) + ";" +
         std::to_string(green(rgb)) + ";" + std::to_string(blue(rgb)) + "m";
}

}  // namespace

std::string halfblock_renderer::frame(const picture& screen) {
  return frame(screen, changed_rows::all(screen.width, screen.height));
}

std::string halfblock_renderer::frame(const picture& screen, const changed_rows& changed) {
  const size cells = fit_inside(screen.width, screen.height, columns_, rows_ * 2);
  if (cells.width == 0) return {};
  // Rounded up to even, as a cell holds two pixel rows: a height of 45 gives 46 pixel rows and 23
  // cell rows.
  const int pixel_rows = (cells.height + 1) / 2 * 2;
  const int rows = pixel_rows / 2;

  std::string out;
  cleared_ = false;
  const bool redraw =
      cells.width != width_ || cells_.size() != static_cast<size_t>(cells.width) * rows;
  if (redraw) {
    width_ = cells.width;
    left_ = (columns_ - width_) / 2;
    cells_.assign(static_cast<size_t>(width_) * rows, cell{});
    small_ = {width_, pixel_rows, std::vector<uint32_t>(static_cast<size_t>(width_) * pixel_rows)};
    out += "\x1b[0m\x1b[2J";  // the old picture may be wider or taller
    cleared_ = true;
    for (auto& c : cells_) c.top = 1u << 24;  // no colour matches: draw everything
  }
  const picture& small = small_;
  for (int row = 0; row < rows; ++row) {
    // Only cells whose source rows changed are resampled and compared.
    const int from = source_span(2 * row, screen.height, pixel_rows).first;
    const int to = source_span(2 * row + 1, screen.height, pixel_rows).end;
    if (redraw) {
      resample_rows(screen, small_, 2 * row, 2 * row + 2);
    } else {
      // small_ keeps the pixels of earlier frames, so only the changed column blocks of these rows
      // need resampling.
      const uint64_t blocks = changed.blocks_in(from, to);
      if (!blocks) continue;
      resample_changed(screen, small_, 2 * row, 2 * row + 2, blocks, changed.block_width());
    }
    int next_column = -1;  // where the cursor stands after the last written cell
    bool have_colours = false;
    cell last{};
    for (int x = 0; x < width_; ++x) {
      const cell now{small.at(x, 2 * row), small.at(x, 2 * row + 1)};
      cell& shown = cells_[static_cast<size_t>(row) * width_ + x];
      if (now == shown) continue;
      shown = now;
      // Writing a cell moves the cursor one to the right, so a run of neighbouring cells needs a
      // single move. Terminal positions count from 1.
      if (x != next_column)
        out += "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(left_ + x + 1) + "H";
      if (!have_colours || now.top != last.top) colour(out, 38, now.top);
      if (!have_colours || now.bottom != last.bottom) colour(out, 48, now.bottom);
      have_colours = true;
      last = now;
      out += upper_half;
      next_column = x + 1;
    }
  }
  if (!out.empty()) out += "\x1b[0m";
  return out;
}

}  // namespace viewer
