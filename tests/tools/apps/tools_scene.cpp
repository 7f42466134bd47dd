// A test application for the viewer: draws four coloured quarters on a
// 320 x 200 screen with 256 colours and says "ready", then reports what
// reaches it: every key of device 1 as <key:N>, after m the mouse as
// <mouse:x,y,buttons>, after k or K the keyboard state as <state:N>; p
// shows page 1, all white. Esc returns to the start-up mode and ends the
// program with exit status 5.
#include <string>

#include "core/core.h"
#include "runtime.h"

namespace {

constexpr int width = 320, height = 200;

void say(const std::string& s) { rt::text(s.c_str()); }

void fill(int x0, int y0, int w, int h, int32_t colour) {
  for (int y = y0; y < y0 + h; ++y) {
    intr43(x0, y);
    intr42(x0 + w - 1, y, colour);
  }
}

void report_mouse() {
  const int32_t* mouse = nullptr;
  for (int i = 0; i < 64; ++i) mouse = intr86();  // every packet waiting, one per call
  say("<mouse:" + std::to_string(mouse[0]) + "," + std::to_string(mouse[1]) + "," +
      std::to_string(mouse[2]) + ">");
}

}  // namespace

extern "C" int32_t progrm() {
  intr45(0x13);
  fill(0, 0, width / 2, height / 2, 1);                    // blue 0000A8
  fill(width / 2, 0, width / 2, height / 2, 4);            // red A80000
  fill(0, height / 2, width / 2, height / 2, 2);           // green 00A800
  fill(width / 2, height / 2, width / 2, height / 2, 14);  // yellow FCFC54
  say("ready\n");
  for (;;) {
    const int32_t key = intr7(1);
    say("<key:" + std::to_string(key) + ">");
    if (key == 'm') report_mouse();
    if (key == 'k' || key == 'K') say("<state:" + std::to_string(intr93()) + ">");
    if (key == 'p') {
      fill(0, height, width, height, 15);  // page 1 in white FCFCFC
      intr99(1);
      say("<page:1>");
    }
    if (key == 27) {
      intr45(3);
      return 5;
    }
  }
}
