// Points, lines, pixel reads, the screen clear and image copies with
// arbitrary coordinates, colours and sizes, on screens of every depth, of
// odd sizes and with row strides longer than the packed row. The screen
// lies between inaccessible guards: nothing may be drawn or read outside.
#include <vector>

#include "fuzz_support.h"
#include "guarded_screen.h"

namespace {

constexpr int32_t depths[] = {0, 8, 16, 24, 32};

// A coordinate: mostly near the screen, sometimes any 32-bit value.
int32_t coordinate(fuzz::input& in) {
  const uint8_t kind = in.byte();
  if (kind & 0x80) return static_cast<int32_t>(in.word());
  return static_cast<int8_t>(in.byte()) * ((kind & 1) ? 1 : 5);
}

int32_t colour(fuzz::input& in) { return static_cast<int32_t>(in.word()); }

void point(fuzz::input& in) {
  const int32_t x = coordinate(in), y = coordinate(in);
  intr41(x, y, colour(in));
  FUZZ_CHECK(dseg.penx == x && dseg.peny == y);
}

// The general path of a line visits every pixel, drawn or clipped, so a
// line to a far point takes billions of steps: lines stay within 2^16 of
// the screen, except the horizontal ones of the fast path below.
int32_t near(int32_t v) { return v < -65536 ? -65536 : v > 65536 ? 65536 : v; }

void line(fuzz::input& in) {
  const int32_t x = near(coordinate(in)), y = near(coordinate(in));
  dseg.penx = near(dseg.penx);
  dseg.peny = near(dseg.peny);
  intr42(x, y, colour(in));
  FUZZ_CHECK(dseg.penx == x && dseg.peny == y);
}

// A horizontal line in a colour that needs no per-pixel work, from and to
// anywhere on the pen's row.
void row(fuzz::input& in) {
  const int32_t x = coordinate(in);
  uint32_t c = in.word();
  switch (dseg.scrdepth) {
    case 0:
    case 8:
      c &= 0x7F;
      break;
    case 16:
    case 24:
      c &= 0xFFFFFF;
      break;
    default:
      c |= 0xFF000000u;
  }
  intr42(x, dseg.peny, static_cast<int32_t>(c));
  FUZZ_CHECK(dseg.penx == x);
}

void move(fuzz::input& in) {
  const int32_t x = coordinate(in);
  intr43(x, coordinate(in));
}

void read_back(fuzz::input& in) {
  const int32_t x = coordinate(in), y = coordinate(in);
  const bool outside = static_cast<uint32_t>(x) >= static_cast<uint32_t>(dseg.scrwidth) ||
                       static_cast<uint32_t>(y) >= static_cast<uint32_t>(dseg.scrheight2);
  const int32_t value = intr44(x, y);
  if (outside) FUZZ_CHECK(value == 0);
}

void clear(fuzz::input&) { intr40(); }

// An image of up to 64 KiB, its rows back to back, anywhere on the screen.
void image(fuzz::input& in) {
  const int32_t x = coordinate(in), y = coordinate(in);
  const int32_t w = static_cast<int8_t>(in.byte()), h = static_cast<int8_t>(in.byte());
  const int32_t s = fuzz::bytes_per_pixel(dseg.scrdepth);
  std::vector<uint8_t> source(static_cast<size_t>(w > 0 ? w : 0) * (h > 0 ? h : 0) * s + 1);
  for (auto& b : source) b = in.byte();
  intr81(x, y, w, h, source.data(), 0);
}

void (*const operations[])(fuzz::input&) = {point, line, row, move, read_back, clear, image};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::fresh_data_area();
  fuzz::input in(data, size);
  const int32_t depth = in.pick(depths);
  const int32_t w = 1 + in.byte() % 200;
  const int32_t h = 1 + in.byte() % 150;
  const bool flush_with_end = in.flag();
  fuzz::guarded_screen screen(w, h, depth, flush_with_end);
  // A device may report rows longer than the packed row.
  dseg.bytesPerLine += in.byte() % 4 * fuzz::bytes_per_pixel(depth) * (in.byte() % 64);
  for (int ops = 0; ops < 64 && !in.empty(); ++ops) in.pick(operations)(in);
  return 0;
}
