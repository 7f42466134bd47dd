// The screen as drawing sees it: bytes per pixel, the rules a depth code
// gives a colour value, and the mapping of the framebuffer behind
// dseg.framebuf.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/dseg.h"

namespace rt {

// How the point operation treats a colour value. The five depth codes map
// one to one; a start-up depth that is no code (15, packed 24, ...) is
// drawn by the rule of its pixel size: below 16 as code 8, 17 to 31 as
// code 24, above 32 as code 32.
enum class pixel_rule { xor_indexed, indexed, halfword, word, blended };

inline pixel_rule rule_of(int32_t depth) {
  if (depth == 0) return pixel_rule::xor_indexed;
  if (depth < 16) return pixel_rule::indexed;
  if (depth == 16) return pixel_rule::halfword;
  return depth < 32 ? pixel_rule::word : pixel_rule::blended;
}

inline uint32_t bytes_per_pixel(int32_t depth) { return depth < 16 ? 1 : depth == 16 ? 2 : 4; }

// Bytes from framebuf that drawing may address: scrwidth x scrheight2
// packed pixels. The mapping always backs all of them (see map_screen).
inline uint64_t drawable_bytes() {
  return static_cast<uint64_t>(static_cast<uint32_t>(dseg.scrwidth)) *
         static_cast<uint32_t>(dseg.scrheight2) * bytes_per_pixel(dseg.scrdepth);
}

// Maps device_bytes of the framebuffer at fd for drawing, or, when the
// device refuses that, the offered bytes it reports (0: none): framebuf
// becomes the mapped address, or null when the device cannot be mapped.
// When the mapped memory is less than the drawable area, private memory
// backs the rest, so per-pixel drawing needs no test beyond the clip;
// pixels drawn there are not shown. The previous mapping is given back.
bool map_screen(int fd, uint64_t device_bytes, uint64_t offered = 0);

// A colour with opacity in its top byte over a screen pixel: per colour
// lane the eight halvings of the opacity bits, which come to
// floor(c * opacity / 256) + floor(o * (255 - opacity) / 256).
inline uint32_t blend(uint32_t colour, uint32_t screen) {
  const uint32_t a = colour >> 24, na = 255 - a;
  const uint32_t rb = (((colour & 0xFF00FFu) * a >> 8) & 0xFF00FFu) +
                      (((screen & 0xFF00FFu) * na >> 8) & 0xFF00FFu);
  const uint32_t g =
      (((colour & 0xFF00u) * a >> 8) & 0xFF00u) + (((screen & 0xFF00u) * na >> 8) & 0xFF00u);
  // Each lane sums to at most 254, so no lane needs limiting to 255.
  return 0xFF000000u | rb | g;
}

// The point operation without the pen: the one path of every drawn pixel.
// The clip comes first; 8-bit pixels, the common case, are tested first.
inline void plot(int32_t x, int32_t y, uint32_t colour) {
  const uint32_t width = static_cast<uint32_t>(dseg.scrwidth);
  // One branch for the clip: both tests are made, then joined.
  if ((static_cast<uint32_t>(y) >= static_cast<uint32_t>(dseg.scrheight2)) |
      (static_cast<uint32_t>(x) >= width)) {
    return;
  }
  uint8_t* const fb = dseg.framebuf;
  if (!fb) return;
  // Below the drawable bytes, which fit in 32 bits for every mode.
  const uint32_t i = static_cast<uint32_t>(y) * width + static_cast<uint32_t>(x);
  const int32_t depth = dseg.scrdepth;
  if (depth == 8) [[likely]] {
    fb[i] = static_cast<uint8_t>(colour);
    return;
  }
  switch (rule_of(depth)) {
    case pixel_rule::indexed:
      fb[i] = static_cast<uint8_t>(colour);
      return;
    case pixel_rule::xor_indexed:
      fb[i] = (colour & 0x80) ? static_cast<uint8_t>((colour ^ fb[i]) & 0x7F)
                              : static_cast<uint8_t>(colour);
      return;
    case pixel_rule::halfword:
      reinterpret_cast<uint16_t*>(fb)[i] = static_cast<uint16_t>(colour);
      return;
    case pixel_rule::word:
      reinterpret_cast<uint32_t*>(fb)[i] = colour | 0xFF000000u;
      return;
    case pixel_rule::blended: {
      uint32_t* p = reinterpret_cast<uint32_t*>(fb) + i;
      *p = blend(colour, *p);
      return;
    }
  }
}

}  // namespace rt
