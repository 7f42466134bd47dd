// A picture larger than its device, reduced to fit (see placement.h): each
// device pixel the mean colour of the picture pixels it covers, so that a
// line one pixel thin still shows, dimmed, where every other row or
// column would be dropped by taking one pixel of each.
#pragma once

#include <cstdint>

#include "platform/pixel/format.h"
#include "platform/pixel/placement.h"
#include "platform/vscreen_colour.h"

namespace rt::pixel {

// Where the reduced picture goes: the device's memory and format, and the
// placement (scale 0) of the picture on it.
struct reduced_target {
  uint8_t* pixels;  // the device's top-left pixel
  uint32_t line_length;
  format device;
  placement at;
};

// Writes the device pixels of rows [rows) and columns [columns) of the
// reduced picture (counted from its own top-left corner).
void reduce(const vscreen::picture& picture, const reduced_target& to, span rows, span columns);

}  // namespace rt::pixel
