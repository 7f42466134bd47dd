// Shared pieces of the graphic text device: colours from an attribute and
// the cell grid. Arithmetic on cells wraps like the 32-bit words it uses.
#pragma once

#include <cstdint>

namespace rt {

struct text_colours {
  uint32_t fore;
  uint32_t back;
};

// Foreground and background of text drawn with attribute a at the current
// depth. When both end up equal, only the glyph's 1 bits are drawn; in
// depth code 0 equal colours are first made exclusive-or colours.
text_colours text_colours_of(uint32_t a);

// The background of attribute a at the current depth (window clear).
uint32_t background_of(uint32_t a);

inline int32_t wrap_mul(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
inline int32_t wrap_add(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

// A span of pixel coordinates, both ends inclusive.
struct span {
  int32_t first;
  int32_t last;
};

// The part of [first, last] that lies inside [0, limit - 1]: the point
// operation draws nothing outside it, so loops need not visit the rest.
span clip_span(int32_t first, int32_t last, int32_t limit);

}  // namespace rt

namespace rt {

// One of the three fonts device 6 draws with, and how many bytes of its
// table may be read (an installed table is only as long as its own height
// says, whatever height a later mode set gives the slot).
struct font_slot {
  const uint8_t* table;
  int32_t height;
  int64_t size;
};

// The slot chosen by the font selector in bits 8 and 9 of nowdev, or by
// the screen height when the selector is 0.
font_slot current_font();

}  // namespace rt
