// Drawing against the plain C library or plain loops doing the same work.
// Pairs are <row>/ours and <row>/ref; graphics.targets gives the targets.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "graphics/graphics.h"
#include "runtime.h"

namespace {

// Each pair times one run-time call and a C library call or plain loop that touches the same
// number of bytes or items, so their rates compare directly. Rows that draw begin with screen(),
// which creates one virtual screen for the process and leaves its geometry in dseg; the fill and
// copy rows share buffer() instead. Both outlive a row, so a row that changes the mode leaves it
// to the next screen() call to compare dseg and set the mode again.
constexpr int32_t W = 800, H = 600;
constexpr size_t page = static_cast<size_t>(W) * H;

// An 800 x 600 mode on a virtual screen in a temporary file.
void screen(int32_t mode) {
  static std::string path;
  if (path.empty()) {
    // tmpfs: no writeback of the screen pages while they are measured
    char dir[] = "/dev/shm/rt-bench-XXXXXX";
    // Static because the exit handler captures nothing. The handler is registered after both
    // strings exist, so it runs before their destructors.
    static std::string folder = mkdtemp(dir);
    path = folder + "/bench.vscreen";
    std::atexit([] {
      unlink(path.c_str());
      // rmdir removes only an empty folder, so the screen file has to go first.
      rmdir(folder.c_str());
    });
    setenv("FRAMEBUFFER", path.c_str(), 1);
    rt::setfbp();
  }
  // Sets the mode only when the geometry differs: after a row in 0x103 (depth 8), a request for
  // 0x115 expects 24 and calls intr45.
  if (dseg.scrwidth != W || dseg.scrheight != H || dseg.scrdepth != (mode == 0x103 ? 8 : 24)) {
    intr45(mode);
  }
}

std::vector<uint8_t>& buffer() {
  // 3,840,000 bytes, allocated once. The furthest use, the copy rows, ends at 2 * page + 3 =
  // 960,003.
  static std::vector<uint8_t> b(2 * page * 4);
  return b;
}

// Call it after the timing loop, when iterations() holds the final count.
void bytes_per_second(benchmark::State& state, size_t bytes) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

void clear_ours(benchmark::State& state) {
  screen(0x103);
  for (auto _ : state) {
    intr40();
    benchmark::ClobberMemory();
  }
  bytes_per_second(state, page);
}
void clear_ref(benchmark::State& state) {
  screen(0x103);
  for (auto _ : state) {
    std::memset(dseg.framebuf, 0, page);
    // Makes the compiler assume the memory is read, so it cannot drop a memset that the next
    // iteration overwrites.
    benchmark::ClobberMemory();
  }
  bytes_per_second(state, page);
}

void fill_bytes_ours(benchmark::State& state) {
  for (auto _ : state) {
    intr101(buffer().data(), 0x5A, page);
    benchmark::ClobberMemory();
  }
  bytes_per_second(state, page);
}
void fill_bytes_ref(benchmark::State& state) {
  for (auto _ : state) {
    std::memset(buffer().data(), 0x5A, page);
    benchmark::ClobberMemory();
  }
  bytes_per_second(state, page);
}

void fill_words_ours(benchmark::State& state) {
  for (auto _ : state) {
    rt::fillwords(buffer().data(), 0x12345678, page / 4);
    benchmark::ClobberMemory();
  }
  bytes_per_second(state, page);
}
void fill_words_ref(benchmark::State& state) {
  for (auto _ : state) {
    // memset repeats a single byte, so this matches the word fill in volume (120,000 words of 4
    // bytes), not in pattern.
    std::memset(buffer().data(), 0x78, page);
    benchmark::ClobberMemory();
  }
  bytes_per_second(state, page);
}

void copy_ours(benchmark::State& state) {
  uint8_t* b = buffer().data();
  for (auto _ : state) {
    intr100(b + 1, b + page + 3, page);
    benchmark::ClobberMemory();
  }
  bytes_per_second(state, page);
}
void copy_ref(benchmark::State& state) {
  uint8_t* b = buffer().data();
  for (auto _ : state) {
    // The offsets 1 and page + 3 differ by 2 modulo 4, so the two sides are never word-aligned
    // together. The ranges do not overlap: the lower ends at page + 1.
    std::memmove(b + 1, b + page + 3, page);
    benchmark::ClobberMemory();
  }
  bytes_per_second(state, page);
}

void hline_ours(benchmark::State& state) {
  screen(0x115);
  int32_t y = 0;
  for (auto _ : state) {
    intr43(0, y);
    intr42(W - 1, y, 0x00123456);
    y = (y + 1) % H;
    benchmark::ClobberMemory();
  }
  bytes_per_second(state, 4 * W);
}
void hline_ref(benchmark::State& state) {
  screen(0x115);
  int32_t y = 0;
  for (auto _ : state) {
    // A pixel takes four bytes here, so row y starts at y * 3200.
    std::memset(dseg.framebuf + static_cast<size_t>(y) * W * 4, 0x56, 4 * W);
    y = (y + 1) % H;
    benchmark::ClobberMemory();
  }
  bytes_per_second(state, 4 * W);
}

// Points sweep the screen column by column (as the demonstration's bars do).
void points_ours(benchmark::State& state) {
  screen(0x103);
  int32_t x = 0, y = 0;
  for (auto _ : state) {
    intr41(x, y, 0x2A);
    if (++y == H) {
      y = 0;
      x = (x + 1) % W;
    }
  }
  state.SetItemsProcessed(state.iterations());
}
void points_ref(benchmark::State& state) {
  screen(0x103);
  int32_t x = 0, y = 0;
  for (auto _ : state) {
    // The unsigned casts fold both bounds into one comparison: -1 becomes 4294967295 and fails.
    if (static_cast<uint32_t>(y) < static_cast<uint32_t>(dseg.scrheight2) &&
        static_cast<uint32_t>(x) < static_cast<uint32_t>(dseg.scrwidth)) {
      dseg.framebuf[static_cast<size_t>(y) * W + x] = 0x2A;
    }
    benchmark::ClobberMemory();
    if (++y == H) {
      y = 0;
      x = (x + 1) % W;
    }
  }
  state.SetItemsProcessed(state.iterations());
}

struct segment {
  int32_t x0, y0, x1, y1;
};
std::vector<segment> segments() {
  std::vector<segment> s;
  for (int32_t k = 0; k < 64; ++k) {
    // The remainders keep both ends on the screen; k = 1 gives (37, 53) to (511, 347).
    s.push_back({(k * 37) % W, (k * 53) % H, (k * 211 + 300) % W, (k * 97 + 250) % H});
  }
  return s;
}

void lines_ours(benchmark::State& state) {
  screen(0x103);
  const auto s = segments();
  size_t k = 0;
  for (auto _ : state) {
    intr43(s[k].x0, s[k].y0);
    intr42(s[k].x1, s[k].y1, 0x21);
    k = (k + 1) % s.size();
  }
  state.SetItemsProcessed(state.iterations());
}
void lines_ref(benchmark::State& state) {
  screen(0x103);
  const auto s = segments();
  size_t k = 0;
  for (auto _ : state) {
    int32_t x = s[k].x0, y = s[k].y0;
    const int32_t dx = std::abs(s[k].x1 - x), dy = std::abs(s[k].y1 - y);
    const int32_t sx = s[k].x1 >= x ? 1 : -1, sy = s[k].y1 >= y ? 1 : -1;
    const bool xm = dx >= dy;
    const int32_t major = xm ? dx : dy, minor = xm ? dy : dx;
    // Bresenham's error term, doubled to stay in integers. For k = 1, major is 474 and minor 294,
    // so e starts at 114: the first step is diagonal and leaves -246, the second moves along x
    // alone and leaves 342.
    int32_t e = 2 * minor - major;
    for (int32_t i = 0;; ++i) {
      if (static_cast<uint32_t>(y) < 2 * H && static_cast<uint32_t>(x) < W) {
        dseg.framebuf[static_cast<size_t>(y) * W + x] = 0x21;
      }
      // Tested after the store and before the step, so both end points are drawn.
      if (i == major) break;
      if (e < 0) {
        e += 2 * minor;
        (xm ? x : y) += xm ? sx : sy;
      } else {
        e += 2 * (minor - major);
        x += sx;
        y += sy;
      }
    }
    benchmark::ClobberMemory();
    k = (k + 1) % s.size();
  }
  state.SetItemsProcessed(state.iterations());
}

void modeset_ours(benchmark::State& state) {
  screen(0x103);
  for (auto _ : state) {
    // Leaving mode 0x103 is not timed; it makes every timed intr45(0x103) a real change of mode.
    state.PauseTiming();
    intr45(3);
    state.ResumeTiming();
    intr45(0x103);
  }
  state.SetItemsProcessed(state.iterations());
}
void modeset_ref(benchmark::State& state) {
  screen(0x103);
  for (auto _ : state) {
    std::memset(dseg.framebuf, 0, 2 * page);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}

void blend_ours(benchmark::State& state) {
  screen(0x103);
  // Has to follow screen(), which knows only depths 8 and 24.
  intr84(W, H, 32);
  int32_t x = 0, y = 0;
  for (auto _ : state) {
    intr41(x, y, static_cast<int32_t>(0x80FF8040u));
    if (++x == W) {
      x = 0;
      y = (y + 1) % H;
    }
  }
  state.SetItemsProcessed(state.iterations());
}
void blend_ref(benchmark::State& state) {
  screen(0x103);
  intr84(W, H, 32);
  auto* px = reinterpret_cast<uint32_t*>(dseg.framebuf);
  const uint32_t colour = 0x80FF8040u;
  size_t i = 0;
  for (auto _ : state) {
    // The top byte of the result is FF whatever the old pixel held.
    uint32_t out = 0xFF000000u;
    for (int lane = 0; lane < 3; ++lane) {
      const uint32_t c = colour >> (8 * lane) & 0xFF, o = px[i] >> (8 * lane) & 0xFF;
      uint32_t a = 0, b = 0;
      // Goes through the alpha bits from lowest to highest, halving at each, so bit 31 weighs one
      // half. With alpha 0x80, colour 64 and old value 255, seven clear bits bring b to 253; the
      // set bit then makes a 32 and b 126, 158 together.
      for (int bit = 24; bit < 32; ++bit) {
        if (colour >> bit & 1) {
          a = (a + c) / 2;
          b /= 2;
        } else {
          a /= 2;
          b = (b + o) / 2;
        }
      }
      out |= std::min(a + b, 255u) << (8 * lane);
    }
    px[i] = out;
    benchmark::ClobberMemory();
    i = (i + 1) % page;
  }
  state.SetItemsProcessed(state.iterations());
}

// By default rows run in the order registered, which puts the two sides of a pair next to each
// other.
BENCHMARK(clear_ours)->Name("clear/ours");
BENCHMARK(clear_ref)->Name("clear/ref");
BENCHMARK(fill_bytes_ours)->Name("fill_bytes/ours");
BENCHMARK(fill_bytes_ref)->Name("fill_bytes/ref");
BENCHMARK(fill_words_ours)->Name("fill_words/ours");
BENCHMARK(fill_words_ref)->Name("fill_words/ref");
BENCHMARK(copy_ours)->Name("copy/ours");
BENCHMARK(copy_ref)->Name("copy/ref");
BENCHMARK(hline_ours)->Name("hline/ours");
BENCHMARK(hline_ref)->Name("hline/ref");
BENCHMARK(points_ours)->Name("points/ours");
BENCHMARK(points_ref)->Name("points/ref");
BENCHMARK(lines_ours)->Name("lines/ours");
BENCHMARK(lines_ref)->Name("lines/ref");
BENCHMARK(modeset_ours)->Name("modeset/ours");
BENCHMARK(modeset_ref)->Name("modeset/ref");
BENCHMARK(blend_ours)->Name("blend/ours");
BENCHMARK(blend_ref)->Name("blend/ref");

}  // namespace
