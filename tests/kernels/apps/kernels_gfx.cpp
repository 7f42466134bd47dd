// The demo's screen mode put through a framebuffer driver: mode 0x103 with
// its two pages, the default palette drawn as blocks, lines of every slope
// (solid, dashed and clipped at the edges), a picture on the hidden page,
// a changed palette entry, then page flips and the vertical-blank wait.
// Prints "name=value" lines and "DRAWN" last; the run-time's shutdown then
// waits for a key, since the mode differs from the start-up mode.
#include <unistd.h>

#include <cstdio>

#include "runtime.h"

namespace {

void say(const char* name, long value) {
  char line[96];
  int n = std::snprintf(line, sizeof line, "%s=%ld\n", name, value);
  if (write(1, line, static_cast<size_t>(n)) < 0) _exit(99);
}

void line(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t colour) {
  intr43(x0, y0);
  intr42(x1, y1, colour);
}

// 16 x 16 blocks of 20 x 20 pixels, one per palette entry, drawn with
// horizontal lines (the fast path).
void palette_blocks() {
  for (int32_t c = 0; c < 256; ++c) {
    const int32_t x = 8 + (c % 16) * 24, y = 8 + (c / 16) * 24;
    for (int32_t row = 0; row < 20; ++row) line(x, y + row, x + 19, y + row, c);
  }
}

// A star of 32 lines around (600, 200) with slopes in every octant, each
// in its own colour, every other one dashed.
void star() {
  for (int32_t i = 0; i < 32; ++i) {
    const int32_t side = i / 8, step = (i % 8) * 25;
    const int32_t ends[4][2] = {
        {500 + step, 100}, {700, 100 + step}, {700 - step, 300}, {500, 300 - step}};
    const int32_t pattern = i % 2 ? 0xE700 : 0;
    line(600, 200, ends[side][0], ends[side][1], pattern | (32 + i * 7));
  }
}

// Lines that leave the drawable area are clipped pixel by pixel; points
// outside are not drawn at all.
void clipped() {
  line(700, 560, 900, 640, 40);    // off the right edge, into page 1
  line(-50, 450, 120, 520, 48);    // in from the left
  line(790, 1150, 850, 1300, 44);  // off the bottom of page 1
  intr41(800, 10, 15);
  intr41(10, 1200, 15);
  intr41(-1, 20, 15);
}

// The hidden page: a frame and its diagonals.
void page_one() {
  line(0, 600, 799, 600, 14);
  line(799, 600, 799, 1199, 14);
  line(799, 1199, 0, 1199, 14);
  line(0, 1199, 0, 600, 14);
  line(0, 600, 799, 1199, 12);
  line(799, 600, 0, 1199, 0x0F00 | 10);
}

}  // namespace

extern "C" int32_t progrm() {
  intr45(0x103);
  // The mode set's terminal sequences end without a new line.
  if (write(1, "\n", 1) < 0) _exit(99);
  say("scrwidth", dseg.scrwidth);
  say("scrheight", dseg.scrheight);
  say("scrdepth", dseg.scrdepth);
  say("scrheight2", dseg.scrheight2);
  say("attrib", dseg.attrib);
  palette_blocks();
  star();
  clipped();
  page_one();
  intr90(5, 255, 128, 1);
  say("palette5", intr80(5));
  say("palette40", intr80(40));
  say("vsync", intr98());
  say("page1", intr99(1));
  say("page0", intr99(0));
  say("DRAWN", 1);
  return 0;
}
