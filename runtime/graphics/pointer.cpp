// The mouse pointer: an arrow drawn into the picture, with the pixels under
// it saved first and written back when it moves or is hidden. The pointer is
// an overlay, so drawing it leaves the application's pen where it was.
#include <cstring>

#include "graphics/graphics.h"
#include "graphics/screen.h"
#include "runtime.h"

namespace {

constexpr int32_t mousewidth = 12;
constexpr int32_t mouseheight = 21;

// "#" outline (black), "." inside (white), blank not drawn.
constexpr char smptr[mouseheight][mousewidth + 1] = {
    "#           ", "##          ", "#.#         ", "#..#        ", "#...#       ", "#....#      ",
    "#.....#     ", "#......#    ", "#.......#   ", "#........#  ", "#.........# ", "#......#####",
    "#...#..#    ", "#..##..#    ", "#.#  #..#   ", "##   #..#   ", "#     #..#  ", "      #..#  ",
    "       #..# ", "       #..# ", "        ##  ",
};

// Visits the image positions rows last to first, columns right to left.
template <typename Visit>
void each_position(Visit visit) {
  for (int32_t r = mouseheight - 1; r >= 0; --r) {
    for (int32_t k = mousewidth - 1; k >= 0; --k) visit(k, r, dseg.mousex + k, dseg.mousey + r);
  }
}

// Writes a saved pixel back. Through the point operation, except where it
// would combine the saved pixel with the arrow over it: the exclusive or of
// depth code 0 (bytes with the top bit set, as image copies and fills leave
// them) and the blend of code 32 (a cleared pixel, opacity 0, would leave the
// arrow standing; a drawn one would darken at every pass). There the pixel
// goes back as it was read, clipped the same way.
void put_back(int32_t x, int32_t y, int32_t value) {
  const rt::pixel_rule rule = rt::rule_of(dseg.scrdepth);
  if (rule != rt::pixel_rule::xor_indexed && rule != rt::pixel_rule::blended) {
    intr41(x, y, value);
    return;
  }
  const uint32_t width = static_cast<uint32_t>(dseg.scrwidth);
  if (static_cast<uint32_t>(y) >= static_cast<uint32_t>(dseg.scrheight2) ||
      static_cast<uint32_t>(x) >= width || !dseg.framebuf) {
    return;
  }
  const uint32_t i = static_cast<uint32_t>(y) * width + static_cast<uint32_t>(x);
  if (rule == rt::pixel_rule::xor_indexed) {
    dseg.framebuf[i] = static_cast<uint8_t>(value);
  } else {
    reinterpret_cast<uint32_t*>(dseg.framebuf)[i] = static_cast<uint32_t>(value);
  }
}

// Keeps the pen across pointer drawing.
struct pen_keeper {
  int32_t x = dseg.penx, y = dseg.peny;
  ~pen_keeper() {
    dseg.penx = x;
    dseg.peny = y;
  }
};

}  // namespace

namespace rt {

void savembg() {
  each_position([](int32_t k, int32_t r, int32_t x, int32_t y) {
    int32_t value = intr44(x, y);
    std::memcpy(dseg.pmousebg + 4 * (mousewidth * r + k), &value, 4);
  });
}

void showmptr() {
  pen_keeper pen;
  const int32_t inside = dseg.scrdepth <= 8 ? 31 : static_cast<int32_t>(0xFFFFFFFFu);
  each_position([inside](int32_t k, int32_t r, int32_t x, int32_t y) {
    char pixel = smptr[r][k];
    if (pixel == '#') intr41(x, y, 0);
    if (pixel == '.') intr41(x, y, inside);
  });
}

void restmbg() {
  pen_keeper pen;
  each_position([](int32_t k, int32_t r, int32_t x, int32_t y) {
    int32_t value;
    std::memcpy(&value, dseg.pmousebg + 4 * (mousewidth * r + k), 4);
    put_back(x, y, value);
  });
}

}  // namespace rt

extern "C" {

void intr77(int32_t show) {
  if (show != 0 && dseg.mouseptron == 0) {
    dseg.mouseptron = show;
    dseg.mousex = dseg.micex;
    dseg.mousey = dseg.micey;
    rt::savembg();
    rt::showmptr();
  } else if (show == 0 && dseg.mouseptron != 0) {
    dseg.mouseptron = 0;
    rt::restmbg();
  }
}

// A hidden pointer stays hidden: the mouse is still read, so the position
// keeps up, but nothing is drawn and no stale background is written back.
void intr78() {
  int32_t* position = intr86();
  if (dseg.mouseptron == 0) return;
  if (position[0] == dseg.mousex && position[1] == dseg.mousey) return;
  rt::restmbg();
  dseg.mousex = position[0];
  dseg.mousey = position[1];
  rt::savembg();
  rt::showmptr();
}

}  // extern "C"
