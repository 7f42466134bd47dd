// Internal entries of the graphics subsystem that start-up, shutdown and
// the device table call.
#pragma once

#include <cstdint>

#include "core/dseg.h"

struct fb_var_screeninfo;

namespace rt {

void setfbp();   // start-up: open and map the framebuffer, record the mode
void nopage2();  // shutdown: give back the second page
// The screen is not in the mode found at start-up.
inline bool mode_changed() {
  return dseg.scrwidth != dseg.scrwidth0 || dseg.scrheight != dseg.scrheight0 ||
         dseg.scrdepth != dseg.scrdepth0;
}
// Keeps the mode setfbp found, for a fatal signal to bring back.
void keep_startup_screen(const fb_var_screeninfo& found);
// The shutdown's intr45(3): the start-up mode with the pages it had.
void restore_startup_mode();
// The rows of drawing memory a mode set of this height asks for: two
// pages, or the start-up mode's own while the shutdown restores it.
uint32_t rows_to_ask(uint32_t height);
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
