#include "platform/framebuffer.h"

#include <fcntl.h>
#include <linux/fb.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

#include "platform/vscreen_device.h"
#include "platform/vscreen_layout.h"

namespace rt::fb {

int open(const char* path) {
  if (vscreen_device::names_virtual_screen(path)) return vscreen_device::open(path);
  return ::open(path, O_RDWR | O_CLOEXEC);
}

int ioctl(int fd, unsigned long request, void* arg) {
  if (vscreen_device::is_virtual(fd)) return vscreen_device::ioctl(fd, request, arg);
  return ::ioctl(fd, request, arg) < 0 ? -1 : 0;
}

size_t lead(int fd) { return vscreen_device::is_virtual(fd) ? vscreen::header_bytes : 0; }

void* map(int fd, size_t length, void* at) {
  if (vscreen_device::is_virtual(fd)) return vscreen_device::map(fd, length, at);
  // Only a device that answers as a framebuffer is mapped: drawing into a
  // plain file would overwrite it, and fault past its end.
  fb_fix_screeninfo fix{};
  if (::ioctl(fd, FBIOGET_FSCREENINFO, &fix) != 0) return MAP_FAILED;
  return mmap(at, length, PROT_READ | PROT_WRITE, MAP_SHARED | (at ? MAP_FIXED : 0), fd, 0);
}

void close(int fd) {
  if (vscreen_device::is_virtual(fd)) {
    vscreen_device::close(fd);
  } else if (fd >= 0) {
    ::close(fd);
  }
}

}  // namespace rt::fb
