// A screen in plain memory for in-process tests, benchmarks and fuzz
// targets: the data area is pointed at the caller's pixels with the
// geometry a mode set would leave, two pages high.
#pragma once

#include <cstddef>
#include <cstdint>

#include "graphics/graphics.h"
#include "runtime.h"

namespace rt_test {

inline int32_t bytes_per_pixel(int32_t depth) { return depth < 16 ? 1 : depth == 16 ? 2 : 4; }

// Bytes of both pages of a w x h screen of the depth code.
inline size_t screen_bytes(int32_t w, int32_t h, int32_t depth) {
  return static_cast<size_t>(w) * static_cast<size_t>(h) * 2 * bytes_per_pixel(depth);
}

// Points the data area at the pixels and resets the text device (on device
// 6) as a mode set does.
inline void attach_screen(uint8_t* pixels, int32_t w, int32_t h, int32_t depth) {
  dseg.framebuf = pixels;
  dseg.scrwidth = w;
  dseg.scrheight = h;
  dseg.scrheight2 = 2 * h;
  dseg.scrdepth = depth;
  dseg.bytesPerLine = w * bytes_per_pixel(depth);
  dseg.fontheight = dseg.fontheight6 = h <= 200 ? 8 : h <= 352 ? 14 : 16;
  dseg.nowdev = 6;
  rt::openo6();
}

}  // namespace rt_test
