// Whether a framebuffer shows what the run-time draws into it: after a
// mode set the device's own report must match the run-time's layout
// exactly (packed rows of palette indices, RGB565 or 0xXXRRGGBB words),
// or the mode goes to the relay, which converts.
#pragma once

#include <linux/fb.h>

#include <cstdint>

namespace rt {

// What the run-time draws after a mode set.
struct drawn_layout {
  uint32_t width, height;   // one page
  uint32_t bits_per_pixel;  // 8, 16 or 32
  uint32_t rows;            // of drawing memory asked for: two pages, or the start-up mode's own
};

// True when the device, as its variable and fixed information describe
// it, shows the rows asked for of the layout pixel for pixel.
bool draws_exactly(const fb_var_screeninfo& var, const fb_fix_screeninfo& fix,
                   const drawn_layout& drawn);

}  // namespace rt
