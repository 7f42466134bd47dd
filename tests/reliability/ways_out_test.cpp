// Every way out of a run that changed the video mode gives the user back
// the terminal settings and the start-up mode of the screen (a virtual
// screen here): the ends through the exit point, Ctrl-C, the fatal
// signals, a frame heap overrun into its guard. A child that dies leaves
// both to its parent. No way out loses buffered output, leaves a child
// running or turns a signal ignored at start into a fatal one.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "core/kernel_signals.h"
#include "harness/pty_app.h"
#include "harness/temp_folder.h"
#include "platform/vscreen_device.h"
#include "platform/vscreen_reader.h"
#include "sessions.h"

using rt_test::pty_app;
using rt_test::temp_folder;
using namespace std::chrono_literals;

namespace {

// The start-up mode every virtual screen of these tests begins in.
constexpr uint32_t width0 = 1280, height0 = 720, bits0 = 16;

struct screen_state {
  uint32_t xres = 0, yres = 0, yres_virtual = 0, bits = 0;
};

screen_state screen(const std::string& path) {
  vscreen::reader r(path.c_str());
  if (!r.is_open()) return {};
  const auto& g = r.head().live;
  return {g.xres, g.yres, g.yres_virtual, g.bits_per_pixel};
}

bool startup_mode(const screen_state& s) {
  return s.xres == width0 && s.yres == height0 && s.yres_virtual == height0 && s.bits == bits0;
}

bool mode_set(const screen_state& s) { return s.xres == 640 && s.yres == 480 && s.bits == 8; }

std::string contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The bytes the "buffers" way writes: count letters from first on.
std::string letters(char first, int count) {
  std::string s;
  for (int i = 0; i < count; ++i) s += static_cast<char>(first + i % 26);
  return s;
}

// Ignores a signal in the test while it starts an application, which
// inherits the ignored signal as it would from nohup or a shell.
class ignoring {
 public:
  explicit ignoring(int sig) : sig_(sig) { previous_ = signal(sig, SIG_IGN); }
  ~ignoring() { signal(sig_, previous_); }
  ignoring(const ignoring&) = delete;
  ignoring& operator=(const ignoring&) = delete;

 private:
  int sig_;
  sighandler_t previous_;
};

class WaysOut : public ::testing::Test {
 protected:
  std::unique_ptr<pty_app> start(const char* way, const std::vector<std::string>& more = {}) {
    std::vector<std::string> args{way};
    args.insert(args.end(), more.begin(), more.end());
    auto app = std::make_unique<pty_app>(
        rt_test::app_path("reliability_ways_out"), args,
        std::vector<std::string>{"FRAMEBUFFER=" + vscreen_, "RT_VSCREEN_MODE=1280x720x16",
                                 "RT_PRINTER=" + printer_});
    EXPECT_TRUE(app->wait_for("ready;")) << app->output();
    EXPECT_TRUE(mode_set(screen(vscreen_)));
    EXPECT_FALSE(rt_test::same_terminal(app->terminal(), app->initial_terminal()));
    return app;
  }

  void expect_restored(pty_app& app) {
    EXPECT_TRUE(rt_test::same_terminal(app.terminal(), app.initial_terminal()));
    const screen_state s = screen(vscreen_);
    EXPECT_TRUE(startup_mode(s)) << s.xres << "x" << s.yres << " (" << s.yres_virtual << ") x"
                                 << s.bits;
  }

  temp_folder folder_;
  std::string vscreen_ = folder_.path("screen.vscreen");
  std::string printer_ = folder_.path("printer");
};

}  // namespace

TEST_F(WaysOut, EndsThroughTheExitPointWaitForAKeyThenRestore) {
  const struct {
    const char* way;
    const char* typed;  // after ready; the last key ends the wait at the end
    int status;
  } cases[] = {
      {"return", "k", 5},
      {"exit", "k", 44},
      {"fatal", "k", 2},
      {"keys", "ab\x03k", 3},  // Ctrl-C on the keyboard device
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.way);
    auto app = start(c.way);
    app->send(c.typed);
    const auto end = app->wait_exit();
    ASSERT_TRUE(end.exited) << "signal " << end.signal;
    EXPECT_EQ(end.status, c.status);
    EXPECT_EQ(app->output().find("not reached"), std::string::npos);
    expect_restored(*app);
  }
}

// Start-up modes of more than 32 MiB a page, whose two pages do not fit
// where one does, come back with the one page they had, on a screen that
// takes any mode and on one that keeps its own (the program's mode then
// goes through the relay), and without a message: at the end, and when
// the program sets mode 3 itself (as the demo does), after which the
// run-time draws on the start-up mode it believes it is in.
TEST_F(WaysOut, LargeStartUpModesComeBackWithTheirPages) {
  const struct {
    const char* mode;
    uint32_t width, height, bits;
    bool fixed;
  } cases[] = {
      {"4096x2160x32", 4096, 2160, 32, false},
      {"8192x8192x8", 8192, 8192, 8, false},
      {"4096x2160x32", 4096, 2160, 32, true},
  };
  for (const char* way : {"return", "mode3"}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << way << " " << c.mode << (c.fixed ? " fixed" : ""));
      std::remove(vscreen_.c_str());
      pty_app app(rt_test::app_path("reliability_ways_out"), {way},
                  {"FRAMEBUFFER=" + vscreen_, std::string("RT_VSCREEN_MODE=") + c.mode,
                   std::string("RT_VSCREEN_FIXED=") + (c.fixed ? "1" : "0")});
      ASSERT_TRUE(app.wait_for("ready;")) << app.output();
      if (std::strcmp(way, "return") == 0) app.send("k");  // the shutdown's key wait
      const auto end = app.wait_exit();
      ASSERT_TRUE(end.exited) << "signal " << end.signal;
      EXPECT_EQ(end.status, 5);
      const screen_state s = screen(vscreen_);
      EXPECT_EQ(s.xres, c.width);
      EXPECT_EQ(s.yres, c.height);
      EXPECT_EQ(s.yres_virtual, c.height);
      EXPECT_EQ(s.bits, c.bits);
      EXPECT_EQ(app.output().find("Error setting variable information."), std::string::npos)
          << app.output();
      EXPECT_EQ(app.output().find("Failed to mmap."), std::string::npos) << app.output();
      if (std::strcmp(way, "mode3") == 0) {
        EXPECT_NE(app.output().find("back;"), std::string::npos) << app.output();
      }
    }
  }
}

// Every signal whose default action ends the process (SIGPIPE only makes
// the write fail), 32 and 33 too, which glibc keeps for itself. QEMU's
// user mode keeps the highest real-time signal for itself and does not
// pass 32 and 33 on to the program (they end qemu itself), so under
// emulation those are left out.
TEST_F(WaysOut, FatalSignalsRestoreAndKeepTheirCause) {
  const char* emulator = std::getenv("RT_TEST_EMULATOR");
  const bool emulated = emulator && *emulator;
  // Some runners start their commands with 32 and 33 ignored, which the
  // application would inherit and keep ignored (as it keeps any signal
  // ignored at start); glibc's signal() cannot put them back.
  for (int sig = rt::first_kept_signal; sig < SIGRTMIN; ++sig) rt::set_default_action(sig);
  for (int sig :
       {SIGTERM, SIGHUP,  SIGQUIT, SIGSEGV,  SIGBUS,       SIGFPE,   SIGILL,  SIGABRT, SIGINT,
        SIGTRAP, SIGUSR1, SIGUSR2, SIGALRM,  SIGSTKFLT,    SIGXCPU,  SIGXFSZ, SIGIO,   SIGVTALRM,
        SIGPROF, SIGPWR,  SIGSYS,  SIGRTMIN, SIGRTMIN + 5, SIGRTMAX, 32,      33}) {
    if (emulated && (sig == SIGRTMAX || (sig < SIGRTMIN && sig >= 32))) continue;
    SCOPED_TRACE(sig);
    auto app = start("keys");
    kill(app->pid(), sig);
    const auto end = app->wait_exit();
    EXPECT_FALSE(end.exited);
    EXPECT_EQ(end.signal, sig);
    expect_restored(*app);
  }
}

// A second fatal signal while the first is handled (systemd's SIGHUP after
// SIGTERM, a Ctrl-C once the terminal is back) waits: the restore goes
// on to its end and the first signal ends the process. The restorer sends
// the others itself, right in its middle.
TEST_F(WaysOut, ASecondSignalDuringTheRestoreWaitsForTheFirst) {
  auto app = start("nested");
  ASSERT_TRUE(app->wait_for("armed;")) << app->output();
  kill(app->pid(), SIGTERM);
  const auto end = app->wait_exit();
  EXPECT_FALSE(end.exited);
  EXPECT_EQ(end.signal, SIGTERM);
  EXPECT_NE(app->output().find("screen restored;"), std::string::npos) << app->output();
  expect_restored(*app);
}

// The same from outside, the second signal 0 to 2 ms after the first. Two
// signals pending at once are delivered lower number first, so either may
// be the one handled.
TEST_F(WaysOut, TermThenHangUpRestoresEverything) {
  for (const auto gap : {0us, 50us, 200us, 500us, 1000us, 2000us}) {
    SCOPED_TRACE(gap.count());
    auto app = start("keys");
    kill(app->pid(), SIGTERM);
    std::this_thread::sleep_for(gap);
    kill(app->pid(), SIGHUP);
    const auto end = app->wait_exit();
    EXPECT_FALSE(end.exited);
    EXPECT_TRUE(end.signal == SIGTERM || end.signal == SIGHUP) << end.signal;
    expect_restored(*app);
  }
}

// The fatal path gives the terminal back before anything else: a screen
// restore that hangs or faults must not keep the user's shell raw.
TEST_F(WaysOut, TheTerminalComesBackBeforeTheScreen) {
  auto app = start("nested");
  ASSERT_TRUE(app->wait_for("armed;")) << app->output();
  kill(app->pid(), SIGTERM);
  app->wait_exit();
  EXPECT_NE(app->output().find("terminal first;"), std::string::npos) << app->output();
}

// intr106 in the process that owns the terminal ends at once, but not
// with the terminal raw and the program's mode on the screen.
TEST_F(WaysOut, LeavingThroughTheChildExitInTheParentRestores) {
  auto app = start("leave");
  app->send("k");
  const auto end = app->wait_exit();
  ASSERT_TRUE(end.exited) << "signal " << end.signal;
  EXPECT_EQ(end.status, 6);
  EXPECT_EQ(app->output().find("not reached"), std::string::npos);
  expect_restored(*app);
}

// The run-time's own write past the file-size limit raises SIGXFSZ, which
// ends the run through the fatal path.
TEST_F(WaysOut, PassingTheFileSizeLimitRestores) {
  auto app = start("file-limit", {folder_.path("big")});
  app->send("k");
  const auto end = app->wait_exit();
  EXPECT_FALSE(end.exited);
  EXPECT_EQ(end.signal, SIGXFSZ);
  EXPECT_EQ(app->output().find("not reached"), std::string::npos);
  expect_restored(*app);
}

TEST_F(WaysOut, FrameHeapOverrunStopsInTheGuardAndRestores) {
  auto app = start("overrun");
  app->send("k");
  const auto end = app->wait_exit();
  EXPECT_FALSE(end.exited);
  EXPECT_EQ(end.signal, SIGSEGV);
  EXPECT_EQ(app->output().find("not reached"), std::string::npos);
  expect_restored(*app);
}

TEST_F(WaysOut, AChildThatDiesLeavesScreenAndTerminalToItsParent) {
  auto app = start("child");
  ASSERT_TRUE(app->wait_for("child gone;")) << app->output();
  EXPECT_TRUE(mode_set(screen(vscreen_)));
  EXPECT_FALSE(rt_test::same_terminal(app->terminal(), app->initial_terminal()));
  app->send("kk");  // one for the program, one for the wait at the end
  const auto end = app->wait_exit();
  ASSERT_TRUE(end.exited);
  EXPECT_EQ(end.status, 0);
  expect_restored(*app);
}

// Each way out, the ends through the exit point and the fatal signals,
// writes out what device 5 and buffered device 3 still hold.
TEST_F(WaysOut, NoWayOutLosesBufferedOutput) {
  const struct {
    const char* name;
    const char* typed;  // after written; or nothing, and the signal
    int sig;
  } cases[] = {
      {"return", "qk", 0},      {"Ctrl-C", "\x03k", 0}, {"SIGTERM", "", SIGTERM},
      {"SIGHUP", "", SIGHUP},   {"SIGINT", "", SIGINT}, {"SIGQUIT", "", SIGQUIT},
      {"SIGSEGV", "", SIGSEGV},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = folder_.path("device3");
    std::remove(file.c_str());
    std::remove(printer_.c_str());
    std::ofstream{printer_};
    auto app = start("buffers", {file});
    ASSERT_TRUE(app->wait_for("written;")) << app->output();
    if (c.sig) kill(app->pid(), c.sig);
    app->send(c.typed);
    const auto end = app->wait_exit();
    EXPECT_EQ(end.signal, c.sig);
    EXPECT_EQ(contents(printer_), letters('a', 300));
    EXPECT_EQ(contents(file), letters('A', 1500));
    expect_restored(*app);
  }
}

// Bytes a process buffered before a fork reach the file once, from that
// process, however its children end; each child's own bytes reach it too.
// A sound player's process is a child as well: closing the terminal hangs
// it up.
TEST_F(WaysOut, ForkedProcessesWriteOnlyTheirOwnBufferedOutput) {
  using reliability_test::processes_in_session;
  using reliability_test::zombies;
  const std::string player_folder = folder_.path("players");
  std::filesystem::create_directory(player_folder);
  std::ofstream(player_folder + "/aplay") << "#!/bin/sh\nexec sleep 30\n";
  chmod((player_folder + "/aplay").c_str(), 0755);
  const char* path = std::getenv("PATH");
  const struct {
    const char* name;
    const char* how;
    int sig;            // sent to the process group
    const char* typed;  // after "children;"
    const char* added;  // by the children
  } cases[] = {
      {"hang-up of the group", "wait", SIGHUP, "", "123"},
      {"SIGTERM to the group", "wait", SIGTERM, "", "123"},
      {"children leave through intr106", "intr106", 0, "\x03k", "123"},
      {"hang-up after a player started", "player", SIGHUP, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = folder_.path("device3");
    std::remove(file.c_str());
    std::ofstream{printer_, std::ios::trunc};
    pty_app app(rt_test::app_path("reliability_ways_out"),
                {"inherited", file, c.how, folder_.path("sound.wav")},
                {"FRAMEBUFFER=" + vscreen_, "RT_VSCREEN_MODE=1280x720x16", "RT_PRINTER=" + printer_,
                 "PATH=" + player_folder + ":" + (path ? path : "/usr/bin:/bin")});
    ASSERT_TRUE(app.wait_for("children;")) << app.output();
    for (const char* child : {"child 1;", "child 2;", "child 3;"}) {
      if (std::strcmp(c.how, "wait") == 0) {
        ASSERT_TRUE(app.wait_for(child)) << app.output();
      }
    }
    if (std::strcmp(c.how, "player") == 0) {
      // The player's shell and its sleep are there: the process is made.
      const auto deadline = std::chrono::steady_clock::now() + 20s;
      while (processes_in_session(app.pid(), zombies::left_out) < 4 &&
             std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    }
    if (c.sig) kill(-app.pid(), c.sig);
    app.send(c.typed);
    app.wait_exit();
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (processes_in_session(app.pid(), zombies::left_out) > 0 &&
           std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(10ms);
    auto sorted = [](std::string s) {
      std::sort(s.begin(), s.end());
      return s;
    };
    EXPECT_EQ(sorted(contents(printer_)), sorted(std::string(10, 'p') + c.added));
    EXPECT_EQ(sorted(contents(file)), sorted(std::string(10, 'f') + c.added));
  }
}

// Under nohup (SIGHUP ignored at start) the children still write out what
// they hold when their parent ends, whichever way it ends.
TEST_F(WaysOut, UnderNohupChildrenWriteTheirBuffersWhenTheParentEnds) {
  using reliability_test::processes_in_session;
  using reliability_test::zombies;
  const struct {
    int sig;
    const char* written;  // the parent's 10 bytes, then each child's number
  } cases[] = {{SIGTERM, "pppppppppp123"}, {SIGKILL, "123"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sig);
    const std::string file = folder_.path("device3");
    std::remove(file.c_str());
    std::ofstream{printer_, std::ios::trunc};
    std::unique_ptr<pty_app> app;
    {
      ignoring ignored(SIGHUP);
      app = std::make_unique<pty_app>(
          rt_test::app_path("reliability_ways_out"),
          std::vector<std::string>{"inherited", file, "wait"},
          std::vector<std::string>{"FRAMEBUFFER=" + vscreen_, "RT_VSCREEN_MODE=1280x720x16",
                                   "RT_PRINTER=" + printer_});
    }
    ASSERT_TRUE(app->wait_for("children;")) << app->output();
    for (const char* child : {"child 1;", "child 2;", "child 3;"}) {
      ASSERT_TRUE(app->wait_for(child)) << app->output();
    }
    kill(app->pid(), c.sig);
    app->wait_exit();
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (processes_in_session(app->pid(), zombies::left_out) > 0 &&
           std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(10ms);
    EXPECT_EQ(processes_in_session(app->pid(), zombies::left_out), 0) << "children left";
    auto sorted = [](std::string s) {
      std::sort(s.begin(), s.end());
      return s;
    };
    std::string file_bytes = c.written;
    std::replace(file_bytes.begin(), file_bytes.end(), 'p', 'f');
    EXPECT_EQ(sorted(contents(printer_)), sorted(c.written));
    EXPECT_EQ(sorted(contents(file)), sorted(file_bytes));
  }
}

// Under nohup or in a background job a signal ignored at start stays
// ignored: the run goes on and ends in its own way (Ctrl-C, status 3).
TEST_F(WaysOut, SignalsIgnoredAtStartStayIgnored) {
  for (int sig : {SIGHUP, SIGINT, SIGQUIT, SIGTERM}) {
    SCOPED_TRACE(sig);
    std::unique_ptr<pty_app> app;
    {
      ignoring ignored(sig);
      app = start("keys");
    }
    kill(app->pid(), sig);
    app->send("\x03k");
    const auto end = app->wait_exit();
    ASSERT_TRUE(end.exited) << "signal " << end.signal;
    EXPECT_EQ(end.status, 3);
    expect_restored(*app);
  }
}

// Children of intr105 end with the process that owns the screen, however
// it ends: none is left drawing over the screen it gave back. The run is
// in the foreground of a shell that outlives it, as from an interactive
// shell (a session leader's end would hang up its children anyway).
TEST_F(WaysOut, ChildrenEndWithTheirParent) {
  using reliability_test::processes_in_session;
  using reliability_test::zombies;
  const struct {
    const char* name;
    int sig;            // sent to the parent, or 0
    const char* typed;  // typed instead
  } cases[] = {
      {"SIGKILL", SIGKILL, ""},
      {"SIGTERM", SIGTERM, ""},
      {"Ctrl-C", 0, "\x03k"},
  };
  const char* emulator_words = std::getenv("RT_TEST_EMULATOR");
  const std::string emulator = emulator_words ? emulator_words : "";
  const std::string command = emulator + " " + rt_test::app_path("reliability_ways_out") +
                              " sorters; echo shell-left; exec cat";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::remove(vscreen_.c_str());  // a run killed with SIGKILL leaves its mode
    unsetenv("RT_TEST_EMULATOR");   // the shell runs natively
    pty_app shell("/bin/sh", {"-c", command},
                  {"FRAMEBUFFER=" + vscreen_, "RT_VSCREEN_MODE=1280x720x16"});
    if (emulator_words) setenv("RT_TEST_EMULATOR", emulator.c_str(), 1);
    ASSERT_TRUE(shell.wait_for(" sorting;")) << shell.output();
    const std::string& out = shell.output();
    const pid_t parent = std::atoi(out.c_str() + out.find("parent ") + 7);
    auto until = [&](auto done) {
      const auto deadline = std::chrono::steady_clock::now() + 30s;
      while (!done() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
      return done();
    };
    const pid_t session = shell.pid();
    auto left = [&] { return processes_in_session(session, zombies::left_out); };
    EXPECT_TRUE(until([&] { return left() == 5; })) << left();  // shell, parent, 3 children
    if (c.sig) kill(parent, c.sig);
    shell.send(c.typed);
    ASSERT_TRUE(shell.wait_for("shell-left")) << shell.output();
    EXPECT_TRUE(until([&] { return left() == 1; })) << left() - 1 << " left";
    if (c.sig != SIGKILL) {
      EXPECT_TRUE(startup_mode(screen(vscreen_)));
    }
  }
}

// A virtual screen cut short under the run: drawing dies of SIGBUS, and a
// screen restorer that faults on the cut file does not keep the terminal
// raw. The file is never grown or written back.
TEST_F(WaysOut, ScreenCutShortUnderTheRunStillGivesTheTerminalBack) {
  const struct {
    const char* what;
    const char* way;
    off_t cut_to;
    int sig;            // sent after the cut, or 0
    const char* typed;  // typed instead
    int dies_of;
  } cases[] = {
      {"drawing, file cut to 0", "draws", 0, 0, "d", SIGBUS},
      {"drawing, pixels cut off", "draws", vscreen::header_bytes, 0, "d", SIGBUS},
      {"SIGTERM after a mode set, file cut to 0", "draws", 0, SIGTERM, "", SIGTERM},
      {"SIGTERM in the start-up mode, file cut to 0", "text", 0, SIGTERM, "", SIGTERM},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::remove(vscreen_.c_str());
    pty_app app(rt_test::app_path("reliability_ways_out"), {c.way},
                {"FRAMEBUFFER=" + vscreen_, "RT_VSCREEN_MODE=1280x720x16"});
    ASSERT_TRUE(app.wait_for("ready;")) << app.output();
    ASSERT_EQ(truncate(vscreen_.c_str(), c.cut_to), 0);
    if (c.sig) kill(app.pid(), c.sig);
    app.send(c.typed);
    const auto end = app.wait_exit();
    EXPECT_FALSE(end.exited);
    EXPECT_EQ(end.signal, c.dies_of);
    EXPECT_TRUE(rt_test::same_terminal(app.terminal(), app.initial_terminal()));
    struct stat st {};
    ASSERT_EQ(stat(vscreen_.c_str(), &st), 0);
    EXPECT_EQ(st.st_size, c.cut_to);
  }
}

// A fault in the relay's thread (the device's file cut short under it, on
// a device that refuses the program's mode) ends the program through the
// fatal path, as a fault of the program's own does: the terminal comes
// back and the program dies of the fault. The relay draws only what
// changed, so a pixel drawn after the cut makes it touch the device: by
// the time "ready;" arrives it may have drawn the text already.
TEST_F(WaysOut, AFaultInTheRelayThreadGivesTheTerminalBack) {
  for (const off_t cut_to : {off_t{0}, off_t{vscreen::header_bytes}}) {
    SCOPED_TRACE(cut_to);
    std::remove(vscreen_.c_str());
    pty_app app(rt_test::app_path("reliability_ways_out"), {"draws"},
                {"FRAMEBUFFER=" + vscreen_, "RT_VSCREEN_MODE=1280x800x32", "RT_VSCREEN_FIXED=1",
                 "LSAN_OPTIONS=detect_leaks=0"});
    ASSERT_TRUE(app.wait_for("ready;")) << app.output();
    ASSERT_EQ(truncate(vscreen_.c_str(), cut_to), 0);
    app.send("d");
    const auto end = app.wait_exit();
    EXPECT_FALSE(end.exited);
    EXPECT_EQ(end.signal, SIGBUS);
    EXPECT_TRUE(rt_test::same_terminal(app.terminal(), app.initial_terminal()));
  }
}

// Under the relay the restore takes longer: SIGINT 3 ms after SIGTERM still
// finds it running, and must not stop it before the device is given back.
TEST_F(WaysOut, TermThenInterruptUnderTheRelayGivesTheDeviceBack) {
  constexpr size_t device_bytes = size_t{1280} * 800 * 4;
  setenv("RT_VSCREEN_MODE", "1280x800x32", 1);
  const int fd = rt::vscreen_device::open(vscreen_.c_str());
  unsetenv("RT_VSCREEN_MODE");
  ASSERT_GE(fd, 0);
  void* m = rt::vscreen_device::map(fd, device_bytes, nullptr);
  ASSERT_NE(m, MAP_FAILED);
  uint8_t* pixels = static_cast<uint8_t*>(m);
  for (size_t i = 0; i < device_bytes; ++i) pixels[i] = static_cast<uint8_t>(i * 7 + 1);
  const std::vector<uint8_t> before(pixels, pixels + device_bytes);
  munmap(m, device_bytes);
  rt::vscreen_device::close(fd);
  pty_app app(rt_test::app_path("reliability_ways_out"), {"keys"},
              {"FRAMEBUFFER=" + vscreen_, "RT_VSCREEN_MODE=1280x800x32", "RT_VSCREEN_FIXED=1",
               "LSAN_OPTIONS=detect_leaks=0"});
  ASSERT_TRUE(app.wait_for("ready;")) << app.output();
  std::this_thread::sleep_for(100ms);  // a few refreshes
  kill(app.pid(), SIGTERM);
  std::this_thread::sleep_for(3ms);
  kill(app.pid(), SIGINT);
  const auto end = app.wait_exit();
  EXPECT_FALSE(end.exited);
  EXPECT_TRUE(end.signal == SIGTERM || end.signal == SIGINT) << end.signal;
  EXPECT_TRUE(rt_test::same_terminal(app.terminal(), app.initial_terminal()));
  vscreen::reader after(vscreen_.c_str());
  std::vector<uint8_t> now(before.size());
  ASSERT_TRUE(after.is_open() && after.read(vscreen::header_bytes, now.data(), now.size()));
  EXPECT_TRUE(now == before) << "the device was not given back";
}
