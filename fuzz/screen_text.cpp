// Text on the graphic screen (device 6) with arbitrary windows, window
// modes, attributes, pens, fonts and font selectors, on screens of every
// depth and of odd sizes. The screen lies between inaccessible guards:
// nothing may be drawn or read outside it.
#include <vector>

#include "fuzz_support.h"
#include "graphics/graphics.h"
#include "guarded_screen.h"

namespace {

constexpr int32_t depths[] = {0, 8, 16, 24, 32};

// A coordinate: mostly near the screen, sometimes any 32-bit value.
int32_t coordinate(fuzz::input& in) {
  const uint8_t kind = in.byte();
  if (kind & 0x80) return static_cast<int32_t>(in.word());
  return static_cast<int8_t>(in.byte()) * ((kind & 1) ? 1 : 3);
}

std::vector<uint8_t> own_font;

void write_text(fuzz::input& in) {
  const int32_t device = 6 | (in.byte() & 3) << 8;
  for (int n = in.byte() % 64; n > 0; --n) intr8(device, in.byte());
}

void set_window(fuzz::input& in) {
  const int32_t x0 = coordinate(in), y0 = coordinate(in), x1 = coordinate(in), y1 = coordinate(in);
  const int32_t mode = in.flag() ? static_cast<int32_t>(in.word()) : in.byte() % 3;
  intr70(x0, y0, x1, y1, mode, in.flag());
}

void recolour(fuzz::input& in) {
  const int32_t x0 = coordinate(in), y0 = coordinate(in), x1 = coordinate(in), y1 = coordinate(in);
  intr72(x0, y0, x1, y1, static_cast<int32_t>(in.word()));
}

void attribute(fuzz::input& in) { intr69(static_cast<int32_t>(in.word())); }

void pen(fuzz::input& in) {
  dseg.penx = coordinate(in);
  dseg.peny = coordinate(in);
}

// A font of the application's own, as long as its height says.
void install_font(fuzz::input& in) {
  const int32_t height = 1 + in.byte() % 32;
  own_font.assign(256 * static_cast<size_t>(height), 0);
  for (auto& b : own_font) b = in.byte();
  intr92(height, own_font.data());
}

// What a mode set does to the text device: a new font height for slot 0
// (an installed table keeps its own length) and the text device reset.
void new_font_height(fuzz::input& in) {
  static constexpr int32_t heights[] = {8, 14, 16};
  dseg.fontheight = dseg.fontheight6 = in.pick(heights);
  rt::openo6();
}

void (*const operations[])(fuzz::input&) = {write_text, set_window,   recolour,       attribute,
                                            pen,        install_font, new_font_height};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::fresh_data_area();
  dseg.traps = 0;  // a font height of 0 would divide by zero in the window
  fuzz::input in(data, size);
  const int32_t depth = in.pick(depths);
  const int32_t w = 1 + in.byte() % 160;
  const int32_t h = 1 + in.byte() % 120 + (in.flag() ? 240 : 0);
  fuzz::guarded_screen screen(w, h, depth, in.flag());
  fuzz::until_exit([&] {
    for (int ops = 0; ops < 64 && !in.empty(); ++ops) in.pick(operations)(in);
  });
  intr92(16, font16);
  return 0;
}
