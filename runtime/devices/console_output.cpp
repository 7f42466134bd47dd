// Output of devices 0 and 1 to the terminal, with the pen kept in step with
// the cursor (8 pixels a column, 16 a line), and the cursor intrinsics.
#include "core/core.h"
#include "devices/devices.h"
#include "runtime.h"

namespace rt {
namespace {

constexpr int32_t column_width = 8;
constexpr int32_t line_step = 16;
constexpr int32_t tab_width = 8 * column_width;

// Where the pen goes after a character has been written.
void follow_pen(int32_t ch) {
  switch (ch) {
    case 13:
      dseg.penx = 0;
      break;
    case 10:
      dseg.penx = 0;
      dseg.peny += line_step;
      break;
    case 9:
      dseg.penx = (dseg.penx & ~(tab_width - 1)) + tab_width;
      break;
    case 8:
      dseg.penx -= column_width;
      break;
    default:
      dseg.penx += column_width;
  }
}

}  // namespace

void conout(int32_t ch) {
  ch &= 0xFF;
  if (ch == 12) {  // form feed: clear the screen and home the cursor
    text("\x1b[2J\x1b[1;1H");
    dseg.penx = 0;
    dseg.peny = 0;
    return;
  }
  if (ch == 7) {  // bell: a short wait instead of a sound
    intr39(1, 2, 1024);
    return;
  }
  putcharnow(ch);
  follow_pen(ch);
}

}  // namespace rt

extern "C" {

void intr23(int32_t column, int32_t row) {
  rt::putcharnow(27);
  rt::putcharnow('[');
  dseg.nowdev = 0;
  // Application values wrap as 32-bit words.
  const uint32_t c = static_cast<uint32_t>(column), r = static_cast<uint32_t>(row);
  rt::intout(static_cast<int32_t>(r + 1));
  rt::putcharnow(';');
  rt::intout(static_cast<int32_t>(c + 1));
  rt::putcharnow('H');
  dseg.penx = static_cast<int32_t>(c * rt::column_width);
  dseg.peny = static_cast<int32_t>(r * static_cast<uint32_t>(dseg.fontheight));
}

void intr88(int32_t flag) {
  rt::text("\x1b[?25");
  rt::putcharnow(flag != 0 ? 'h' : 'l');
}

}  // extern "C"
