// Resizing pictures: whole-number enlargement, and box-averaged reduction,
// in which every source pixel counts so that thin lines do not vanish.
#pragma once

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

}  // namespace viewer
