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

namespace fuzz {

inline int32_t bytes_per_pixel(int32_t depth) { return depth < 16 ? 1 : depth == 16 ? 2 : 4; }

class guarded_screen {
 public:
  // A w x h screen of the depth code with two pages, reset as a mode set
  // resets the text device.
  guarded_screen(int32_t w, int32_t h, int32_t depth, bool flush_with_end) {
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    bytes_ = static_cast<size_t>(w) * static_cast<size_t>(h) * 2 * bytes_per_pixel(depth);
    inner_ = (bytes_ + page - 1) / page * page;
    total_ = inner_ + 2 * page;
    void* all = mmap(nullptr, total_, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    FUZZ_CHECK(all != MAP_FAILED);
    base_ = static_cast<uint8_t*>(all);
    if (inner_) FUZZ_CHECK(mprotect(base_ + page, inner_, PROT_READ | PROT_WRITE) == 0);
    uint8_t* pixels = flush_with_end ? base_ + page + inner_ - bytes_ : base_ + page;
    dseg.framebuf = pixels;
    dseg.scrwidth = w;
    dseg.scrheight = h;
    dseg.scrheight2 = 2 * h;
    dseg.scrdepth = depth;
    dseg.bytesPerLine = w * bytes_per_pixel(depth);
    dseg.fontheight = dseg.fontheight6 = h <= 200 ? 8 : h <= 352 ? 14 : 16;
    dseg.nowdev = 6;
    rt::openo6();
  }
  ~guarded_screen() { munmap(base_, total_); }
  guarded_screen(const guarded_screen&) = delete;
  guarded_screen& operator=(const guarded_screen&) = delete;

 private:
  uint8_t* base_ = nullptr;
  size_t bytes_ = 0, inner_ = 0, total_ = 0;
};

}  // namespace fuzz
