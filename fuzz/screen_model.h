// A second evaluation of the screen for the drawing and text targets: a
// copy of the pixels of both pages on which the point and read operations
// of every depth are written out again from their rules (low byte, the
// exclusive or of code 0, 16-bit stores, opaque 32-bit stores and the
// blend of code 32). After each operation the copy must equal the screen.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz_support.h"

namespace fuzz {

class screen_model {
 public:
  // The screen that the data area points at, as it is now.
  screen_model()
      : w_(dseg.scrwidth),
        h2_(dseg.scrheight2),
        depth_(dseg.scrdepth),
        s_(depth_ < 16    ? 1
           : depth_ == 16 ? 2
                          : 4),
        bytes_(dseg.framebuf, dseg.framebuf + static_cast<size_t>(w_) * h2_ * s_) {}

  int32_t width() const { return w_; }
  int32_t height2() const { return h2_; }
  int32_t depth() const { return depth_; }
  int32_t bytes_per_pixel() const { return s_; }
  size_t size() const { return bytes_.size(); }

  bool matches_screen() const {
    return std::memcmp(bytes_.data(), dseg.framebuf, bytes_.size()) == 0;
  }
  // Takes the screen as it is, after an operation that is not evaluated.
  void take_screen() { std::memcpy(bytes_.data(), dseg.framebuf, bytes_.size()); }

  FUZZ_MODEL bool inside(int64_t x, int64_t y) const {
    return x >= 0 && y >= 0 && x < w_ && y < h2_;
  }

  FUZZ_MODEL uint32_t read(int64_t x, int64_t y) const {
    if (!inside(x, y)) return 0;
    const uint32_t v = load(at(x, y));
    switch (depth_) {
      case 0:
      case 8:
        return v & 0xFF;
      case 16:
        return v & 0xFFFF;
      case 24:
        return v & 0xFFFFFF;
      default:
        return v;
    }
  }

  FUZZ_MODEL void point(int64_t x, int64_t y, uint32_t colour) {
    if (!inside(x, y)) return;
    const size_t a = at(x, y);
    switch (depth_) {
      case 0:
        bytes_[a] = colour & 0x80 ? (colour ^ bytes_[a]) & 0x7F : colour & 0xFF;
        break;
      case 8:
        bytes_[a] = colour & 0xFF;
        break;
      case 24:
        store(a, colour | 0xFF000000u);
        break;
      case 32:
        store(a, blend(colour, load(a)));
        break;
      default:
        store(a, colour & 0xFFFF);
    }
  }

  // A pixel stored as it is, as the fills of the horizontal line store.
  FUZZ_MODEL void put(int64_t x, int64_t y, uint32_t value) {
    if (inside(x, y)) store(at(x, y), value);
  }

  // Bytes set at a linear offset, those outside the pages dropped.
  FUZZ_MODEL void store_bytes(int64_t offset, const uint8_t* from, int64_t count) {
    for (int64_t i = 0; i < count; ++i)
      if (offset + i >= 0 && offset + i < static_cast<int64_t>(bytes_.size()))
        bytes_[static_cast<size_t>(offset + i)] = from ? from[i] : 0;
  }

 private:
  FUZZ_MODEL size_t at(int64_t x, int64_t y) const {
    return static_cast<size_t>((y * w_ + x) * s_);
  }
  FUZZ_MODEL uint32_t load(size_t a) const {
    uint32_t v = 0;
    for (int i = 0; i < s_; ++i) v |= static_cast<uint32_t>(bytes_[a + i]) << (8 * i);
    return v;
  }
  FUZZ_MODEL void store(size_t a, uint32_t v) {
    for (int i = 0; i < s_; ++i) bytes_[a + i] = static_cast<uint8_t>(v >> (8 * i));
  }

  // Eight halvings by the opacity bits, lowest first, in each byte lane.
  FUZZ_MODEL static uint32_t blend(uint32_t colour, uint32_t screen) {
    uint32_t result = 0xFF000000u;
    for (int lane = 0; lane < 3; ++lane) {
      const uint32_t c = colour >> (8 * lane) & 0xFF, o = screen >> (8 * lane) & 0xFF;
      uint32_t a = 0, b = 0;
      for (int bit = 24; bit < 32; ++bit) {
        if (colour >> bit & 1) {
          a = (a + c) / 2;
          b = b / 2;
        } else {
          a = a / 2;
          b = (b + o) / 2;
        }
      }
      result |= std::min(a + b, 255u) << (8 * lane);
    }
    return result;
  }

  int32_t w_, h2_, depth_, s_;
  std::vector<uint8_t> bytes_;
};

}  // namespace fuzz
