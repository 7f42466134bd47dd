// A mode request on the framebuffer device itself, checked against what
// the run-time will draw.
#pragma once

#include <linux/fb.h>

#include <cstdint>

#include "graphics/device_match.h"

namespace rt {

enum class device_answer {
  took,     // the device shows the layout drawn; var holds what it took
  refused,  // the device kept its mode
  inexact,  // it took the mode in another layout and has its mode back (and,
            // at the program's first mode set on it, the pixels of its page)
};

// The request of a mode set of width x height at depth code on a device
// whose mode is current: two pages, the device's pixel size of the code,
// every other field as the device has it.
fb_var_screeninfo mode_request(const fb_var_screeninfo& current, uint32_t width, uint32_t height,
                               int32_t code);

// Puts var on the device behind fd, whose mode was before. Unless the
// fallback is off (then every mode taken counts as exact), a mode taken in
// a layout other than drawn is undone, so that the relay can show it.
device_answer put_mode(int fd, fb_var_screeninfo& var, const fb_var_screeninfo& before,
                       const drawn_layout& drawn);

// Where a mode set would show the request, asked of the device behind fd
// without changing anything: on the device itself, through the relay, or
// nowhere ("Error setting variable information."). The device tells its
// line length and visual only once a mode is set; here a mode it would
// take counts as drawn exactly when it keeps the depth and channels drawn,
// with packed rows and a colour map at 8 bits.
enum class mode_route { device, relay, refused };
mode_route route_of(int fd, const fb_var_screeninfo& request, const drawn_layout& drawn);

}  // namespace rt
