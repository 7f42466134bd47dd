// Where a framebuffer keeps each colour in its pixels, and the device pixel
// of a colour: the one description through which the run-time's relay and
// the viewer's framebuffer output write a device of another format.
#pragma once

#include <linux/fb.h>

#include <cstdint>
#include <cstring>

#include "platform/vscreen_colour.h"

namespace rt::pixel {

// One colour's bits in a device pixel, as fb_var_screeninfo gives them.
struct channel {
  uint32_t offset, length;
};
struct format {
  uint32_t bits_per_pixel;  // 16, 24 or 32
  channel red, green, blue;
};

format format_of(const fb_var_screeninfo& var);

// A device can be written when its pixels are 2, 3 or 4 bytes of colour,
// each channel 1 to 16 bits inside the pixel. Channels wider than 8 bits
// (10-bit colour) are taken: a picture shows on them as on 8-bit ones.
bool usable(const format& f);

// The device pixel of colour 0xRRGGBB in a usable format. An 8-bit intensity keeps its top
// bits in a narrower channel; in a wider one its bits repeat downwards, so
// that full intensity fills the channel and white stays white.
uint32_t pack(const format& f, uint32_t rgb);

// The device pixels of the 256 colours of a colour map, through which
// 8-bit pictures are converted.
void pack_map(const format& f, const vscreen::colour_map& map, uint32_t (&pixels)[256]);

// Stores a device pixel of D bytes, lowest byte first.
template <uint32_t D>
inline void store(uint8_t* at, uint32_t pixel) {
  if constexpr (D == 3) {
    at[0] = static_cast<uint8_t>(pixel);
    at[1] = static_cast<uint8_t>(pixel >> 8);
    at[2] = static_cast<uint8_t>(pixel >> 16);
  } else {
    std::memcpy(at, &pixel, D);
  }
}

}  // namespace rt::pixel
