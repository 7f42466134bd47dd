// The demonstration's display against the same work without the run-time:
// one redrawn bar, the nine sorts at speed 0, and the whole program from its
// start to its ninth panel. demo.targets and demo.notes say what each row is.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <random>
#include <string>
#include <thread>

#include "core/core.h"
#include "demo.h"
#include "graphics/graphics.h"
#include "platform/vscreen_reader.h"
#include "runtime.h"

namespace {

using clock_type = std::chrono::steady_clock;

constexpr int32_t W = 800;
constexpr int32_t lightblue = 9, black = 0;

// A folder in tmpfs for virtual screens, removed at exit.
const std::string& scratch() {
  static std::string folder;
  if (folder.empty()) {
    char dir[] = "/dev/shm/rt-demo-bench-XXXXXX";
    folder = mkdtemp(dir);
    std::atexit([] { rmdir(folder.c_str()); });
  }
  return folder;
}

// The demonstration's state in this process: an 800 x 600 8-bit virtual
// screen, the level-0 frame with its values, and a speed word of 0.
int32_t speed = 0;
void demo_state() {
  static bool ready = false;
  if (ready) return;
  ready = true;
  static const std::string path = scratch() + "/in-process.vscreen";
  std::atexit([] { unlink(path.c_str()); });
  setenv("FRAMEBUFFER", path.c_str(), 1);
  rt::setfbp();
  intr45(0x103);
  rt::heap_reset();
  dseg.traps = -1;
  demo::makeglobals();
  demo::setspeedcell(&speed);
}

// The same 100 values, 0 to 99, for every sort.
const std::array<int32_t, 100>& start_values() {
  static const std::array<int32_t, 100> v = [] {
    std::array<int32_t, 100> a{};
    std::mt19937 gen(20240601);
    std::uniform_int_distribution<int32_t> pick(0, 99);
    for (auto& x : a) x = pick(gen);
    return a;
  }();
  return v;
}

void no_panel(int32_t, int32_t, const char*) {}
void no_element(int32_t, int32_t, int32_t, int32_t) {}
void no_wait(int32_t) {}
// Every pause of the speed word goes to intr94 (0 here: two clock reads);
// the one-second pause after the panel is not part of the sorting.
void speed_wait(int32_t microseconds) {
  if (microseconds != demo::startpause) intr94(microseconds);
}

// One bar: showelement with the wait left out, against the same 100 pixels
// stored by a plain loop with the same clip.
void showelement_ours(benchmark::State& state) {
  demo_state();
  demo::screen = {no_panel, demo::showelement, no_wait};
  int32_t i = 0;
  for (auto _ : state) {
    demo::showelement(i, i, 2, 209);
    i = (i + 1) % 100;
  }
  demo::screen = {demo::drawpanel, demo::showelement, intr94};
  state.SetItemsProcessed(state.iterations());
}
void showelement_ref(benchmark::State& state) {
  demo_state();
  int32_t i = 0;
  for (auto _ : state) {
    const int32_t x = 2 + 2 * i, y = 209;
    for (int32_t k = 0; k <= 99; ++k) {
      const int32_t py = y - k;
      if (static_cast<uint32_t>(py) < static_cast<uint32_t>(dseg.scrheight2) &&
          static_cast<uint32_t>(x) < static_cast<uint32_t>(dseg.scrwidth)) {
        dseg.framebuf[static_cast<size_t>(py) * W + x] =
            static_cast<uint8_t>(k <= i ? lightblue : black);
      }
    }
    benchmark::ClobberMemory();
    i = (i + 1) % 100;
  }
  state.SetItemsProcessed(state.iterations());
}

// The nine sorts one after the other on the same values, as the nine
// children run them after Esc: every store redrawn, every pause at speed 0.
void nine_sorts(benchmark::State& state, demo::display shown) {
  demo_state();
  demo::screen = shown;
  for (auto _ : state) {
    for (const demo::role& r : demo::roles) {
      std::copy(start_values().begin(), start_values().end(), demo::values());
      r.sort(r.x, r.y);
    }
    benchmark::ClobberMemory();
  }
  demo::screen = {demo::drawpanel, demo::showelement, intr94};
}
void sorts_ours(benchmark::State& state) {
  nine_sorts(state, {no_panel, demo::showelement, speed_wait});
}
void sorts_ref(benchmark::State& state) { nine_sorts(state, {no_panel, no_element, no_wait}); }

// True when the foot of the last bar of every panel is drawn: the panels
// draw their bars left to right, after the frame and the title.
bool nine_panels_drawn(vscreen::reader& screen) {
  const vscreen::picture shown = screen.visible();
  if (shown.width != 800 || shown.height != 600) return false;
  for (const demo::role& r : demo::roles) {
    if (vscreen::rgb_at(shown, static_cast<uint32_t>(r.x + 198), static_cast<uint32_t>(r.y)) == 0)
      return false;
  }
  return true;
}

// The whole program from its start to its ninth panel, on a virtual screen,
// with keys from a pipe. Esc then ends it; its end is not timed.
void start_to_ninth_panel(benchmark::State& state) {
  const std::string path = scratch() + "/program.vscreen";
  for (auto _ : state) {
    unlink(path.c_str());
    int keys[2];
    if (pipe(keys) != 0) state.SkipWithError("pipe");
    const auto started = clock_type::now();
    const pid_t pid = fork();
    if (pid == 0) {
      dup2(keys[0], 0);
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, 1);
      close(keys[1]);
      setenv("FRAMEBUFFER", path.c_str(), 1);
      execl(DEMO_PROGRAM, DEMO_PROGRAM, static_cast<char*>(nullptr));
      _exit(127);
    }
    close(keys[0]);
    vscreen::reader screen;
    const auto deadline = started + std::chrono::seconds(30);
    bool drawn = false;
    while (!drawn && clock_type::now() < deadline) {
      if (!screen.is_open()) screen.open(path.c_str());
      drawn = screen.is_open() && nine_panels_drawn(screen);
      if (!drawn) std::this_thread::yield();
    }
    const auto elapsed = clock_type::now() - started;
    if (!drawn) state.SkipWithError("the ninth panel was not drawn within 30 s");
    state.SetIterationTime(std::chrono::duration<double>(elapsed).count());
    const char esc = 27;
    if (write(keys[1], &esc, 1) != 1) kill(pid, SIGKILL);
    close(keys[1]);
    int status = 0;
    waitpid(pid, &status, 0);
  }
  unlink(path.c_str());
}

}  // namespace

BENCHMARK(showelement_ours)->Name("showelement/ours");
BENCHMARK(showelement_ref)->Name("showelement/ref");
BENCHMARK(sorts_ours)->Name("sorts/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(sorts_ref)->Name("sorts/ref")->Unit(benchmark::kMillisecond);
BENCHMARK(start_to_ninth_panel)
    ->Name("start_to_ninth_panel")
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
