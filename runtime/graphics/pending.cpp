// PLACEHOLDER until the graphics subsystem lands: delete this file then.
#include "graphics/graphics.h"
#include "runtime.h"

extern "C" {
void intr45(int32_t) {}
// PLACEHOLDER: one byte per pixel, enough for the text device's tests.
void intr41(int32_t x, int32_t y, int32_t colour) {
  dseg.penx = x;
  dseg.peny = y;
  if (static_cast<uint32_t>(x) >= static_cast<uint32_t>(dseg.scrwidth) ||
      static_cast<uint32_t>(y) >= static_cast<uint32_t>(dseg.scrheight2) || !dseg.framebuf)
    return;
  dseg.framebuf[y * dseg.scrwidth + x] = static_cast<uint8_t>(colour);
}
// PLACEHOLDER: one byte per pixel.
int32_t intr44(int32_t x, int32_t y) {
  if (static_cast<uint32_t>(x) >= static_cast<uint32_t>(dseg.scrwidth) ||
      static_cast<uint32_t>(y) >= static_cast<uint32_t>(dseg.scrheight2) || !dseg.framebuf)
    return 0;
  return dseg.framebuf[y * dseg.scrwidth + x];
}
}
namespace rt {
void setfbp() {}
void nopage2() {}
}  // namespace rt
// PLACEHOLDER for the demo until drawing lands.
extern "C" void intr42(int32_t, int32_t, int32_t) {}
extern "C" void intr43(int32_t, int32_t) {}
