// The framebuffer as the run-time meets it: opened as a mode set opens
// it, described, asked where each depth's mode would go (without setting
// one), and asked for one vertical-blank wait.
#include <fcntl.h>
#include <linux/fb.h>
#include <sys/ioctl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "checks.h"
#include "platform/framebuffer.h"
#include "platform/mode_route.h"
#include "platform/paths.h"
#include "platform/screen_advice.h"
#include "platform/vscreen_device.h"

namespace check {
namespace {

// Compares the offsets of all three channels but the lengths of red and blue only: the 5 passed
// for the 565 formats does not fit green, which fills the six bits from 5 to 10.
bool channels(const fb_var_screeninfo& v, uint32_t red, uint32_t green, uint32_t blue,
              uint32_t length) {
  return v.red.offset == red && v.green.offset == green && v.blue.offset == blue &&
         v.red.length == length && v.blue.length == length;
}

// The pixel format by its usual name, or its channels.
std::string format_of(const fb_var_screeninfo& v, const fb_fix_screeninfo& f) {
  // Tested first because such a device's pixels are indices into a colour table, whatever its
  // channel fields say.
  if (f.visual == FB_VISUAL_PSEUDOCOLOR) return "palette indices";
  // Offsets count from the lowest bit: red at 11 with blue at 0 is RGB565, and the two swapped is
  // BGR565.
  if (v.bits_per_pixel == 16 && channels(v, 11, 5, 0, 5)) return "RGB565";
  if (v.bits_per_pixel == 16 && channels(v, 0, 5, 11, 5)) return "BGR565";
  if (v.bits_per_pixel == 32 && channels(v, 16, 8, 0, 8)) return "XRGB8888";
  if (v.bits_per_pixel == 32 && channels(v, 0, 8, 16, 8)) return "XBGR8888";
  if (v.bits_per_pixel == 24 && channels(v, 16, 8, 0, 8)) return "RGB888";
  return "red " + std::to_string(v.red.length) + " bits at " + std::to_string(v.red.offset) +
         ", green " + std::to_string(v.green.length) + " at " + std::to_string(v.green.offset) +
         ", blue " + std::to_string(v.blue.length) + " at " + std::to_string(v.blue.offset);
}

struct depth_probe {
  uint32_t bits;
  const char* subject;
};
constexpr depth_probe depths[] = {{8, "8-bit modes"}, {16, "16-bit modes"}, {32, "32-bit modes"}};

// The demo's size: every depth is asked at 800 x 600 with two pages.
constexpr uint32_t probe_width = 800, probe_height = 600;

// Only a depth that is drawn nowhere counts as a problem; the device and the relay both show the
// picture, so they add no to_do. Each refused depth counts by itself, so three refusals raise the
// total by three.
void check_modes(report& r, int fd) {
  using rt::mode_route::drawn_on;
  const std::string size = std::to_string(probe_width) + " x " + std::to_string(probe_height);
  for (const depth_probe& d : depths) {
    switch (rt::mode_route::would_draw(fd, probe_width, probe_height, d.bits)) {
      case drawn_on::device:
        r.found(d.subject, size + " on the device itself");
        break;
      case drawn_on::relay:
        r.found(d.subject, size +
                               " through the relay: the device keeps its own mode, and the "
                               "run-time shows its in-memory screen there, converted and centred");
        break;
      case drawn_on::nowhere:
        r.found(d.subject, size +
                               " refused: \"Error setting variable information.\", and "
                               "nothing is drawn");
        // A relay turned off by its setting is something the user can undo. With the relay allowed
        // and the mode still refused, the viewer is the advice left.
        if (!rt::mode_route::fallback_setting())
          r.to_do("RT_FB_FALLBACK=0 turns the relay off: unset it");
        else
          r.to_do("run such programs in the viewer: vscreen run -- PROGRAM");
        break;
    }
  }
}

void check_vertical_blank(report& r, int fd) {
  // The request takes a pointer to a 32-bit display number, here the first. Where the driver
  // supports it, the call blocks until the blank, so the check may pause for about a frame.
  uint32_t display = 0;
  if (rt::fb::ioctl(fd, FBIO_WAITFORVSYNC, &display) == 0) {
    r.found("vertical blank", "the device waits for it: intr98 gives 0");
    return;
  }
  r.found("vertical blank", "the device has no wait: intr98 gives -1 at once in its own modes");
  // A note and not a to_do, so a device without the wait does not change the exit status.
  r.note(
      "relayed modes wait for the in-memory screen's (intr98 gives 0); pace pictures by the "
      "clock (intr94) where the device's modes are used");
}

}  // namespace

void check_screen(report& r, group_needs& groups) {
  const char* path = rt::framebuffer_path();
  struct stat st {};
  // stat is reached only for a path that names a virtual screen. One whose file already exists
  // goes on to be opened and described like a device.
  if (rt::vscreen_device::names_virtual_screen(path) && stat(path, &st) != 0) {
    // Not opened: opening a virtual screen makes its file.
    r.found("framebuffer", std::string(path) +
                               ": a virtual screen (FRAMEBUFFER), made by the first program "
                               "that starts; it takes every mode");
    return;
  }
  const int fd = rt::fb::open(path);
  if (fd < 0) {
    // Saved at once: building the report line and the stat inside refused can change errno, while
    // the permission test and the advice below need the error of the open itself.
    const int error = errno;
    r.found("framebuffer", std::string(path) + ": " + std::strerror(error));
    if (error == EACCES || error == EPERM) groups.refused(path);
    const char* advice = rt::screen_advice(error);
    r.to_do(advice ? advice : "programs draw nowhere here: run them in the viewer");
    return;
  }
  fb_var_screeninfo var{};
  fb_fix_screeninfo fix{};
  // Both descriptions are needed: size, depth and channels come from var, while the name, the
  // visual and the row length come from fix. If either request fails, the descriptor is closed and
  // no mode is asked about.
  if (rt::fb::ioctl(fd, FBIOGET_VSCREENINFO, &var) != 0 ||
      rt::fb::ioctl(fd, FBIOGET_FSCREENINFO, &fix) != 0) {
    r.found("framebuffer", std::string(path) + ": no framebuffer");
    r.to_do(rt::screen_advice(ENOTTY));
    rt::fb::close(fd);
    return;
  }
  // The kernel's id field has a fixed size and need not end in a zero byte; the extra zeroed byte
  // here ends it before it is used as a C string.
  char id[sizeof fix.id + 1] = {};
  std::memcpy(id, fix.id, sizeof fix.id);
  r.found("framebuffer", std::string(path) + " (" + id + "): " + std::to_string(var.xres) + " x " +
                             std::to_string(var.yres) + ", " + std::to_string(var.bits_per_pixel) +
                             " bits, " + format_of(var, fix) + ", " +
                             std::to_string(fix.line_length) + " bytes a row");
  check_modes(r, fd);
  check_vertical_blank(r, fd);
  rt::fb::close(fd);
}

}  // namespace check
