#include "platform/framebuffer_page.h"

#include <linux/fb.h>
#include <sys/mman.h>

#include <cstring>

#include "platform/framebuffer.h"

namespace rt::fb {
namespace {

// The device's memory from its start to the end of the page shown. A
// virtual screen's mapping begins lead bytes before its drawing memory,
// and all of it goes when the page does.
struct page_mapping {
  uint8_t* base = nullptr;   // drawing memory, offset 0
  uint8_t* start = nullptr;  // the whole mapping, lead included
  size_t length = 0, offset = 0, bytes = 0;

  explicit page_mapping(int fd) {
    fb_var_screeninfo var{};
    fb_fix_screeninfo fix{};
    if (fb::ioctl(fd, FBIOGET_VSCREENINFO, &var) != 0 ||
        fb::ioctl(fd, FBIOGET_FSCREENINFO, &fix) != 0)
      return;
    offset = size_t{var.yoffset} * fix.line_length;
    bytes = size_t{var.yres} * fix.line_length;
    void* m = bytes ? fb::map(fd, offset + bytes, nullptr) : MAP_FAILED;
    if (m == MAP_FAILED) return;
    base = static_cast<uint8_t*>(m);
    const size_t lead = fb::lead(fd);
    start = base - lead;
    length = lead + offset + bytes;
  }
  ~page_mapping() {
    if (start) munmap(start, length);
  }
  page_mapping(const page_mapping&) = delete;
  page_mapping& operator=(const page_mapping&) = delete;

  uint8_t* page() const { return base + offset; }
};

}  // namespace

kept_page::~kept_page() {
  if (copy_) munmap(copy_, bytes_);
}

bool kept_page::keep(int fd) {
  const page_mapping shown(fd);
  if (!shown.base) return false;
  void* m = mmap(nullptr, shown.bytes, PROT_READ | PROT_WRITE,
                 MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (m == MAP_FAILED) return false;
  copy_ = static_cast<uint8_t*>(m);
  bytes_ = shown.bytes;
  std::memcpy(copy_, shown.page(), bytes_);
  return true;
}

void kept_page::put_back(int fd) const {
  if (!copy_) return;
  const page_mapping shown(fd);
  // Equal byte counts keep the copy within both blocks; the page may start elsewhere by now, since
  // yoffset was read again.
  if (shown.base && shown.bytes == bytes_) std::memcpy(shown.page(), copy_, bytes_);
}

}  // namespace rt::fb
