// Text on the graphic screen (device 6) with arbitrary windows, window
// modes, attributes, pens, fonts and font selectors, on screens of every
// depth and of odd sizes. The screen lies between inaccessible guards:
// nothing may be drawn or read outside it. Every character, window and
// recolouring is also carried out on a model written from the text rules;
// afterwards the screen and the text fields must be the model's.
#include <vector>

#include "fuzz_support.h"
#include "graphics/graphics.h"
#include "guarded_screen.h"
#include "text_model.h"

namespace {

constexpr int32_t depths[] = {0, 8, 16, 24, 32};

// A coordinate: mostly near the screen, sometimes any 32-bit value.
int32_t coordinate(fuzz::input& in) {
  const uint8_t kind = in.byte();
  if (kind & 0x80) return static_cast<int32_t>(in.word());
  return static_cast<int8_t>(in.byte()) * ((kind & 1) ? 1 : 3);
}

std::vector<uint8_t> own_font;
fuzz::screen_model* screen_model = nullptr;
fuzz::text_model* model = nullptr;

// Runs the model's step on the text fields as they are, then the
// run-time's; both must leave the same fields. The screens are compared
// after each operation, and before a step that the model does not
// evaluate, which then only brings the model up to date.
template <typename Model, typename Real>
void compare(Model model_step, Real real_step) {
  fuzz::text_state expected = fuzz::text_state::now();
  if (!model->evaluates(model_step, expected)) {
    FUZZ_CHECK(screen_model->matches_screen());
    real_step();
    screen_model->take_screen();
    return;
  }
  model_step(expected);
  real_step();
  FUZZ_CHECK(fuzz::text_state::now() == expected);
}

void write_text(fuzz::input& in) {
  const int32_t device = 6 | (in.byte() & 3) << 8;
  for (int n = in.byte() % 64; n > 0; --n) {
    const uint8_t c = in.byte();
    dseg.nowdev = device;  // the slot is chosen by the device number
    compare([&](fuzz::text_state& t) { model->chout6(t, c); }, [&] { intr8(device, c); });
  }
  FUZZ_CHECK(screen_model->matches_screen());
}

void set_window(fuzz::input& in) {
  const int32_t x0 = coordinate(in), y0 = coordinate(in), x1 = coordinate(in), y1 = coordinate(in);
  const int32_t mode = in.flag() ? static_cast<int32_t>(in.word()) : in.byte() % 3;
  const bool clear = in.flag();
  compare([&](fuzz::text_state& t) { model->set_window(t, x0, y0, x1, y1, mode, clear); },
          [&] { intr70(x0, y0, x1, y1, mode, clear); });
  FUZZ_CHECK(screen_model->matches_screen());
}

void recolour(fuzz::input& in) {
  const int32_t x0 = coordinate(in), y0 = coordinate(in), x1 = coordinate(in), y1 = coordinate(in);
  const uint32_t attribute = in.word();
  compare([&](fuzz::text_state& t) { model->recolour(t, x0, y0, x1, y1, attribute); },
          [&] { intr72(x0, y0, x1, y1, static_cast<int32_t>(attribute)); });
  FUZZ_CHECK(screen_model->matches_screen());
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
  model->installed(static_cast<int64_t>(own_font.size()));
}

// What a mode set does to the text device: a new font height for slot 0
// (an installed table keeps its own length) and the text device reset.
void new_font_height(fuzz::input& in) {
  static constexpr int32_t heights[] = {8, 14, 16};
  dseg.fontheight = dseg.fontheight6 = in.pick(heights);
  rt::openo6();
  // The defaults: attribute, pen, window mode and the whole screen.
  FUZZ_CHECK(dseg.attrib == (dseg.scrdepth > 16 ? 0xFFAAAAAAu : 7u));
  FUZZ_CHECK(dseg.penx == 0 && dseg.peny == 0 && dseg.windmode == 0);
  FUZZ_CHECK(dseg.windx0 == 0 && dseg.windy0 == 0 && dseg.windx1 == dseg.scrwidth / 8 - 1 &&
             dseg.windy1 == dseg.scrheight / dseg.fontheight - 1);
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
  fuzz::screen_model pixels;
  fuzz::text_model text(pixels, 256 * 16);
  screen_model = &pixels;
  model = &text;
  fuzz::until_exit([&] {
    for (int ops = 0; ops < 64 && !in.empty(); ++ops) in.pick(operations)(in);
  });
  screen_model = nullptr;
  model = nullptr;
  intr92(16, rt::font16);
  return 0;
}
