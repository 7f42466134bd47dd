#include "graphics/mode_on_device.h"

#include "graphics/graphics.h"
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

uint32_t device_bits(int32_t code) { return code <= 8 ? 8 : code == 16 ? 16 : 32; }

// Whether the device would take var, which becomes what it would take;
// the device keeps its mode.
bool device_takes(int fd, fb_var_screeninfo& var) {
  var.activate = (var.activate & ~FB_ACTIVATE_MASK) | FB_ACTIVATE_TEST;
  return fb::ioctl(fd, FBIOPUT_VSCREENINFO, &var) == 0;
}

}  // namespace

fb_var_screeninfo mode_request(const fb_var_screeninfo& current, uint32_t width, uint32_t height,
                               int32_t code) {
  fb_var_screeninfo var = current;
  var.xres = var.xres_virtual = width;
  var.yres = height;
  var.yres_virtual = rows_to_ask(height);
  var.bits_per_pixel = device_bits(code);
  return var;
}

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
  if (!device_takes(fd, test)) return device_answer::refused;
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

mode_route route_of(int fd, const fb_var_screeninfo& request, const drawn_layout& drawn) {
  fb_var_screeninfo offer = request;
  const bool takes = device_takes(fd, offer);
  if (!relay::enabled()) return takes ? mode_route::device : mode_route::refused;
  if (takes) {
    fb_fix_screeninfo fix{};
    fb::ioctl(fd, FBIOGET_FSCREENINFO, &fix);
    fix.line_length = offer.xres_virtual * (offer.bits_per_pixel / 8);
    fix.visual = offer.bits_per_pixel == 8 ? FB_VISUAL_PSEUDOCOLOR : FB_VISUAL_TRUECOLOR;
    if (draws_exactly(offer, fix, drawn)) return mode_route::device;
  }
  // As put_mode and intr84 go on: what the device refuses or takes in
  // another layout goes to the relay when it can show it; a layout the
  // relay cannot show is drawn as the device takes it.
  if (relay::can_show(fd)) return mode_route::relay;
  return takes ? mode_route::device : mode_route::refused;
}

}  // namespace rt
