// A second evaluation of text on the graphic screen (device 6) for the text
// target, written from the text rules on the screen model: font slots,
// colours from the attribute, carriage return, line feed with wrapping and
// scrolling, the three window modes, the window clear and the recolouring
// of cells. Where a position or a row would pass the 32-bit range, or a
// glyph row would lie past the end of its font table, the rules leave the
// result to the run-time: the operation is then not evaluated.
#pragma once

#include <algorithm>
#include <cstdint>

#include "fuzz_support.h"
#include "screen_model.h"

namespace fuzz {

struct not_evaluated {};

FUZZ_MODEL inline int32_t exact(int64_t v) {
  if (v < INT32_MIN || v > INT32_MAX) throw not_evaluated{};
  return static_cast<int32_t>(v);
}

// The fields of the data area that text reads and changes.
struct text_state {
  int32_t penx, peny, windx0, windy0, windx1, windy1, windmode, fontheight;
  uint32_t attrib;
  bool operator==(const text_state&) const = default;

  static text_state now() {
    return {dseg.penx,   dseg.peny,     dseg.windx0,     dseg.windy0, dseg.windx1,
            dseg.windy1, dseg.windmode, dseg.fontheight, dseg.attrib};
  }
};

struct font {
  const uint8_t* table;
  int64_t size;
  int32_t height;
};

class text_model {
 public:
  // slot0_size: the bytes of the table in slot 0, kept up to date with
  // every font installed.
  text_model(screen_model& screen, int64_t slot0_size) : s_(screen), slot0_size_(slot0_size) {}
  void installed(int64_t slot0_size) { slot0_size_ = slot0_size; }

  // Whether the rules decide the step: a run of it that draws nothing.
  template <typename Step>
  bool evaluates(Step step, text_state t) {
    dry_ = true;
    bool decided = true;
    try {
      step(t);
    } catch (const not_evaluated&) {
      decided = false;
    }
    dry_ = false;
    return decided;
  }

  FUZZ_MODEL void chout6(text_state& t, int32_t ch) {
    const font f = slot();
    t.fontheight = f.height;
    const colours c = colours_of(t.attrib);
    ch &= 0xFF;
    if (ch == 13) {
      t.penx = exact(8 * int64_t{t.windx0});
      return;
    }
    if (ch == 10) {
      donl(t, c);
      return;
    }
    if (t.penx > exact(8 * int64_t{t.windx1})) {
      if (t.windmode == 2) return;
      if (t.windmode == 1) {
        t.penx = exact(8 * int64_t{t.windx0});
      } else {
        donl(t, c);
      }
    }
    if (t.windmode == 2 && t.peny > exact(int64_t{f.height} * t.windy1)) return;
    const int32_t x0 = t.penx, y0 = t.peny;
    for (int32_t r = 0; r < f.height; ++r) {
      const int64_t at = int64_t{ch} * f.height + r;
      if (at >= f.size) throw not_evaluated{};
      const uint8_t bits = f.table[at];
      for (int32_t k = 0; k < 8; ++k) {
        const bool on = (bits << k) & 0x80;
        const int32_t x = exact(int64_t{x0} + k), y = exact(int64_t{y0} + r);
        if (c.fore != c.back) {
          draw(x, y, on ? c.fore : c.back);
        } else if (on) {
          draw(x, y, c.fore);
        }
      }
    }
    t.penx = exact(int64_t{x0} + 8);
    t.peny = y0;
    if (t.windmode == 0 && t.penx > exact(8 * int64_t{t.windx1})) donl(t, c);
  }

  FUZZ_MODEL void set_window(text_state& t, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                             int32_t mode, bool clear) {
    t.windx0 = x0, t.windy0 = y0, t.windx1 = x1, t.windy1 = y1, t.windmode = mode;
    if (clear) {
      // Whether code 0's equal colours mark the clear's colour for exclusive
      // or is not said.
      if (s_.depth() == 0 && (t.attrib & 0x0F) == (t.attrib >> 4 & 0x0F)) throw not_evaluated{};
      const uint32_t b = colours_of(t.attrib).back;
      const int64_t h = t.fontheight;
      fill(exact(8 * int64_t{x0}), exact(exact(8 * int64_t{exact(int64_t{x1} + 1)}) - int64_t{1}),
           exact(h * y0), exact(exact(h * exact(int64_t{y1} + 1)) - int64_t{1}), b);
    }
    t.penx = exact(8 * int64_t{x0});
    t.peny = exact(int64_t{t.fontheight} * y0);
  }

  FUZZ_MODEL void recolour(const text_state& t, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                           uint32_t attribute) {
    if (x0 > x1) std::swap(x0, x1);
    if (y0 > y1) std::swap(y0, y1);
    uint32_t f = attribute, b;
    switch (s_.depth()) {
      case 0:
        f = attribute & 0x0F;
        b = (attribute & 0xF0) >> 4;
        break;
      case 8:
        b = attribute >> 8;
        break;
      case 16:
        b = attribute >> 16;
        break;
      default:
        b = 0;
    }
    const int64_t h = t.fontheight;
    if (dry_) return;
    // Cells wholly outside the screen change nothing.
    const int64_t last_line = std::min<int64_t>(y1, (s_.height2() - 1) / h);
    const int64_t last_column = std::min<int64_t>(x1, (s_.width() - 1) / 8);
    for (int64_t l = std::max(y0, 0); l <= last_line; ++l)
      for (int64_t c = std::max(x0, 0); c <= last_column; ++c) {
        const uint32_t probe = s_.read(8 * c + 7, h * (l + 1) - 2);
        for (int64_t y = h * l; y < h * (l + 1); ++y)
          for (int64_t x = 8 * c; x < 8 * c + 8; ++x)
            s_.point(x, y, s_.read(x, y) == probe ? b : f);
      }
  }

 private:
  struct colours {
    uint32_t fore, back;
  };

  FUZZ_MODEL colours colours_of(uint32_t a) const {
    switch (s_.depth()) {
      case 0: {
        colours c{a & 0x0F, (a & 0xF0) >> 4};
        if (c.fore == c.back) c = {c.fore | 0x80, c.back | 0x80};
        return c;
      }
      case 8:
        return {a & 0xFF, a >> 8};
      case 16:
        return {a & 0xFFFF, a >> 16};
      default:
        return {a, 0};
    }
  }

  // By the selector in bits 8 and 9 of the device number, else by the
  // screen height.
  FUZZ_MODEL font slot() const {
    const font small{dseg.pfont8, 256 * 8, 8}, middle{dseg.pfont14, 256 * 14, 14};
    switch ((dseg.nowdev >> 8) & 3) {
      case 1:
        return small;
      case 2:
      case 3:
        return middle;
      default:
        if (dseg.scrheight <= 200) return small;
        if (dseg.scrheight <= 352) return middle;
        return {dseg.pfont16, slot0_size_, dseg.fontheight6};
    }
  }

  // Every pixel of the rectangle in the colour, rows top to bottom.
  FUZZ_MODEL void fill(int64_t x0, int64_t x1, int64_t y0, int64_t y1, uint32_t colour) {
    if (dry_) return;
    for (int64_t y = std::max<int64_t>(y0, 0); y <= std::min<int64_t>(y1, s_.height2() - 1); ++y)
      for (int64_t x = std::max<int64_t>(x0, 0); x <= std::min<int64_t>(x1, s_.width() - 1); ++x)
        s_.point(x, y, colour);
  }

  FUZZ_MODEL void donl(text_state& t, const colours& c) {
    const int64_t h = t.fontheight;
    t.penx = exact(8 * int64_t{t.windx0});
    t.peny = exact(int64_t{t.peny} + h);
    if (t.peny <= exact(h * t.windy1)) return;
    if (t.windmode == 1) {
      t.peny = exact(h * t.windy0);
    } else if (t.windmode == 0) {
      const int64_t x0 = exact(8 * int64_t{t.windx0});
      const int64_t x1 = exact(exact(8 * int64_t{exact(int64_t{t.windx1} + 1)}) - int64_t{1});
      const int64_t top = exact(h * t.windy0), bottom = exact(h * t.windy1);
      // Each row takes the row one line below it, top to bottom.
      for (int64_t y = std::max<int64_t>(top, 0);
           !dry_ && y <= std::min<int64_t>(bottom - 1, s_.height2() - 1); ++y)
        for (int64_t x = std::max<int64_t>(x0, 0); x <= std::min<int64_t>(x1, s_.width() - 1); ++x)
          s_.point(x, y, s_.read(x, y + h));
      fill(x0, x1, bottom, exact(bottom + h - 1), c.back);
      t.penx = static_cast<int32_t>(x0);
      t.peny = static_cast<int32_t>(bottom);
    }
  }

  FUZZ_MODEL void draw(int64_t x, int64_t y, uint32_t colour) {
    if (!dry_) s_.point(x, y, colour);
  }

  screen_model& s_;
  int64_t slot0_size_;
  bool dry_ = false;
};

}  // namespace fuzz
