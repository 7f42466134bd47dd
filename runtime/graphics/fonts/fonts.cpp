// The three font slots of device 6 and the font intrinsics.
#include "graphics/text.h"
#include "runtime.h"

namespace {

// The table installed in slot 0 and its length; the built-in 8 x 16 font
// until intr92 installs another.
const uint8_t* installed = rt::font16;
int64_t installed_size = sizeof rt::font16;

int64_t slot0_size() {
  if (dseg.pfont16 == installed) return installed_size;
  // Slot 0 was set without intr92: trust its height.
  return 256 * static_cast<int64_t>(dseg.fontheight6);
}

}  // namespace

namespace rt {

font_slot current_font() {
  int32_t selector = (dseg.nowdev >> 8) & 3;
  if (selector == 0) {
    selector = dseg.scrheight <= 200 ? 1 : dseg.scrheight <= 352 ? 2 : 0;
  }
  switch (selector) {
    case 0:
      return {dseg.pfont16, dseg.fontheight6, slot0_size()};
    case 1:
      return {dseg.pfont8, 8, sizeof font8};
    default:
      return {dseg.pfont14, 14, sizeof font14};
  }
}

}  // namespace rt

extern "C" {

const uint8_t* intr91(int32_t font) {
  if (font < 1) return rt::font16;
  return font == 1 ? dseg.pfont8 : dseg.pfont14;
}

void intr92(int32_t height, const uint8_t* font) {
  dseg.pfont16 = font;
  dseg.fontheight6 = height;
  dseg.fontheight = height;
  installed = font;
  installed_size = height > 0 ? 256 * static_cast<int64_t>(height) : 0;
}

}  // extern "C"
