#include "framebuffer_output.h"

#include <linux/fb.h>
#include <sys/mman.h>
#include <unistd.h>

#include "platform/framebuffer.h"
#include "platform/pixel/format.h"
#include "write_fully.h"

namespace viewer {

std::unique_ptr<framebuffer_output> framebuffer_output::open(const std::string& device) {
  const int fd = rt::fb::open(device.c_str());
  if (fd < 0) return nullptr;
  fb_var_screeninfo var{};
  fb_fix_screeninfo fix{};
  const bool described = rt::fb::ioctl(fd, FBIOGET_VSCREENINFO, &var) == 0 &&
                         rt::fb::ioctl(fd, FBIOGET_FSCREENINFO, &fix) == 0;
  const size_t lead = rt::fb::lead(fd);  // mapped before the drawing memory
  const size_t length = static_cast<size_t>(fix.line_length) * var.yres_virtual;
  void* map = described && length ? rt::fb::map(fd, length, nullptr) : MAP_FAILED;
  // Draw on the page the device shows now.
  const rt::relay::device_page page{
      map == MAP_FAILED
          ? nullptr
          : static_cast<uint8_t*>(map) + static_cast<size_t>(var.yoffset) * fix.line_length,
      var.xres, var.yres, fix.line_length, rt::pixel::format_of(var)};
  if (map == MAP_FAILED || !paintable(page) || var.yoffset + var.yres > var.yres_virtual) {
    if (map != MAP_FAILED) munmap(static_cast<uint8_t*>(map) - lead, lead + length);
    rt::fb::close(fd);
    return nullptr;
  }
  return std::unique_ptr<framebuffer_output>(
      new framebuffer_output(fd, static_cast<uint8_t*>(map) - lead, lead + length, page));
}

framebuffer_output::~framebuffer_output() {
  munmap(map_, length_);
  rt::fb::close(fd_);
}

// The painter finds what changed itself, against what it last painted.
void framebuffer_output::show(const picture& screen, const changed_rows&) {
  painter_.show(screen, page_);
}

void framebuffer_output::console(std::string_view bytes) {
  write_fully(1, bytes);
  // At a text console the kernel draws that text on this same device.
  painter_.repaint();
}

}  // namespace viewer
