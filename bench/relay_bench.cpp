// The relay natively: its thread's processor time with the demo on a
// device that keeps its 32-bit mode, and the time of one refresh in the
// demo's situations. relay.targets and relay.notes say what each row is.
#include <benchmark/benchmark.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/framebuffer.h"
#include "relay_scene.h"

namespace {

using namespace std::chrono_literals;

constexpr auto settle = 2s;   // start-up, mode set, the demo's one-second pause
constexpr auto measure = 3s;  // the window over which the relay's time is taken

// The demo to measure: this build's, or another one named by RELAY_DEMO
// (to measure an older build's relay with the same benchmark).
std::string demo_path() {
  const char* other = std::getenv("RELAY_DEMO");
  return other && *other ? other : DEMO_PROGRAM;
}

// Processor time so far of every thread of process pid but its first: the
// relay's (the scheduler's nanoseconds).
double relay_seconds(pid_t pid) {
  double total = 0;
  std::error_code error;
  for (const auto& task :
       std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
    if (task.path().filename() == std::to_string(pid)) continue;
    std::ifstream sched(task.path() / "schedstat");
    double ns = 0;
    if (sched >> ns) total += ns * 1e-9;
  }
  return total;
}

// A device in the mode of a KMS console, 1280 x 800 x 32, that refuses
// every other mode, stood in for by a virtual screen in /dev/shm.
struct fixed_device {
  std::string folder, path;
  fixed_device() {
    char dir[] = "/dev/shm/relay-bench-XXXXXX";
    folder = mkdtemp(dir);
    path = folder + "/device.vscreen";
    setenv("RT_VSCREEN_MODE", "1280x800x32", 1);
    rt::fb::close(rt::fb::open(path.c_str()));
    unsetenv("RT_VSCREEN_MODE");
  }
  ~fixed_device() {
    unlink(path.c_str());
    rmdir(folder.c_str());
  }
};

// The demo under a pseudo-terminal, its output read and dropped.
void relay_demo(benchmark::State& state) {
  double share = 0;
  for (auto _ : state) {
    fixed_device device;
    const std::string program = demo_path();
    int master = -1;
    const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    if (pid == 0) {
      setenv("FRAMEBUFFER", device.path.c_str(), 1);
      setenv("RT_VSCREEN_MODE", "1280x800x32", 1);
      setenv("RT_VSCREEN_FIXED", "1", 1);
      execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    std::thread drain([master] {
      char buffer[65536];
      while (read(master, buffer, sizeof buffer) > 0) {
      }
    });
    std::this_thread::sleep_for(settle);
    const double cpu0 = relay_seconds(pid);
    const auto wall0 = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(measure);
    const double cpu = relay_seconds(pid) - cpu0;
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - wall0;
    const bool relayed = cpu0 > 0;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    close(master);
    drain.join();
    if (!relayed) {
      state.SkipWithError("the demo's screen was not relayed");
      return;
    }
    share = 100 * cpu / wall.count();
  }
  state.counters["core_percent"] = share;
}
BENCHMARK(relay_demo)
    ->Name("relay_demo")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// One refresh after `prepare`, which is not timed when `paused`.
template <typename Prepare>
void refresh_after(benchmark::State& state, bool paused, Prepare prepare) {
  relay_scene::scene s;
  s.refresh();
  for (auto _ : state) {
    if (paused) state.PauseTiming();
    prepare(s);
    if (paused) state.ResumeTiming();
    benchmark::DoNotOptimize(s.refresh());
  }
}

void relay_idle(benchmark::State& state) {
  refresh_after(state, false, [](relay_scene::scene&) {});
}
void relay_pace(benchmark::State& state) {
  refresh_after(state, true, [](relay_scene::scene& s) { s.redraw_bars(); });
}
void relay_redraw(benchmark::State& state) {
  refresh_after(state, false, [](relay_scene::scene& s) { s.view.forget(); });
}
BENCHMARK(relay_idle)->Name("relay_idle");
BENCHMARK(relay_pace)->Name("relay_pace");
BENCHMARK(relay_redraw)->Name("relay_redraw");

}  // namespace
