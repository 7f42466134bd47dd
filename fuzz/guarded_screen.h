// A screen whose pixels sit between two inaccessible regions, so that any
// store or load past either end faults at once. The pixels end exactly at
// the upper guard or begin exactly at the lower one, by choice; the data
// area is pointed at them with the matching geometry.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "graphics/graphics.h"
#include "harness/screen_in_memory.h"

namespace fuzz {

using rt_test::bytes_per_pixel;

class guarded_screen {
 public:
  // A w x h screen of the depth code with two pages, reset as a mode set
  // resets the text device.
  guarded_screen(int32_t w, int32_t h, int32_t depth, bool flush_with_end) {
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    bytes_ = rt_test::screen_bytes(w, h, depth);
    inner_ = (bytes_ + page - 1) / page * page;
    total_ = inner_ + 2 * page;
    void* all = mmap(nullptr, total_, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    FUZZ_CHECK(all != MAP_FAILED);
    base_ = static_cast<uint8_t*>(all);
    if (inner_) FUZZ_CHECK(mprotect(base_ + page, inner_, PROT_READ | PROT_WRITE) == 0);
    uint8_t* pixels = flush_with_end ? base_ + page + inner_ - bytes_ : base_ + page;
    rt_test::attach_screen(pixels, w, h, depth);
  }
  ~guarded_screen() { munmap(base_, total_); }
  guarded_screen(const guarded_screen&) = delete;
  guarded_screen& operator=(const guarded_screen&) = delete;

 private:
  uint8_t* base_ = nullptr;
  size_t bytes_ = 0, inner_ = 0, total_ = 0;
};

}  // namespace fuzz
