// Internal entries of the graphics subsystem that start-up, shutdown and
// the device table call.
#pragma once

#include <cstdint>

#include "core/dseg.h"

namespace rt {

void setfbp();   // start-up: open and map the framebuffer, record the mode
void nopage2();  // shutdown: give back the second page
// The screen is not in the mode found at start-up.
inline bool mode_changed() {
  return dseg.scrwidth != dseg.scrwidth0 || dseg.scrheight != dseg.scrheight0 ||
         dseg.scrdepth != dseg.scrdepth0;
}
void setpal(const uint16_t* channel, int lane);

// Fills used by the horizontal line.
void fillwords(void* address, uint32_t value, int32_t count);
void fillhalfwords(void* address, uint32_t value, int32_t count);

// Text on the graphic screen: device 6.
void fullwind();
void donl();
void openi6();
void openo6();
int32_t chin6();
void chout6(int32_t ch);

}  // namespace rt

namespace rt {

// The mouse pointer: save what lies under it, draw it, write the saved
// pixels back. All three work at (mousex, mousey).
void savembg();
void showmptr();
void restmbg();

}  // namespace rt
