// Points, the pen and reading a pixel back.
#include "graphics/screen.h"
#include "runtime.h"

extern "C" {

// The pen moves even when plot clips the point away.
void intr41(int32_t x, int32_t y, int32_t colour) {
  dseg.penx = x;
  dseg.peny = y;
  rt::plot(x, y, static_cast<uint32_t>(colour));
}

void intr43(int32_t x, int32_t y) {
  dseg.penx = x;
  dseg.peny = y;
}

int32_t intr44(int32_t x, int32_t y) {
  // As unsigned, a negative coordinate turns huge and fails the same test. The limit is
  // scrheight2, so rows of the second page can be read too.
  if (static_cast<uint32_t>(y) >= static_cast<uint32_t>(dseg.scrheight2) ||
      static_cast<uint32_t>(x) >= static_cast<uint32_t>(dseg.scrwidth) || !dseg.framebuf) {
    return 0;
  }
  const size_t i =
      static_cast<size_t>(static_cast<uint32_t>(y)) * static_cast<uint32_t>(dseg.scrwidth) +
      static_cast<uint32_t>(x);
  switch (rt::rule_of(dseg.scrdepth)) {
    case rt::pixel_rule::indexed:
    case rt::pixel_rule::xor_indexed:
      return dseg.framebuf[i];
    case rt::pixel_rule::halfword:
      return reinterpret_cast<const uint16_t*>(dseg.framebuf)[i];
    case rt::pixel_rule::word:
      // Drops the top byte that plot sets to 0xFF.
      return static_cast<int32_t>(reinterpret_cast<const uint32_t*>(dseg.framebuf)[i] & 0xFFFFFFu);
    case rt::pixel_rule::blended:
      break;
  }
  // Blended pixels keep their top byte, so the pointer can put them back exactly as read.
  return static_cast<int32_t>(reinterpret_cast<const uint32_t*>(dseg.framebuf)[i]);
}

}  // extern "C"
