// The framebuffer mapping behind dseg.framebuf.
#include <sys/mman.h>

#include <algorithm>
#include <cstdint>

#include "graphics/screen.h"
#include "platform/framebuffer.h"

namespace rt {
namespace {

// What this process has mapped for drawing, to give back at the next mode set.
void* mapped = nullptr;
size_t mapped_bytes = 0;

void release() {
  if (mapped) munmap(mapped, mapped_bytes);
  mapped = nullptr;
  mapped_bytes = 0;
}

// Maps bytes of the device, backed up to the drawable area by private memory.
bool map_backed(int fd, uint64_t bytes) {
  const uint64_t lead = fb::lead(fd);  // before the drawing memory
  const uint64_t reserve = lead + std::max(bytes, drawable_bytes());
  if (bytes == 0 || reserve > SIZE_MAX / 2) return false;
  void* at = nullptr;
  if (reserve > lead + bytes) {
    at = mmap(nullptr, reserve, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE,
              -1, 0);
    if (at == MAP_FAILED) return false;
  }
  void* device = fb::map(fd, bytes, at);
  if (device == MAP_FAILED) {
    if (at) munmap(at, reserve);
    return false;
  }
  mapped = static_cast<uint8_t*>(device) - lead;
  mapped_bytes = reserve;
  dseg.framebuf = static_cast<uint8_t*>(device);
  return true;
}

}  // namespace

bool map_screen(int fd, uint64_t device_bytes, uint64_t offered) {
  release();
  dseg.framebuf = nullptr;
  return map_backed(fd, device_bytes) || (offered < device_bytes && map_backed(fd, offered));
}

}  // namespace rt
