// The screen block, vertical blanking and the page shown.
#include <linux/fb.h>
#include <sys/ioctl.h>

#include "platform/framebuffer.h"
#include "runtime.h"

extern "C" {

// Hands out the address inside dseg, not a copy, so later mode sets show through it.
int32_t* intr97() { return &dseg.scrwidth; }

int32_t intr98() {
  uint32_t display = 0;
  return rt::fb::ioctl(dseg.fbfd, FBIO_WAITFORVSYNC, &display);
}

int32_t intr99(int32_t page) {
  // Just the low bit counts: with yres 480, page 3 gives row 480 and page 2 row 0.
  dseg.yoff = (page & 1) * dseg.yres;
  fb_var_screeninfo pan{};
  // Read by position: the eight fields from xres on must stay adjacent and in this order.
  const int32_t* record = &dseg.xres;
  pan.xres = static_cast<uint32_t>(record[0]);
  pan.yres = static_cast<uint32_t>(record[1]);
  pan.xres_virtual = static_cast<uint32_t>(record[2]);
  pan.yres_virtual = static_cast<uint32_t>(record[3]);
  pan.xoffset = static_cast<uint32_t>(record[4]);
  pan.yoffset = static_cast<uint32_t>(record[5]);
  pan.bits_per_pixel = static_cast<uint32_t>(record[6]);
  pan.grayscale = static_cast<uint32_t>(record[7]);
  return rt::fb::ioctl(dseg.fbfd, FBIOPAN_DISPLAY, &pan);
}

}  // extern "C"
