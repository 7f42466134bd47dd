// Recolouring cells that already hold text: each cell's probe pixel tells
// its old background, every other colour counts as foreground.
#include <algorithm>
#include <utility>

#include "graphics/text.h"
#include "runtime.h"

namespace {

// Foreground and background of the recolour attribute; unlike text, the
// foreground is not masked (the point operation keeps what its depth uses).
rt::text_colours recolours_of(uint32_t a) {
  if (dseg.scrdepth == 0) return {a & 0x0F, (a & 0xF0) >> 4};
  return {a, rt::background_of(a)};
}

void recolour_cell(int32_t column, int32_t line, rt::text_colours colours) {
  int32_t h = dseg.fontheight;
  int32_t x0 = rt::wrap_mul(8, column);
  int32_t y0 = rt::wrap_mul(h, line);
  int32_t probe = intr44(rt::wrap_add(x0, 7), rt::wrap_add(rt::wrap_mul(h, line + 1), -2));
  rt::span xs = rt::clip_span(x0, rt::wrap_add(x0, 7), dseg.scrwidth);
  rt::span ys = rt::clip_span(y0, rt::wrap_add(y0, h - 1), dseg.scrheight2);
  for (int32_t y = ys.first; y <= ys.last; ++y) {
    for (int32_t x = xs.first; x <= xs.last; ++x) {
      uint32_t colour = intr44(x, y) == probe ? colours.back : colours.fore;
      intr41(x, y, static_cast<int32_t>(colour));
    }
  }
}

}  // namespace

extern "C" void intr72(int32_t column0, int32_t line0, int32_t column1, int32_t line1,
                       int32_t attribute) {
  if (column0 > column1) std::swap(column0, column1);
  if (line0 > line1) std::swap(line0, line1);
  rt::text_colours colours = recolours_of(static_cast<uint32_t>(attribute));
  int32_t penx = dseg.penx, peny = dseg.peny;
  // Cells wholly outside the drawable area change nothing: a cell is at
  // least one pixel wide and high, so no visible cell lies beyond these.
  if (dseg.fontheight > 0) {
    line0 = std::max(line0, 0);
    line1 = std::min(line1, dseg.scrheight2);
    column0 = std::max(column0, 0);
    column1 = std::min(column1, dseg.scrwidth);
    for (int32_t line = line0; line <= line1; ++line) {
      for (int32_t column = column0; column <= column1; ++column) {
        recolour_cell(column, line, colours);
      }
    }
  }
  dseg.penx = penx;
  dseg.peny = peny;
}
