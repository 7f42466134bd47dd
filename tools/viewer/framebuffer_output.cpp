/*
 * Opens a Linux framebuffer device, maps its memory and shows pictures there through the painter.
 * open() gathers the device's geometry and either hands descriptor and mapping to a new object or
 * gives both back; the destructor releases them. show() lets the painter redraw what changed,
 * while console() writes text and then makes the painter forget what it drew.
 */
#include "framebuffer_output.h"

#include <linux/fb.h>
#include <sys/mman.h>
#include <unistd.h>

#include "platform/framebuffer.h"
#include "write_fully.h"

namespace viewer {
namespace {

bit_field field(const fb_bitfield& f) {
  return {static_cast<int>(f.offset), static_cast<int>(f.length)};
}

}  // namespace

std::unique_ptr<framebuffer_output> framebuffer_output::open(const std::string& device) {
  const int fd = rt::fb::open(device.c_str());
  if (fd < 0) return nullptr;
  fb_var_screeninfo var{};
  fb_fix_screeninfo fix{};
  const bool described = rt::fb::ioctl(fd, FBIOGET_VSCREENINFO, &var) == 0 &&
                         rt::fb::ioctl(fd, FBIOGET_FSCREENINFO, &fix) == 0;
  surface s{static_cast<int>(var.xres),
            static_cast<int>(var.yres),
            fix.line_length,
            pixel_format{static_cast<int>(var.bits_per_pixel), field(var.red), field(var.green),
                         field(var.blue)},
            {}};
  // Unmapping has to start this many bytes before the address that map() returns, and cover lead +
  // length.
  const size_t lead = rt::fb::lead(fd);  // mapped before the drawing memory
  const size_t length = static_cast<size_t>(fix.line_length) * var.yres_virtual;
  void* map = described && length ? rt::fb::map(fd, length, nullptr) : MAP_FAILED;
  // Failures of the steps above all end here, so the mapping is undone only when there is one. The
  // page shown must lie inside the virtual height: yoffset 480 with yres 480 needs a yres_virtual
  // of at least 960.
  if (map == MAP_FAILED || s.format.bits_per_pixel < 16 ||
      var.yoffset + var.yres > var.yres_virtual) {
    if (map != MAP_FAILED) munmap(static_cast<uint8_t*>(map) - lead, lead + length);
    rt::fb::close(fd);
    return nullptr;
  }
  // Draw on the page the device shows now.
  s.memory = {static_cast<uint8_t*>(map) + static_cast<size_t>(var.yoffset) * fix.line_length,
              static_cast<size_t>(fix.line_length) * var.yres};
  return std::unique_ptr<framebuffer_output>(
      new framebuffer_output(fd, static_cast<uint8_t*>(map) - lead, lead + length, s));
}

framebuffer_output::~framebuffer_output() {
  munmap(map_, length_);
  rt::fb::close(fd_);
}

void framebuffer_output::show(const picture& screen, const changed_rows& changed) {
  painter_.show(screen, surface_, changed);
}

void framebuffer_output::console(std::string_view bytes) {
  write_fully(1, bytes);
  // At a text console the kernel draws that text on this same device.
  painter_.repaint();
}

}  // namespace viewer
