// Device 6: the graphic screen as a text device. Every glyph pixel goes
// through the point operation, so clipping, exclusive or and the blend of
// the current depth apply to text as to everything else.
#include "devices/devices.h"
#include "graphics/graphics.h"
#include "graphics/text.h"
#include "runtime.h"

namespace {

// Draws glyph c of the font at the pen, which becomes its top-left corner.
void draw_glyph(const rt::font_slot& font, int32_t c, rt::text_colours colours) {
  dseg.penx0 = dseg.penx;
  dseg.peny0 = dseg.peny;
  bool opaque = colours.fore != colours.back;
  int64_t start = static_cast<int64_t>(c) * font.height;
  for (int32_t r = 0; r < font.height; ++r) {
    uint8_t bits = start + r < font.size ? font.table[start + r] : 0;
    int32_t y = rt::wrap_add(dseg.peny0, r);
    for (int32_t k = 0; k < 8; ++k) {
      bool on = (bits << k) & 0x80;
      if (on || opaque) {
        intr41(rt::wrap_add(dseg.penx0, k), y,
               static_cast<int32_t>(on ? colours.fore : colours.back));
      }
    }
  }
  dseg.penx = rt::wrap_add(dseg.penx0, 8);
  dseg.peny = dseg.peny0;
}

bool past_last_column() { return dseg.penx > rt::wrap_mul(8, dseg.windx1); }

}  // namespace

namespace rt {

void openi6() { openi1(); }

void openo6() {
  dseg.attrib = dseg.scrdepth > 16 ? 0xFFAAAAAAu : 7u;
  dseg.penx = 0;
  dseg.peny = 0;
  dseg.windmode = 0;
  fullwind();
}

void chout6(int32_t ch) {
  font_slot font = current_font();
  dseg.fontheight = font.height;
  text_colours colours = text_colours_of(dseg.attrib);
  int32_t c = ch & 0xFF;
  if (c == 13) {
    dseg.penx = wrap_mul(8, dseg.windx0);
    return;
  }
  if (c == 10) {
    donl();
    return;
  }
  if (past_last_column()) {
    if (dseg.windmode == 2) return;
    if (dseg.windmode == 1) {
      dseg.penx = wrap_mul(8, dseg.windx0);
    } else {
      donl();
    }
  }
  if (dseg.windmode == 2 && dseg.peny > wrap_mul(font.height, dseg.windy1)) return;
  draw_glyph(font, c, colours);
  if (dseg.windmode == 0 && past_last_column()) donl();
}

int32_t chin6() {
  int32_t c = readstd();
  if (c == 127) c = 8;
  dseg.lastch = c;
  chout6(c);
  return c;
}

}  // namespace rt
