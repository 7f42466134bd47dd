// A test application: sets mode 0x103 (800 x 600, 256 colours), draws the
// palette as a grid of swatches, a fan of lines, dashed lines and a title
// through device 6, says "drawn" and returns. The shutdown then waits for a key and restores the
// start-up mode.
#include <cmath>

#include "core/core.h"
#include "runtime.h"

namespace {

void box(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t colour) {
  intr43(x0, y0);
  intr42(x1, y0, colour);
  intr42(x1, y1, colour);
  intr42(x0, y1, colour);
  intr42(x0, y0, colour);
}

void swatches() {
  for (int32_t i = 0; i < 256; ++i) {
    const int32_t x = 24 + (i % 16) * 30, y = 24 + (i / 16) * 24;
    for (int32_t row = 0; row < 22; ++row) {
      intr43(x, y + row);
      intr42(x + 27, y + row, i);
    }
  }
  box(16, 16, 511, 415, 15);
}

void fan() {
  for (int32_t k = 0; k < 48; ++k) {
    const double a = k * (2 * M_PI / 48);
    intr43(660, 210);
    intr42(660 + static_cast<int32_t>(std::lround(125 * std::cos(a))),
           210 + static_cast<int32_t>(std::lround(125 * std::sin(a))), 32 + k % 24);
  }
}

void dashes() {
  const int32_t patterns[] = {0xF00F, 0xCC28, 0xAA2C, 0x8034, 0xE00E, 0x0F30};
  for (int32_t i = 0; i < 6; ++i) {
    intr43(24, 440 + 12 * i);
    intr42(504, 440 + 12 * i, patterns[i]);
    intr43(540 + 40 * i, 360);
    intr42(560 + 40 * i, 580, patterns[i]);
  }
  for (int32_t g = 0; g < 16; ++g) {  // the greys as bars
    for (int32_t x = 0; x < 6; ++x) {
      intr43(24 + 30 * g + x, 520);
      intr42(24 + 30 * g + x, 580, 16 + g);
    }
  }
}

}  // namespace

extern "C" int32_t progrm() {
  intr45(0x103);
  swatches();
  fan();
  dashes();
  box(0, 0, 799, 599, 7);
  intr43(520, 24);
  intr12a(6, "Mode 0x103: 800 x 600, 256 colours");
  intr43(520, 46);
  intr12a(0x206, "8 x 14: palette, lines, dashes");
  intr43(520, 66);
  intr12a(0x106, "8 x 8: the third built-in font");
  rt::text("drawn");
  return 0;
}
