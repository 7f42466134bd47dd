// The text window of device 6: its size, line feed with wrap or scroll,
// and setting it from the application.
#include "graphics/graphics.h"
#include "graphics/text.h"
#include "numbers/numbers.h"
#include "runtime.h"

namespace {

// Draws the rectangle of pixels [x0, x1] x [y0, y1] in one colour, rows top
// to bottom.
void fill_pixels(int32_t x0, int32_t x1, int32_t y0, int32_t y1, uint32_t colour) {
  rt::span xs = rt::clip_span(x0, x1, dseg.scrwidth);
  rt::span ys = rt::clip_span(y0, y1, dseg.scrheight2);
  for (int32_t y = ys.first; y <= ys.last; ++y) {
    for (int32_t x = xs.first; x <= xs.last; ++x) intr41(x, y, static_cast<int32_t>(colour));
  }
}

// Moves the window's pixels up by one line of height h and blanks the last
// line in the background colour.
void scroll_window(int32_t h, uint32_t background) {
  int32_t left = rt::wrap_mul(8, dseg.windx0);
  int32_t right = rt::wrap_add(rt::wrap_mul(8, rt::wrap_add(dseg.windx1, 1)), -1);
  int32_t top = rt::wrap_mul(h, dseg.windy0);
  int32_t last = rt::wrap_mul(h, dseg.windy1);
  rt::span xs = rt::clip_span(left, right, dseg.scrwidth);
  rt::span ys = rt::clip_span(top, rt::wrap_add(last, -1), dseg.scrheight2);
  for (int32_t y = ys.first; y <= ys.last; ++y) {
    for (int32_t x = xs.first; x <= xs.last; ++x) intr41(x, y, intr44(x, rt::wrap_add(y, h)));
  }
  fill_pixels(left, right, last, rt::wrap_add(last, h - 1), background);
}

}  // namespace

namespace rt {

void fullwind() {
  dseg.windx0 = 0;
  dseg.windy0 = 0;
  dseg.windx1 = static_cast<int32_t>(udiv(dseg.scrwidth, 8).quot) - 1;
  dseg.windy1 = static_cast<int32_t>(udiv(dseg.scrheight, dseg.fontheight).quot) - 1;
}

void donl() {
  int32_t h = dseg.fontheight;
  dseg.penx = wrap_mul(8, dseg.windx0);
  dseg.peny = wrap_add(dseg.peny, h);
  if (dseg.peny <= wrap_mul(h, dseg.windy1)) return;
  switch (dseg.windmode) {
    case 0:
      scroll_window(h, text_colours_of(dseg.attrib).back);
      dseg.penx = wrap_mul(8, dseg.windx0);
      dseg.peny = wrap_mul(h, dseg.windy1);
      break;
    case 1:
      dseg.peny = wrap_mul(h, dseg.windy0);
      break;
    default:  // the pen stays below the window
      break;
  }
}

}  // namespace rt

extern "C" void intr70(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t mode,
                       int32_t clear) {
  dseg.windx0 = left;
  dseg.windy0 = top;
  dseg.windx1 = right;
  dseg.windy1 = bottom;
  dseg.windmode = mode;
  int32_t h = dseg.fontheight;
  if (clear != 0) {
    fill_pixels(rt::wrap_mul(8, left), rt::wrap_add(rt::wrap_mul(8, rt::wrap_add(right, 1)), -1),
                rt::wrap_mul(h, top), rt::wrap_add(rt::wrap_mul(h, rt::wrap_add(bottom, 1)), -1),
                rt::background_of(dseg.attrib));
  }
  dseg.penx = rt::wrap_mul(8, left);
  dseg.peny = rt::wrap_mul(h, top);
}
