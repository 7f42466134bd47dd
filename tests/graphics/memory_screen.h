// A screen in plain memory for in-process tests of text and the pointer:
// the data area is pointed at a buffer of the given geometry and restored
// afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "graphics/graphics.h"
#include "harness/screen_in_memory.h"
#include "runtime.h"

namespace rt_test {

class MemoryScreen : public ::testing::Test {
 protected:
  void TearDown() override {
    intr92(16, rt::font16);
    dseg = saved_;
  }

  // Makes a w x h screen of the depth code with two pages, resets the text
  // device as a mode set does and clears both pages to 0.
  void screen(int32_t w, int32_t h, int32_t depth) {
    pixels_.assign(screen_bytes(w, h, depth), 0);
    attach_screen(pixels_.data(), w, h, depth);
  }

  // True when the point operation stores this depth's pixels: tests of a
  // depth are skipped while only a one-byte point operation is linked.
  static bool point_handles(int32_t depth) {
    if (depth == 8) return true;
    std::vector<uint8_t> probe(64, 0);
    uint8_t* frame = dseg.framebuf;
    int32_t w = dseg.scrwidth, h2 = dseg.scrheight2, d = dseg.scrdepth;
    dseg.framebuf = probe.data();
    dseg.scrwidth = 4;
    dseg.scrheight2 = 2;
    dseg.scrdepth = depth;
    bool ok;
    if (depth == 0) {
      probe[0] = 0x05;
      intr41(0, 0, 0x85);
      ok = probe[0] == 0;
    } else {
      intr41(0, 0, static_cast<int32_t>(0xFF123456u));
      ok = intr44(0, 0) != 0x56;
    }
    dseg.framebuf = frame;
    dseg.scrwidth = w;
    dseg.scrheight2 = h2;
    dseg.scrdepth = d;
    return ok;
  }

  uint32_t at(int32_t x, int32_t y) const { return static_cast<uint32_t>(intr44(x, y)); }

  // Fills page 0 with a pattern that no glyph or clear produces by chance.
  void pattern() {
    for (int32_t y = 0; y < dseg.scrheight; ++y)
      for (int32_t x = 0; x < dseg.scrwidth; ++x) intr41(x, y, pattern_at(x, y));
    dseg.penx = dseg.peny = 0;
  }
  static int32_t pattern_at(int32_t x, int32_t y) { return 0x40 + (x * 7 + y * 3) % 61; }

  void write(const char* s) {
    for (; *s; ++s) rt::chout6(static_cast<unsigned char>(*s));
  }

  std::vector<uint8_t> pixels_;

 private:
  rt_dseg saved_ = dseg;
};

// Glyph c of a font of h rows, row r, pixel k (0 = leftmost): set or not.
inline bool glyph_bit(const uint8_t* font, int32_t h, int32_t c, int32_t r, int32_t k) {
  return (font[c * h + r] << k) & 0x80;
}

}  // namespace rt_test
