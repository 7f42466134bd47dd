// A mode request on the framebuffer device itself, checked against what
// the run-time will draw.
#pragma once

#include <linux/fb.h>

#include "graphics/device_match.h"

namespace rt {

enum class device_answer {
  took,     // the device shows the layout drawn; var holds what it took
  refused,  // the device kept its mode
  inexact,  // it took the mode in another layout and has its mode back (and,
            // at the program's first mode set on it, the pixels of its page)
};

// Puts var on the device behind fd, whose mode was before. Unless the
// fallback is off (then every mode taken counts as exact), a mode taken in
// a layout other than drawn is undone, so that the relay can show it.
device_answer put_mode(int fd, fb_var_screeninfo& var, const fb_var_screeninfo& before,
                       const drawn_layout& drawn);

}  // namespace rt
