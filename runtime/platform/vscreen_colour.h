// The colours of a virtual screen's pixels: its colour map, the two channel
// orders of pixels of 16 bits and more, and the turning of a pixel of any
// depth into 0xRRGGBB. Header-only and libc-only: the run-time's relay and
// the tools decode pixels through these same lines.
#pragma once

#include <cstddef>
#include <cstdint>

namespace rt::vscreen {

// Where red lies in pixels of 16 bits and more: the high bits (RGB565,
// 0xRRGGBB) or the low ones (BGR565, 0xBBGGRR), green in the middle.
enum channel_order : uint32_t { red_high = 0, red_low = 1 };

// A colour map: 16-bit intensities per channel (8-bit colours in the high byte).
struct colour_map {
  uint16_t red[256], green[256], blue[256];
};

// Colour i of a colour map as 0xRRGGBB, from the high byte of each intensity.
inline uint32_t rgb_of_index(const colour_map& map, uint8_t i) {
  return uint32_t{map.red[i]} >> 8 << 16 | uint32_t{map.green[i]} >> 8 << 8 |
         uint32_t{map.blue[i]} >> 8;
}

// The whole colour map as 0xRRGGBB colours: the table through which 8-bit
// pixels are converted a row at a time.
inline void rgb_of_map(const colour_map& map, uint32_t (&rgb)[256]) {
  for (uint32_t i = 0; i < 256; ++i) rgb[i] = rgb_of_index(map, static_cast<uint8_t>(i));
}

// One page of pixels with what it takes to turn them into colours.
struct picture {
  uint32_t width = 0, height = 0, bits_per_pixel = 0, line_length = 0;
  const uint8_t* rows = nullptr;  // first visible row
  const colour_map* cmap = nullptr;
  uint32_t order = red_high;  // channel_order of pixels of 16 bits and more
};

inline uint32_t swap_red_blue(uint32_t rgb) {
  return (rgb & 0x00FF00u) | (rgb >> 16 & 0xFFu) | (rgb & 0xFFu) << 16;
}

// The colour of a pixel of 16 bits or more as 0xRRGGBB: 16-bit as RGB565,
// 24-bit as B, G, R bytes, 32-bit as 0xAARRGGBB; red and blue change
// places when red is low.
inline uint32_t colour_of(const uint8_t* px, uint32_t bits_per_pixel, uint32_t order) {
  uint32_t rgb;
  switch (bits_per_pixel) {
    case 16: {
      uint32_t v = px[0] | px[1] << 8;
      uint32_t r = v >> 11, g = (v >> 5) & 63, b = v & 31;
      rgb = (r << 3 | r >> 2) << 16 | (g << 2 | g >> 4) << 8 | (b << 3 | b >> 2);
      break;
    }
    default:  // 24 and 32: blue, green, red bytes
      rgb = uint32_t{px[2]} << 16 | px[1] << 8 | px[0];
  }
  return order == red_low ? swap_red_blue(rgb) : rgb;
}

// The colour of pixel (x, y) as 0xRRGGBB; 8-bit pixels through the colour map.
inline uint32_t rgb_at(const picture& p, uint32_t x, uint32_t y) {
  const uint8_t* px = p.rows + static_cast<size_t>(y) * p.line_length;
  if (p.bits_per_pixel == 8) return rgb_of_index(*p.cmap, px[x]);
  return colour_of(px + size_t{x} * (p.bits_per_pixel / 8), p.bits_per_pixel, p.order);
}

}  // namespace rt::vscreen

// The tools read the layout as vscreen::; the name exported stays inside rt.
namespace vscreen = rt::vscreen;
