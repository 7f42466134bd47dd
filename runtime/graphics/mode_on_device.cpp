#include "graphics/mode_on_device.h"

#include "platform/framebuffer.h"
#include "platform/framebuffer_page.h"
#include "platform/screen_relay.h"

namespace rt {

device_answer put_mode(int fd, fb_var_screeninfo& var, const fb_var_screeninfo& before,
                       const drawn_layout& drawn) {
  if (!relay::enabled()) {
    return fb::ioctl(fd, FBIOPUT_VSCREENINFO, &var) == 0 ? device_answer::took
                                                         : device_answer::refused;
  }
  // A device may take the mode and change its format; only then does it
  // say how (the line length above all), so its page is kept until it has.
  fb::kept_page pixels;
  pixels.keep(fd);
  if (fb::ioctl(fd, FBIOPUT_VSCREENINFO, &var) != 0) return device_answer::refused;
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
