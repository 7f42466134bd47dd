// Lines from the pen: a block fill for plain horizontal lines, Bresenham
// through the point rules with an 8-pixel dash pattern for all others.
#include <algorithm>
#include <cstdlib>

#include "graphics/graphics.h"
#include "graphics/screen.h"
#include "runtime.h"

namespace {

// The dash pattern a colour carries (a 1 bit is a gap, the top bit first).
uint32_t pattern_of(rt::pixel_rule rule, uint32_t colour) {
  // The pattern sits above the colour bits: an indexed colour of 0xAA07 gives pattern 0xAA.
  // Blended colours carry none, so their lines have no gaps.
  switch (rule) {
    case rt::pixel_rule::xor_indexed:
    case rt::pixel_rule::indexed:
      return (colour >> 8) & 0xFF;
    case rt::pixel_rule::halfword:
    case rt::pixel_rule::word:
      return colour >> 24;
    case rt::pixel_rule::blended:
      break;
  }
  return 0;
}

// True when every pixel of the line gets the colour value unchanged.
bool plain(rt::pixel_rule rule, uint32_t colour) {
  if (rule == rt::pixel_rule::blended) return colour >= 0xFF000000u;
  // With bit 7 set the line must go through plot, since the block fill overwrites pixels.
  if (rule == rt::pixel_rule::xor_indexed && (colour & 0x80)) return false;
  return pattern_of(rule, colour) == 0;
}

void fill_row(int32_t x0, int32_t x1, int32_t y, rt::pixel_rule rule, uint32_t colour) {
  if (!dseg.framebuf) return;
  // Counted in pixels and scaled to bytes below. The row is not checked here: intr42 has already
  // rejected a y outside the screen.
  const size_t first =
      static_cast<size_t>(y) * static_cast<uint32_t>(dseg.scrwidth) + static_cast<uint32_t>(x0);
  const int32_t n = x1 - x0 + 1;
  switch (rule) {
    case rt::pixel_rule::xor_indexed:
    case rt::pixel_rule::indexed:
      intr101(dseg.framebuf + first, static_cast<int32_t>(colour), n);
      return;
    case rt::pixel_rule::halfword:
      rt::fillhalfwords(dseg.framebuf + 2 * first, colour, n);
      return;
    case rt::pixel_rule::word:
    case rt::pixel_rule::blended:
      rt::fillwords(dseg.framebuf + 4 * first, colour | 0xFF000000u, n);
      return;
  }
}

void horizontal(int32_t x, rt::pixel_rule rule, uint32_t colour) {
  int32_t x0 = std::min(dseg.penx, x), x1 = std::max(dseg.penx, x);
  // The pen takes the unclipped x after its old value has been read and before any early return.
  // With a width of 640, a line from -5 to 700 fills 0 to 639 and leaves penx at 700.
  dseg.penx = x;
  if (x0 < 0) x0 = 0;
  if (x1 < 0) return;
  if (x1 >= dseg.scrwidth) x1 = dseg.scrwidth - 1;
  if (x0 >= dseg.scrwidth) return;
  fill_row(x0, x1, dseg.peny, rule, colour);
}

void bresenham(int32_t x, int32_t y, rt::pixel_rule rule, uint32_t colour) {
  // 64 bits, because the difference of two 32-bit coordinates can overflow 32.
  int64_t dx = static_cast<int64_t>(x) - dseg.penx, dy = static_cast<int64_t>(y) - dseg.peny;
  const int32_t sx = dx >= 0 ? 1 : -1, sy = dy >= 0 ? 1 : -1;
  dx = std::llabs(dx);
  dy = std::llabs(dy);
  const bool x_major = dx >= dy;
  const int64_t major = x_major ? dx : dy, minor = x_major ? dy : dx;
  // The sign of e decides whether the minor axis steps too. From (0,0) to (4,2) e starts at 0 and
  // alternates with -4, giving (0,0), (1,1), (2,1), (3,2), (4,2).
  int64_t e = 2 * minor - major;
  uint32_t pattern = pattern_of(rule, colour);
  int32_t px = dseg.penx, py = dseg.peny;
  for (int64_t i = 0;; ++i) {
    const bool gap = pattern & 0x80;
    // Rotating within 8 bits repeats the pattern every 8 points, gaps included.
    pattern = ((pattern << 1) | (pattern >> 7)) & 0xFF;
    if (!gap) rt::plot(px, py, colour);
    // Leaving after the plot and before the step draws both end points, major + 1 in all.
    if (i == major) break;
    if (e < 0) {
      e += 2 * minor;
      if (x_major) {
        px += sx;
      } else {
        py += sy;
      }
    } else {
      e += 2 * (minor - major);
      px += sx;
      py += sy;
    }
  }
  dseg.penx = x;
  dseg.peny = y;
}

}  // namespace

extern "C" void intr42(int32_t x, int32_t y, int32_t colour) {
  const rt::pixel_rule rule = rt::rule_of(dseg.scrdepth);
  const uint32_t c = static_cast<uint32_t>(colour);
  if (y == dseg.peny) {
    // The unsigned comparison also catches a negative y. Nothing is drawn then, but the pen still
    // moves; peny already equals y.
    if (static_cast<uint32_t>(y) >= static_cast<uint32_t>(dseg.scrheight2)) {
      dseg.penx = x;
      return;
    }
    if (plain(rule, c)) {
      horizontal(x, rule, c);
      return;
    }
  }
  bresenham(x, y, rule, c);
}
