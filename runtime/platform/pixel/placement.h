// Where a picture of one size lies on a device of another: centred,
// enlarged by the largest whole factor that fits (pixels repeated), or,
// when the picture is larger than the device, reduced to the largest size
// of its shape that fits, each device pixel the mean of the picture pixels
// it covers. A picture is never cut: every part of it stays on the screen.
#pragma once

#include <cstdint>

namespace rt::pixel {

struct placement {
  uint32_t x, y;           // device pixel of the picture's top-left corner
  uint32_t width, height;  // device pixels the picture covers
  uint32_t scale;          // a picture pixel is scale x scale device pixels; 0: reduced
};
placement place(uint32_t width, uint32_t height, uint32_t device_width, uint32_t device_height);

// The largest size of the shape width x height inside room_width x
// room_height, at least one pixel each way (all four above 0).
struct extent {
  uint32_t width, height;
};
extent fit_inside(uint32_t width, uint32_t height, uint32_t room_width, uint32_t room_height);

// Pixels [first, end) along one axis.
struct span {
  uint32_t first, end;
};
// The picture pixels that device pixel i covers when in pixels become out.
span covered(uint32_t i, uint32_t in, uint32_t out);
// The device pixels whose covered pixels meet picture pixels `from`, when
// in pixels become out (out <= in: the covered spans then part the picture).
span covering(span from, uint32_t in, uint32_t out);

}  // namespace rt::pixel
