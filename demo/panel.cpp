// The panel of one sort: a grey frame, the title, and one bar per value.
#include "demo.h"

namespace demo {
namespace {

// Palette entries of the default 8-bit palette.
constexpr int32_t grey = 7;
constexpr int32_t red = 4;
constexpr int32_t lightblue = 9;
constexpr int32_t black = 0;

constexpr int32_t graphic_screen = 6;

}  // namespace

display screen{drawpanel, showelement, intr94};

void drawpanel(int32_t x, int32_t y, const char* title) {
  // Frame: x, y, the title (an address), then the bar index.
  constexpr int i = 2 + global::address_words;
  rt::activation<1, i + 1> frame(x, y);
  store_address(&frame[2], title);

  intr43(frame[0] - 2, frame[1] + 16);
  intr42(frame[0] + 202, frame[1] + 16, grey);
  intr42(frame[0] + 202, frame[1] - 102, grey);
  intr42(frame[0] - 2, frame[1] - 102, grey);
  intr42(frame[0] - 2, frame[1] + 16, grey);

  intr43(frame[0], frame[1]);
  intr12(graphic_screen, static_cast<const char*>(load_address(&frame[2])));

  // The bars come after the title: each foot lies on the title's top row.
  for (frame[i] = 0; frame[i] <= 99; ++frame[i]) {
    intr43(frame[0] + 2 * frame[i], frame[1]);
    intr42(frame[0] + 2 * frame[i], frame[1] - values()[frame[i]], red);
  }
}

void showelement(int32_t index, int32_t value, int32_t x, int32_t y) {
  rt::activation<1, 5> frame(index, value, x, y);
  int32_t& k = frame[4];
  // The whole column is rewritten from the foot upward, a point at a time.
  for (k = 0; k <= 99; ++k)
    intr41(frame[2] + 2 * frame[0], frame[3] - k, k <= frame[1] ? lightblue : black);
  // Read afresh every time: the controller may have changed it.
  screen.wait(*speedcell());
}

}  // namespace demo
