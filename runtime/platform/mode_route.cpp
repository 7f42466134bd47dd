#include "platform/mode_route.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "core/fatal_signals.h"
#include "platform/device_match.h"
#include "platform/framebuffer.h"
#include "platform/framebuffer_page.h"
#include "platform/paths.h"
#include "platform/relay/thread.h"
#include "platform/screen_advice.h"

namespace rt::mode_route {
namespace {

// The device as this process holds it, and what start-up found there.
struct device_record {
  int fd = -1;
  pid_t opened_by = 0;
  bool fallback = true;
  bool startup_known = false;
  fb_var_screeninfo startup{};
  // The last mode set was not the start-up mode: a fatal signal puts
  // that back.
  bool changed = false;
  bool claimed = false;  // this program holds the device
  // Another program held it at this one's first try: this one keeps off
  // it to its end, also when the other has ended by then (its shutdown
  // would otherwise clear what the other left).
  bool shut_out = false;
  // Until a mode set of the program reaches the device, the device holds
  // what was there before the program, which must come back with a mode
  // undone. After that it shows the program's pictures, or the relay's,
  // which keeps its own copy.
  bool pixels_from_before = true;
};
device_record the_device;

constexpr const char* refused_message = "Error setting variable information.";

int open_device() {
  the_device.fd = fb::open(framebuffer_path());
  the_device.opened_by = getpid();
  return the_device.fd;
}

// The mode messages on standard output name no device; standard error
// says which one could not be used, why, and (once) what to do about it.
void report_unusable(int error) {
  dprintf(2, "framebuffer %s: %s\n", framebuffer_path(), std::strerror(error));
  advise_once(error);
}

// The request of a mode on a device whose mode is before: two pages,
// every other field as the device has it.
fb_var_screeninfo request_for(const fb_var_screeninfo& before, uint32_t width, uint32_t height,
                              uint32_t bits_per_pixel) {
  fb_var_screeninfo request = before;
  request.xres = request.xres_virtual = width;
  request.yres = height;
  request.yres_virtual = 2 * height;
  request.bits_per_pixel = bits_per_pixel;
  return request;
}

// The claim is a write lock on the device's first byte. It belongs to the
// open device, not to the process: no other descriptor of the device that
// the program opens or closes drops it, and it ends with the program.
// False only when another holds it; a device or system without such locks
// cannot be shared out and counts as claimed.
bool lock_device(int fd, short type) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 1;
  return fcntl(fd, F_OFD_SETLK, &lock) == 0 || (errno != EAGAIN && errno != EACCES);
}

// The device is another program's: this one leaves it alone.
bool held_by_another(int fd) {
  if (!owns_terminal() || the_device.claimed) return false;
  if (the_device.shut_out) return true;
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 1;
  return fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
}

bool is_startup_mode(uint32_t width, uint32_t height, uint32_t bits) {
  const fb_var_screeninfo& s = the_device.startup;
  return the_device.startup_known && s.xres == width && s.yres == height &&
         s.bits_per_pixel == bits;
}

// Whether the device would take var, asked without setting it.
bool device_takes(int fd, const fb_var_screeninfo& var) {
  fb_var_screeninfo test = var;
  test.activate = (var.activate & ~FB_ACTIVATE_MASK) | FB_ACTIVATE_TEST;
  return fb::ioctl(fd, FBIOPUT_VSCREENINFO, &test) == 0;
}

answer refused(int fd, const fb_var_screeninfo& request) {
  return {drawn_on::nowhere, fd, request, refused_message};
}

answer on_device(int fd, const fb_var_screeninfo& var) {
  relay::stop_showing();
  return {drawn_on::device, fd, var, nullptr};
}

answer to_relay(int fd, const fb_var_screeninfo& request) {
  fb_var_screeninfo var = request;
  const int screen = relay::show(fd, var);
  if (screen < 0) return refused(fd, request);
  return {drawn_on::relay, screen, var, nullptr};
}

// A mode the device takes, put on it unless it is drawn in another
// layout and the relay can show it instead.
answer with_fallback(int fd, const fb_var_screeninfo& request, const fb_var_screeninfo& before,
                     const drawn_layout& drawn) {
  // A device may take the mode in another format, and only the mode set
  // tells which (the line length above all), so the page shown is kept
  // until then; not for a mode it would refuse, as reading device memory
  // is slow.
  if (!device_takes(fd, request)) return to_relay(fd, request);
  fb::kept_page pixels;
  if (the_device.pixels_from_before) pixels.keep(fd);
  fb_var_screeninfo var = request;
  if (put_on_device(fd, var) != 0) return to_relay(fd, request);
  the_device.pixels_from_before = false;
  fb_var_screeninfo now{};
  fb_fix_screeninfo fix{};
  const bool exact = fb::ioctl(fd, FBIOGET_VSCREENINFO, &now) == 0 &&
                     fb::ioctl(fd, FBIOGET_FSCREENINFO, &fix) == 0 &&
                     draws_exactly(now, fix, drawn);
  // Taken in another layout: drawn as the device takes it when the relay
  // cannot show it either on the device in its mode from before (8-bit
  // pixels, no room in memory).
  if (exact || !relay::can_show(before, request)) return on_device(fd, var);
  fb_var_screeninfo back = before;
  back.activate = FB_ACTIVATE_NOW;
  put_on_device(fd, back);
  pixels.put_back(fd);
  return to_relay(fd, request);
}

}  // namespace

int start() {
  // Each start-up opens the device anew (a test's start-ups may each name
  // another) in place of the last one's descriptor: a process that starts
  // up many times holds one descriptor of its device, not one a start-up.
  if (the_device.fd >= 0) fb::close(the_device.fd);
  open_device();
  the_device.fallback = fallback_setting();
  the_device.startup_known =
      fb::ioctl(the_device.fd, FBIOGET_VSCREENINFO, &the_device.startup) == 0;
  the_device.changed = false;
  the_device.claimed = the_device.shut_out = false;
  the_device.pixels_from_before = true;
  if (the_device.startup_known) set_screen_restorer(finish_in_signal);
  return the_device.fd;
}

bool claim() {
  if (the_device.claimed) return true;
  // The children of a program that is shut out (they inherit the record)
  // keep off the device too; the others' children are part of a program
  // that claimed it.
  if (!the_device.shut_out) {
    if (!owns_terminal()) return true;
    const int fd = device();
    if (fd < 0) return true;  // no device: nothing to share
    the_device.claimed = lock_device(fd, F_WRLCK);
    the_device.shut_out = !the_device.claimed;
    if (the_device.claimed) return true;
  }
  dprintf(2, "framebuffer %s: another program of this run-time sets its modes there\n",
          framebuffer_path());
  return false;
}

int device() {
  if (the_device.fd >= 0 && the_device.opened_by != getpid()) {
    fb::close(the_device.fd);  // the parent's: its virtual screen's lock is the parent's
    the_device.fd = -1;
  }
  return the_device.fd >= 0 ? the_device.fd : open_device();
}

bool fallback_on() { return the_device.fallback; }

bool fallback_setting() {
  const char* setting = std::getenv("RT_FB_FALLBACK");
  return !(setting && std::strcmp(setting, "0") == 0);
}

int put_on_device(int fd, fb_var_screeninfo& var) {
  return fb::ioctl(fd, FBIOPUT_VSCREENINFO, &var);
}

answer set(uint32_t width, uint32_t height, uint32_t bits_per_pixel) {
  const int fd = device();
  const int open_error = errno;
  fb_var_screeninfo before{};
  if (fb::ioctl(fd, FBIOGET_VSCREENINFO, &before) != 0)
    report_unusable(fd < 0 ? open_error : ENOTTY);
  fb_var_screeninfo request = request_for(before, width, height, bits_per_pixel);
  // Two pages of a large start-up mode (4096 x 2160 x 32 is 35 MB a page)
  // may not fit where the mode itself did: it comes back with the pages it
  // had.
  const bool startup = is_startup_mode(width, height, bits_per_pixel);
  if (startup && !device_takes(fd, request))
    request.yres_virtual = std::max(the_device.startup.yres_virtual, height);
  the_device.changed = !startup;
  if (!claim()) return refused(fd, request);
  const drawn_layout drawn{width, height, bits_per_pixel, request.yres_virtual};
  if (the_device.fallback) return with_fallback(fd, request, before, drawn);
  // Without the fallback a mode the device takes is drawn directly,
  // whatever its layout.
  fb_var_screeninfo var = request;
  if (put_on_device(fd, var) != 0) return refused(fd, request);
  return on_device(fd, var);
}

drawn_on would_draw(int fd, uint32_t width, uint32_t height, uint32_t bits_per_pixel) {
  fb_var_screeninfo before{};
  if (fb::ioctl(fd, FBIOGET_VSCREENINFO, &before) != 0) return drawn_on::nowhere;
  const fb_var_screeninfo request = request_for(before, width, height, bits_per_pixel);
  fb_var_screeninfo offer = request;
  offer.activate = (request.activate & ~FB_ACTIVATE_MASK) | FB_ACTIVATE_TEST;
  const bool takes = fb::ioctl(fd, FBIOPUT_VSCREENINFO, &offer) == 0;
  if (!fallback_setting()) return takes ? drawn_on::device : drawn_on::nowhere;
  if (takes) {
    // What set() reads back after the mode set, as far as a test request
    // tells it: the rows taken as packed, a colour map at 8 bits.
    fb_fix_screeninfo fix{};
    fb::ioctl(fd, FBIOGET_FSCREENINFO, &fix);
    fix.line_length = offer.xres_virtual * (offer.bits_per_pixel / 8);
    fix.visual = offer.bits_per_pixel == 8 ? FB_VISUAL_PSEUDOCOLOR : FB_VISUAL_TRUECOLOR;
    if (draws_exactly(offer, fix, {width, height, bits_per_pixel, request.yres_virtual}))
      return drawn_on::device;
  }
  // As with_fallback goes on: to the relay when it can show the mode, and
  // a mode taken in another layout that the relay cannot show is drawn as
  // the device takes it.
  if (relay::could_show(before, request)) return drawn_on::relay;
  return takes ? drawn_on::device : drawn_on::nowhere;
}

bool finish(fb_var_screeninfo& found) {
  relay::finish();
  const int fd = device();
  if (fb::ioctl(fd, FBIOGET_VSCREENINFO, &found) != 0) return false;
  if (held_by_another(fd)) return true;
  fb_var_screeninfo var = found;
  var.yres_virtual = var.yres;
  put_on_device(fd, var);
  if (the_device.claimed) lock_device(fd, F_UNLCK);
  the_device.claimed = false;
  return true;
}

void finish_in_signal() {
  relay::finish_in_signal();
  // No reopening here: the descriptor is the one this process holds.
  const int fd = the_device.opened_by == getpid() ? the_device.fd : -1;
  if (held_by_another(fd)) return;
  fb_var_screeninfo var = the_device.startup;
  if (!the_device.changed && fb::ioctl(fd, FBIOGET_VSCREENINFO, &var) != 0) return;
  var.yres_virtual = var.yres;
  var.yoffset = 0;
  var.activate = FB_ACTIVATE_NOW;
  put_on_device(fd, var);
}

}  // namespace rt::mode_route
