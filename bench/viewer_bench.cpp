// The viewer's own processor time per second of wall time, with the demo
// running at its start-up pace and with a picture that never changes, for
// the terminal, the window (under a private Xvfb) and the framebuffer
// outputs. viewer.targets and viewer.notes say what each row is.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "graphics/graphics.h"
#include "platform/framebuffer.h"
#include "runtime.h"

namespace {

using namespace std::chrono_literals;

constexpr auto settle = 2s;   // start-up, mode set, first pictures, the demo's one-second pause
constexpr auto measure = 3s;  // the window over which the viewer's time is taken

// The viewer to measure: this build's, or another one named by VSCREEN
// (to measure an older build with the same benchmark).
std::string viewer_path() {
  const char* other = std::getenv("VSCREEN");
  return other && *other ? other : VSCREEN_PROGRAM;
}

std::string self_path() {
  char path[4096];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  return n > 0 ? std::string(path, static_cast<size_t>(n)) : "";
}

// This executable started with VIEWER_BENCH_SCENE set is the static
// program: it draws an 800 x 600 picture with 256 colours, as the demo
// does, and then only waits to be hung up.
const bool static_program = [] {
  if (!std::getenv("VIEWER_BENCH_SCENE")) return false;
  rt::setfbp();
  intr45(0x103);
  for (int32_t y = 0; y < 600; ++y)
    for (int32_t x = 0; x < 800; ++x) intr41(x, y, (x / 8 + y / 8) & 255);
  std::puts("drawn");
  std::fflush(stdout);
  for (;;) pause();
}();

// Processor time of one process so far, all its threads (the window's
// graphics library may start some): the scheduler's nanoseconds per
// thread where the kernel keeps them, else the clock ticks of its stat line.
double cpu_seconds(pid_t pid) {
  const std::string proc = "/proc/" + std::to_string(pid);
  double total = 0;
  bool found = false;
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator(proc + "/task", error)) {
    std::ifstream sched(task.path() / "schedstat");
    double ns = 0;
    if (sched >> ns) total += ns * 1e-9, found = true;
  }
  if (found) return total;
  std::ifstream stat(proc + "/stat");
  std::string line;
  std::getline(stat, line);
  std::istringstream rest(line.substr(line.rfind(')') + 2));
  std::string field;
  double utime = 0, stime = 0;
  for (int i = 3; i <= 15 && rest >> field; ++i) {
    if (i == 14) utime = std::stod(field);
    if (i == 15) stime = std::stod(field);
  }
  return (utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// A private X server for the window rows, started once.
class x_server {
 public:
  static const std::string& display() {
    static x_server server;
    return server.display_;
  }
  ~x_server() {
    if (pid_ > 0) kill(pid_, SIGTERM), waitpid(pid_, nullptr, 0);
  }

 private:
  x_server() {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      const int null = open("/dev/null", O_RDWR);
      dup2(null, 0), dup2(null, 1), dup2(null, 2);
      const std::string fd = std::to_string(fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten",
             "tcp", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    std::string number;
    for (char c; read(fds[0], &c, 1) == 1 && c != '\n';) number += c;
    close(fds[0]);
    if (!number.empty()) display_ = ":" + number;
  }
  pid_t pid_ = -1;
  std::string display_;
};

// A framebuffer device stood in for by a virtual screen in the mode of a
// common HDMI console, made once.
const std::string& framebuffer_device() {
  static std::string path;
  if (path.empty()) {
    char dir[] = "/dev/shm/viewer-bench-XXXXXX";
    static const std::string folder = mkdtemp(dir);
    path = folder + "/device.vscreen";
    setenv("RT_VSCREEN_MODE", "1920x1080x32", 1);
    rt::fb::close(rt::fb::open(path.c_str()));
    unsetenv("RT_VSCREEN_MODE");
    std::atexit([] {
      unlink(path.c_str());
      rmdir(folder.c_str());
    });
  }
  return path;
}

enum class shown { terminal, window, framebuffer };
enum class program { demo, still };

// The viewer under a pseudo-terminal of 160 x 50 cells, its output read
// and dropped by a thread of this process.
class viewer_run {
 public:
  viewer_run(shown where, program what) {
    std::vector<std::string> args = {viewer_path(), "run", "--output"};
    std::vector<std::string> env;
    switch (where) {
      case shown::terminal:
        args.push_back("terminal");
        break;
      case shown::window:
        args.push_back("window");
        env.push_back("DISPLAY=" + x_server::display());
        break;
      case shown::framebuffer:
        args.push_back("framebuffer=" + framebuffer_device());
        break;
    }
    args.push_back("--");
    if (what == program::demo) {
      args.push_back(DEMO_PROGRAM);
    } else {
      args.push_back(self_path());
      env.push_back("VIEWER_BENCH_SCENE=1");
    }
    winsize size{50, 160, 0, 0};
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
      std::vector<char*> argv;
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    drain_ = std::thread([fd = master_] {
      char buffer[65536];
      while (read(fd, buffer, sizeof buffer) > 0) {
      }
    });
  }
  ~viewer_run() {
    if (pid_ > 0) kill(pid_, SIGTERM), waitpid(pid_, nullptr, 0);
    close(master_);
    drain_.join();
  }
  bool started() const { return pid_ > 0 && kill(pid_, 0) == 0; }
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  int master_ = -1;
  std::thread drain_;
};

void viewer_cpu(benchmark::State& state, shown where, program what) {
  if (where == shown::window && x_server::display().empty()) {
    state.SkipWithError("Xvfb is not installed: no window rows");
    return;
  }
  double share = 0;
  for (auto _ : state) {
    viewer_run run(where, what);
    std::this_thread::sleep_for(settle);
    if (!run.started()) {
      state.SkipWithError("the viewer did not start");
      return;
    }
    const double cpu0 = cpu_seconds(run.pid());
    const auto wall0 = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(measure);
    const double cpu = cpu_seconds(run.pid()) - cpu0;
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - wall0;
    share = 100 * cpu / wall.count();
  }
  state.counters["core_percent"] = share;
}

#define VIEWER_ROW(name, where, what)                              \
  BENCHMARK_CAPTURE(viewer_cpu, name, shown::where, program::what) \
      ->Name(#name)                                                \
      ->Iterations(1)                                              \
      ->Unit(benchmark::kMillisecond)                              \
      ->UseRealTime()

VIEWER_ROW(viewer_demo_terminal, terminal, demo);
VIEWER_ROW(viewer_demo_window, window, demo);
VIEWER_ROW(viewer_demo_framebuffer, framebuffer, demo);
VIEWER_ROW(viewer_static_terminal, terminal, still);
VIEWER_ROW(viewer_static_window, window, still);
VIEWER_ROW(viewer_static_framebuffer, framebuffer, still);

}  // namespace
