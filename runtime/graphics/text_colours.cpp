// Colours of graphic text by depth code.
#include <algorithm>

#include "graphics/text.h"
#include "runtime.h"

namespace rt {

// Splits an attribute word by depth code; text_colours_of reuses this background and masks the
// foreground itself.
uint32_t background_of(uint32_t a) {
  switch (dseg.scrdepth) {
    case 0:
      return (a & 0xF0) >> 4;
    case 8:
      return a >> 8;
    case 16:
      return a >> 16;
    default:  // 24 and 32: the whole word is the foreground
      return 0;
  }
}

text_colours text_colours_of(uint32_t a) {
  text_colours c{a, background_of(a)};
  switch (dseg.scrdepth) {
    case 0:
      c.fore = a & 0x0F;
      // Attribute 0x77 gives 0x87 twice: still equal, so draw_glyph skips the 0 bits.
      if (c.fore == c.back) {
        c.fore |= 0x80;
        c.back |= 0x80;
      }
      break;
    case 8:
      c.fore = a & 0xFF;
      break;
    case 16:
      c.fore = a & 0xFFFF;
      break;
    default:
      break;
  }
  return c;
}

span clip_span(int32_t first, int32_t last, int32_t limit) {
  // A span wholly outside comes back with first above last: 700 to 707 under limit 640 gives {700,
  // 639}, and ascending loops never start.
  return {std::max(first, 0), std::min(last, limit - 1)};
}

}  // namespace rt
