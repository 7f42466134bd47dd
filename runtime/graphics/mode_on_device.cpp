#include "graphics/mode_on_device.h"

#include "platform/framebuffer.h"
#include "platform/framebuffer_page.h"
#include "platform/relay/thread.h"

namespace rt {
namespace {

// Until a mode set of the program reaches the device, the device holds what
// was there before the program, which must come back with a mode undone.
// After that it shows the program's pictures, or the relay's, which keeps
// its own copy.
bool pixels_from_before = true;

}  // namespace

device_answer put_mode(int fd, fb_var_screeninfo& var, const fb_var_screeninfo& before,
                       const drawn_layout& drawn) {
  if (!relay::enabled()) {
    return fb::ioctl(fd, FBIOPUT_VSCREENINFO, &var) == 0 ? device_answer::took
                                                         : device_answer::refused;
  }
  // A device may take the mode in another format, and only the mode set
  // tells which (the line length above all), so the page shown is kept
  // until then; not for a mode it would refuse, as reading device memory
  // is slow.
  fb_var_screeninfo test = var;
  test.activate = (var.activate & ~FB_ACTIVATE_MASK) | FB_ACTIVATE_TEST;
  if (fb::ioctl(fd, FBIOPUT_VSCREENINFO, &test) != 0) return device_answer::refused;
  fb::kept_page pixels;
  if (pixels_from_before) pixels.keep(fd);
  if (fb::ioctl(fd, FBIOPUT_VSCREENINFO, &var) != 0) return device_answer::refused;
  pixels_from_before = false;
  fb_var_screeninfo now{};
  fb_fix_screeninfo fix{};
  if (fb::ioctl(fd, FBIOGET_VSCREENINFO, &now) == 0 &&
      fb::ioctl(fd, FBIOGET_FSCREENINFO, &fix) == 0 && draws_exactly(now, fix, drawn)) {
    return device_answer::took;
  }
  fb_var_screeninfo back = before;
  back.activate = FB_ACTIVATE_NOW;
  fb::ioctl(fd, FBIOPUT_VSCREENINFO, &back);
  pixels.put_back(fd);
  return device_answer::inexact;
}

}  // namespace rt
