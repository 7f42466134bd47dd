// Resizing pictures: whole-number enlargement, and box-averaged reduction,
// in which every source pixel counts so that thin lines do not vanish.
#pragma once

#include <cstdint>

#include "picture.h"

namespace viewer {

// The largest size of the same shape that fits into width x height.
struct size {
  int width = 0;
  int height = 0;
  bool operator==(const size&) const = default;
};
size fit_inside(int width, int height, int room_width, int room_height);

// Each output pixel is the mean of the source pixels its area covers
// (nearest-neighbour repetition when enlarging).
picture resample(const picture& in, int width, int height);

// The source pixels [first, end) that output pixel i covers when in_size
// pixels become out_size.
struct span {
  int first = 0, end = 0;
};
span source_span(int i, int in_size, int out_size);

// Recomputes only the rows [first, end) of out, a picture of its final
// size, from in: for outputs that redraw what changed.
void resample_rows(const picture& in, picture& out, int first, int end);
// Only the pixels of rows [first, end) and columns [left, right) of out.
void resample_area(const picture& in, picture& out, int first, int end, int left, int right);
// Only the pixels of rows [first, end) of out that take source pixels from
// the column blocks set in blocks (changed_rows' blocks of block_width).
// The columns it recomputed lie in the span it gives back.
span resample_changed(const picture& in, picture& out, int first, int end, uint64_t blocks,
                      int block_width);

}  // namespace viewer
