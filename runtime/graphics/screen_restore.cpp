// The mode found at start-up comes back at the end. The shutdown asks for
// it with the pages it had (two pages of a large mode may not fit where
// one did). A fatal signal brings it back with one page shown from its
// top, as the shutdown leaves it; that runs in a signal handler, so it
// only loads and stores plain data and makes framebuffer requests (no
// allocation, no buffered output).
#include <linux/fb.h>

#include <algorithm>

#include "core/fatal_signals.h"
#include "graphics/graphics.h"
#include "platform/framebuffer.h"
#include "platform/relay/thread.h"
#include "runtime.h"

namespace rt {
namespace {

fb_var_screeninfo startup{};  // as the start-up probe found it
bool restoring = false;       // the shutdown is setting mode 3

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

void restore_startup_mode() {
  restoring = true;
  intr45(3);
  restoring = false;
}

uint32_t rows_to_ask(uint32_t height) {
  return restoring ? std::max(startup.yres_virtual, height) : 2 * height;
}

void keep_startup_screen(const fb_var_screeninfo& found) {
  startup = found;
  set_screen_restorer(restore_startup_screen);
}

}  // namespace rt
