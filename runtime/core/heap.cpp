// The frame heap: a 64 MiB region that works as a stack of frames with
// variable-size blocks between them, followed by an inaccessible guard so
// that procedure frames growing past the limit stop the process instead of
// overwriting whatever lies beyond (a frame wider than the guard is checked
// on entry instead, see rt::activation).
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>

#include "core/core.h"
#include "runtime.h"

namespace {
constexpr uint32_t guard_size = rt::frame_guard_bytes;
}

extern "C" {

uint8_t* heaplo;
uint8_t* heapptr;

}  // extern "C"

namespace rt {

void heap_map() {
  if (heaplo) return;
  // Anonymous memory starts zeroed; the guard after it is never accessible.
  void* region = mmap(nullptr, heap_size + guard_size, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (region == MAP_FAILED) {
    text("Cannot map the frame heap.\r\n");
    _exit(2);
  }
  heaplo = static_cast<uint8_t*>(region);
  mprotect(heaplo + heap_size, guard_size, PROT_NONE);
}

void heap_reset() {
  heap_map();
  heapptr = heaplo;
  dseg.base0 = reinterpret_cast<int32_t*>(heaplo);
  dseg.heaphi = heaplo + heap_size;
}

void frame_overrun() {
  // Reading the guard stops the process as a write past heaphi would.
  (void)*static_cast<volatile uint8_t*>(dseg.heaphi);
  abort();  // reached only if the guard were accessible
}

}  // namespace rt

extern "C" {

void* intr3(int32_t count) {
  uint8_t* p = heapptr;
  // Offsets are computed in 64 bits so that no count can wrap the pointer.
  uint64_t end = static_cast<uint64_t>(p - heaplo) + static_cast<uint32_t>(count) + 3u;
  end &= ~uint64_t{3};
  if (end >= static_cast<uint64_t>(dseg.heaphi - heaplo)) {
    rt::error(2);
    return nullptr;  // untrapped: nothing is reserved
  }
  heapptr = heaplo + end;
  return p;
}

int32_t intr18() { return static_cast<int32_t>(dseg.heaphi - heapptr); }

int32_t intr19() { return dseg.rerunf; }

void* intr20() { return heapptr; }

void intr21(void* mark) { heapptr = static_cast<uint8_t*>(mark); }

void intr25(int32_t flag) { dseg.rerunf = flag; }

void intr6() {
  dseg.rerunf = -1;
  throw rt::exit_request{0, true};
}

}  // extern "C"
