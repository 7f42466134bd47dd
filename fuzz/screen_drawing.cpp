// Points, lines, pixel reads, the screen clear and image copies with
// arbitrary coordinates, colours and sizes, on screens of every depth, of
// odd sizes and with row strides longer than the packed row. The screen
// lies between inaccessible guards: nothing may be drawn or read outside.
// Every operation is also carried out on a model of the screen, written
// here from the drawing rules (clipping, the horizontal fast path, the
// stepping and dash pattern of the general line, the clear by rows, the
// image copy by bytes); after each the screen must equal the model, and
// every pixel read must be the model's.
#include <vector>

#include "fuzz_support.h"
#include "guarded_screen.h"
#include "screen_model.h"

namespace {

constexpr int32_t depths[] = {0, 8, 16, 24, 32};

// The model of the current input's screen.
fuzz::screen_model* model = nullptr;

// The pen as the model has it.
struct pen {
  int32_t x, y;
  bool operator==(const pen&) const = default;
};

// The line from the pen to (x, y) on the model, and the pen it leaves.
FUZZ_MODEL void model_line(pen& p, int32_t x, int32_t y, uint32_t colour) {
  const int32_t depth = model->depth();
  const bool plain = depth == 8    ? (colour & 0xFF00) == 0
                     : depth == 0  ? (colour & 0xFF80) == 0
                     : depth == 32 ? colour >= 0xFF000000u
                                   : (colour & 0xFF000000u) == 0;
  if (y == p.y && plain) {
    if (static_cast<uint32_t>(y) >= static_cast<uint32_t>(model->height2())) {
      p.x = x;
      return;
    }
    const int64_t x0 = std::max<int64_t>(std::min(p.x, x), 0);
    const int64_t x1 = std::min<int64_t>(std::max(p.x, x), model->width() - 1);
    p.x = x;
    const uint32_t value = depth < 16    ? colour & 0xFF
                           : depth == 16 ? colour & 0xFFFF
                                         : colour | 0xFF000000u;
    for (int64_t i = x0; i <= x1; ++i) model->put(i, y, value);
    return;
  }
  int64_t px = p.x, py = p.y;
  int64_t dx = static_cast<int64_t>(x) - px, dy = static_cast<int64_t>(y) - py;
  const int64_t sx = dx >= 0 ? 1 : -1, sy = dy >= 0 ? 1 : -1;
  dx = dx < 0 ? -dx : dx;
  dy = dy < 0 ? -dy : dy;
  const bool x_major = dx >= dy;
  const int64_t major = x_major ? dx : dy, minor = x_major ? dy : dx;
  int64_t e = 2 * minor - major;
  uint32_t pattern = depth < 16 ? colour >> 8 & 0xFF : depth < 32 ? colour >> 24 : 0;
  for (int64_t i = 0; i <= major; ++i) {
    const bool gap = pattern & 0x80;
    pattern = (pattern << 1 | (gap ? 1 : 0)) & 0xFF;
    if (!gap) model->point(px, py, colour);
    if (i == major) break;
    if (e < 0) {
      e += 2 * minor;
      if (x_major) {
        px += sx;
      } else {
        py += sy;
      }
    } else {
      e += 2 * (minor - major);
      px += sx;
      py += sy;
    }
  }
  p = {x, y};
}

// The model and the screen after an operation: the same pixels and pen.
void check(const pen& expected) {
  FUZZ_CHECK(model->matches_screen());
  FUZZ_CHECK(dseg.penx == expected.x && dseg.peny == expected.y);
}

// A coordinate: mostly near the screen, sometimes any 32-bit value.
int32_t coordinate(fuzz::input& in) {
  const uint8_t kind = in.byte();
  if (kind & 0x80) return static_cast<int32_t>(in.word());
  return static_cast<int8_t>(in.byte()) * ((kind & 1) ? 1 : 5);
}

int32_t colour(fuzz::input& in) { return static_cast<int32_t>(in.word()); }

pen model_pen() { return {dseg.penx, dseg.peny}; }

void point(fuzz::input& in) {
  const int32_t x = coordinate(in), y = coordinate(in);
  const uint32_t c = colour(in);
  model->point(x, y, c);
  intr41(x, y, static_cast<int32_t>(c));
  check({x, y});
}

// The general path of a line visits every pixel, drawn or clipped, so a
// line to a far point takes billions of steps: lines stay within 2^16 of
// the screen, except the horizontal ones of the fast path below.
int32_t near(int32_t v) { return v < -65536 ? -65536 : v > 65536 ? 65536 : v; }

void line(fuzz::input& in) {
  const int32_t x = near(coordinate(in)), y = near(coordinate(in));
  dseg.penx = near(dseg.penx);
  dseg.peny = near(dseg.peny);
  const uint32_t c = colour(in);
  pen p = model_pen();
  model_line(p, x, y, c);
  intr42(x, y, static_cast<int32_t>(c));
  check(p);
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
  pen p = model_pen();
  model_line(p, x, dseg.peny, c);
  intr42(x, dseg.peny, static_cast<int32_t>(c));
  check(p);
}

void move(fuzz::input& in) {
  const int32_t x = coordinate(in), y = coordinate(in);
  intr43(x, y);
  check({x, y});
}

void read_back(fuzz::input& in) {
  const int32_t x = coordinate(in), y = coordinate(in);
  const pen p = model_pen();
  FUZZ_CHECK(static_cast<uint32_t>(intr44(x, y)) == model->read(x, y));
  check(p);
}

// Page 0 by rows bytesPerLine apart; bytes beyond both pages are not the
// screen's.
void clear(fuzz::input&) {
  const int64_t row = static_cast<int64_t>(model->width()) * model->bytes_per_pixel();
  for (int64_t y = 0; y < dseg.scrheight; ++y)
    model->store_bytes(y * dseg.bytesPerLine, nullptr, row);
  intr40();
  check({0, 0});
}

// An image of up to 64 KiB, its rows back to back, anywhere on the screen:
// each row goes to the bytes its place names, those beyond the pages
// dropped.
void image(fuzz::input& in) {
  const int32_t x = coordinate(in), y = coordinate(in);
  const int32_t w = static_cast<int8_t>(in.byte()), h = static_cast<int8_t>(in.byte());
  const int32_t s = fuzz::bytes_per_pixel(dseg.scrdepth);
  std::vector<uint8_t> source(static_cast<size_t>(w > 0 ? w : 0) * (h > 0 ? h : 0) * s + 1);
  for (auto& b : source) b = in.byte();
  const pen p = model_pen();
  if (w > 0)
    for (int64_t r = 0; r < h; ++r)
      model->store_bytes(((y + r) * model->width() + x) * s, source.data() + r * w * s,
                         static_cast<int64_t>(w) * s);
  intr81(x, y, w, h, source.data(), 0);
  check(p);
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
  fuzz::screen_model shadow;
  model = &shadow;
  for (int ops = 0; ops < 64 && !in.empty(); ++ops) in.pick(operations)(in);
  model = nullptr;
  return 0;
}
