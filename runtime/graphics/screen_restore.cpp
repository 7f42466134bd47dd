// The screen's part in dying of a fatal signal: the mode found at start-up
// comes back with one page shown from its top, as the shutdown would leave
// it. It runs in a signal handler, so it only loads and stores plain data
// and makes framebuffer requests (no allocation, no buffered output).
#include <linux/fb.h>

#include "core/fatal_signals.h"
#include "graphics/graphics.h"
#include "platform/framebuffer.h"
#include "platform/screen_relay.h"
#include "runtime.h"

namespace rt {
namespace {

fb_var_screeninfo startup{};  // as the start-up probe found it

void restore_startup_screen() {
  relay::end_in_signal();
  fb_var_screeninfo var = startup;
  if (!mode_changed() && fb::ioctl(dseg.fbfd, FBIOGET_VSCREENINFO, &var) != 0) return;
  var.yres_virtual = var.yres;
  var.yoffset = 0;
  var.activate = FB_ACTIVATE_NOW;
  fb::ioctl(dseg.fbfd, FBIOPUT_VSCREENINFO, &var);
}

}  // namespace

void keep_startup_screen(const fb_var_screeninfo& found) {
  startup = found;
  set_screen_restorer(restore_startup_screen);
}

}  // namespace rt
