// Device 6 text and the window scroll, against direct byte stores into the
// same memory screen (what the work costs without the point operation).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "graphics/graphics.h"
#include "harness/screen_in_memory.h"
#include "runtime.h"

namespace {

struct screen_800x600 {
  std::vector<uint8_t> pixels = std::vector<uint8_t>(rt_test::screen_bytes(800, 600, 8), 0);
  screen_800x600() {
    rt_test::attach_screen(pixels.data(), 800, 600, 8);
    dseg.windmode = 1;  // wrap to the top: no scroll inside the character row
  }
};

void device6_chars_ours(benchmark::State& state) {
  screen_800x600 screen;
  int32_t c = 32;
  for (auto _ : state) {
    rt::chout6(c);
    c = c == 126 ? 32 : c + 1;
  }
  state.SetItemsProcessed(state.iterations());
}

// The same glyphs stored straight into the buffer, cell after cell.
void device6_chars_ref(benchmark::State& state) {
  screen_800x600 screen;
  int32_t c = 32, x = 0, y = 0;
  for (auto _ : state) {
    uint8_t* cell = screen.pixels.data() + y * 800 + x;
    for (int r = 0; r < 16; ++r) {
      uint8_t bits = rt::font16[c * 16 + r];
      for (int k = 0; k < 8; ++k) cell[r * 800 + k] = (bits << k) & 0x80 ? 7 : 0;
    }
    benchmark::DoNotOptimize(cell);
    c = c == 126 ? 32 : c + 1;
    if ((x += 8) == 800) x = 0, y = y == 576 ? 0 : y + 16;
  }
  state.SetItemsProcessed(state.iterations());
}

void scroll_800x600_ours(benchmark::State& state) {
  screen_800x600 screen;
  dseg.windmode = 0;
  for (auto _ : state) {
    dseg.peny = 16 * dseg.windy1;
    rt::donl();
  }
  state.SetItemsProcessed(state.iterations());
}

// Moving the same rows with one block move and clearing the last line.
void scroll_800x600_ref(benchmark::State& state) {
  screen_800x600 screen;
  uint8_t* p = screen.pixels.data();
  for (auto _ : state) {
    std::memmove(p, p + 800 * 16, 800 * 16 * 36);
    std::memset(p + 800 * 16 * 36, 0, 800 * 16);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(device6_chars_ours)->Name("device6_chars/ours");
BENCHMARK(device6_chars_ref)->Name("device6_chars/ref");
BENCHMARK(scroll_800x600_ours)->Name("scroll_800x600/ours");
BENCHMARK(scroll_800x600_ref)->Name("scroll_800x600/ref");
