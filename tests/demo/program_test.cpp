// The whole demo under a pseudo-terminal on a virtual screen: what it
// draws, how keys pace the sorts, exit statuses, the terminal settings and
// the processes left behind.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "harness/pty_app.h"
#include "platform/vscreen_reader.h"
#include "screen_reading.h"
#include "scripted_clock.h"
#include "sort_models.h"

using namespace demo_test;
using namespace std::chrono_literals;
using clock_type = std::chrono::steady_clock;

namespace {

struct panel_place {
  const char* title;
  int x, y;
  void (*reference)(model&);
};
// By process number 1 to 9.
const panel_place panels[] = {
    {"Bubble Sort", 2, 209, bubble},
    {"Cocktail Sort", 298, 209, cocktail},
    {"Gnome Sort", 596, 209, gnome},
    {"Merge Sort", 2, 359, merge},
    {"Insertion Sort", 298, 359, insertion},
    {"Selection Sort", 596, 359, selection},
    {"Heap Sort", 2, 509, heap},
    {"Shell Sort", 298, 509, shell},
    {"Quick Sort", 596, 509, quick},
};

// Processes still in the session that the harness made for the program.
int processes_in_session(pid_t session) {
  int count = 0;
  DIR* proc = opendir("/proc");
  while (dirent* e = readdir(proc)) {
    std::ifstream in(std::string("/proc/") + e->d_name + "/stat");
    std::string line;
    if (!std::getline(in, line)) continue;
    // The fields after the parenthesised name: state ppid pgrp session.
    std::istringstream rest(line.substr(line.rfind(')') + 2));
    char state;
    long ppid, pgrp, sid;
    if (rest >> state >> ppid >> pgrp >> sid && sid == session && state != 'Z') ++count;
  }
  closedir(proc);
  return count;
}

class Program : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = ::testing::TempDir() + "demo_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".vscreen";
    unlink(path_.c_str());
  }
  void TearDown() override {
    if (plain_ > 0) {
      kill(-plain_, SIGKILL);
      waitpid(plain_, nullptr, 0);
    }
    unlink(path_.c_str());
  }

  // Starts the demo and returns once it reads raw input: keys typed before
  // the switch would be flushed with it.
  void start() {
    app_ = std::make_unique<rt_test::pty_app>(DEMO_PROGRAM, std::vector<std::string>{},
                                              std::vector<std::string>{"FRAMEBUFFER=" + path_});
    auto deadline = clock_type::now() + 120s;
    while (rt_test::same_terminal(app_->terminal(), app_->initial_terminal()) &&
           clock_type::now() < deadline)
      std::this_thread::sleep_for(5ms);
    ASSERT_FALSE(rt_test::same_terminal(app_->terminal(), app_->initial_terminal()));
  }

  // Starts the demo on the scripted clock, stopped, and returns once it
  // reads raw input.
  void start_on_clock() {
    clock_ = std::make_unique<scripted_clock>(path_ + ".clock");
    ASSERT_TRUE(clock_->ready());
    app_ = std::make_unique<rt_test::pty_app>(
        rt_test::app_path("demo_scripted_clock"), std::vector<std::string>{},
        std::vector<std::string>{"FRAMEBUFFER=" + path_, "DEMO_CLOCK=" + clock_->path()});
    auto deadline = clock_type::now() + 120s;
    while (rt_test::same_terminal(app_->terminal(), app_->initial_terminal()) &&
           clock_type::now() < deadline)
      std::this_thread::sleep_for(5ms);
    ASSERT_FALSE(rt_test::same_terminal(app_->terminal(), app_->initial_terminal()));
  }

  // Waits until done() holds; false when it did not within the timeout.
  template <typename F>
  static bool eventually(F done, std::chrono::seconds timeout = 60s) {
    for (auto deadline = clock_type::now() + timeout; !done();) {
      if (clock_type::now() > deadline) return false;
      std::this_thread::sleep_for(2ms);
    }
    return true;
  }

  // The clock's slots of the nine sorting processes (not the parent's).
  std::vector<clock_record::process*> sorts() {
    std::vector<clock_record::process*> found;
    for (auto& p : clock_->record().processes)
      if (p.pid.load() != 0 && p.pid.load() != app_->pid()) found.push_back(&p);
    return found;
  }
  // Every sort has begun its n-th wait and read the clock in it: the wait
  // runs from the present time, and moving the clock on ends it.
  bool sorts_waiting(uint32_t n) {
    const auto all = sorts();
    return all.size() == 9 && std::all_of(all.begin(), all.end(), [n](clock_record::process* p) {
             return p->waits.load() == n && p->reads.load() > p->reads_at_wait.load();
           });
  }
  // Every sort has read the clock n more times since the call: each has
  // had the processor for that long with the clock where it is.
  bool read_on(uint32_t n) {
    const auto all = sorts();
    std::vector<uint32_t> from;
    for (clock_record::process* p : all) from.push_back(p->reads.load());
    return eventually([&] {
      for (size_t i = 0; i < all.size(); ++i)
        if (all[i]->reads.load() - from[i] < n) return false;
      return true;
    });
  }
  // The speed word as the sorts find it is what the keys set.
  bool speed_is(int32_t us) { return clock_->record().speed.load() == us; }

  // Starts the demo in a session of its own without a terminal: standard
  // input is the descriptor given, output goes to /dev/null.
  void start_without_terminal(int input) {
    std::vector<std::string> words;
    std::istringstream emulator(std::getenv("RT_TEST_EMULATOR") ? std::getenv("RT_TEST_EMULATOR")
                                                                : "");
    for (std::string w; emulator >> w;) words.push_back(w);
    words.push_back(DEMO_PROGRAM);
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    std::string screen = "FRAMEBUFFER=" + path_;
    plain_ = fork();
    ASSERT_GE(plain_, 0);
    if (plain_ == 0) {
      setsid();
      putenv(screen.data());
      const int null = open("/dev/null", O_WRONLY);
      dup2(input, 0);
      dup2(null, 1);
      dup2(null, 2);
      signal(SIGCHLD, SIG_DFL);
      execvp(argv[0], argv.data());
      _exit(127);
    }
  }
  // Waits for the end of the demo started without a terminal; its exit
  // status, or -1 when it did not end by itself in time (its session is
  // then killed).
  int plain_status(std::chrono::seconds timeout = 120s) {
    const auto deadline = clock_type::now() + timeout;
    int status = 0;
    while (waitpid(plain_, &status, WNOHANG) != plain_) {
      if (clock_type::now() > deadline) {
        kill(-plain_, SIGKILL);
        waitpid(plain_, nullptr, 0);
        plain_ = -1;
        return -1;
      }
      std::this_thread::sleep_for(10ms);
    }
    plain_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // The visible page once the program has set its 800 x 600 mode, read
  // through the given reader: a reading holds the page as it was then.
  bool visible(vscreen::picture& p, vscreen::reader& through) {
    if (!through.is_open() && !through.open(path_.c_str())) return false;
    p = through.visible();
    return p.width == 800 && p.height == 600 && p.bits_per_pixel == 8;
  }
  bool visible(vscreen::picture& p) { return visible(p, screen_); }
  void close_screen() { screen_.close(); }

  // Every panel in one reading, once the sorts wait out their start pause
  // on the stopped clock: framed, titled and with all its bars red, or
  // left unclean.
  std::array<bars, 9> start_panels() {
    std::array<bars, 9> seen{};
    vscreen::picture p;
    if (!visible(p)) return seen;
    for (int k = 0; k < 9; ++k) {
      const int x = panels[k].x, y = panels[k].y;
      const bars b = read_bars(p, x, y);
      if (!b.clean || std::find(b.blue.begin(), b.blue.end(), true) != b.blue.end()) continue;
      if (!framed(p, x, y) || ink(p, x, x + 199, y + 1, 15).first < 0) continue;
      seen[k] = b;
    }
    return seen;
  }

  // Light-blue columns of each panel: bars that a sort has written.
  std::array<int, 9> written() {
    std::array<int, 9> n{};
    vscreen::picture p;
    if (!visible(p)) return n;
    for (int k = 0; k < 9; ++k)
      for (int i = 0; i < 100; ++i)
        n[k] += rgb(p, panels[k].x + 2 * i, panels[k].y) == rgb_lightblue;
    return n;
  }
  // Waits until some sort has written its first bar.
  bool first_write(std::chrono::seconds timeout = 60s) {
    return eventually(
        [&] {
          const auto n = written();
          return std::any_of(n.begin(), n.end(), [](int c) { return c > 0; });
        },
        timeout);
  }
  // True once every panel shows ascending bars.
  bool all_sorted(std::chrono::seconds timeout) {
    auto deadline = clock_type::now() + timeout;
    while (clock_type::now() < deadline) {
      vscreen::picture p;
      int sorted = 0;
      if (visible(p))
        for (const auto& place : panels) {
          bars b = read_bars(p, place.x, place.y);
          sorted += b.clean && std::is_sorted(b.value.begin(), b.value.end());
        }
      if (sorted == 9) return true;
      std::this_thread::sleep_for(10ms);
    }
    return false;
  }

  void expect_clean_end(int status) {
    auto end = app_->wait_exit(180s);
    ASSERT_TRUE(end.exited) << "signal " << end.signal;
    EXPECT_EQ(end.status, status);
    EXPECT_TRUE(rt_test::same_terminal(app_->terminal(), app_->initial_terminal()));
  }

  std::string path_;
  std::unique_ptr<scripted_clock> clock_;
  std::unique_ptr<rt_test::pty_app> app_;
  pid_t plain_ = -1;
  vscreen::reader screen_;
};

}  // namespace

TEST_F(Program, EscAtTheStartLetsEverySortFinishAndKeepsTheSortedPicture) {
  // On the stopped clock every sort waits out its start pause with its
  // panel drawn and no bar stored, until the clock moves on.
  ASSERT_NO_FATAL_FAILURE(start_on_clock());
  app_->send("\x1b");
  ASSERT_TRUE(eventually([&] { return sorts_waiting(1); })) << "the sorts are not in their pause";
  const std::array<bars, 9> initial = start_panels();
  ASSERT_TRUE(eventually([&] { return speed_is(0); })) << "Esc did not reach the sorts";
  for (int k = 0; k < 9; ++k) {
    SCOPED_TRACE(panels[k].title);
    ASSERT_TRUE(initial[k].clean) << "panel never seen complete before its sort";
    EXPECT_EQ(initial[k].value, initial[0].value) << "the panels start from different values";
  }
  clock_->advance(1000000);  // the start pause: then every sort runs to its end
  {
    vscreen::picture p;
    ASSERT_TRUE(visible(p));
    // The title centred on the fifth text row, the help line flush right
    // three rows above the bottom: both left edges and the help line's end.
    EXPECT_EQ(ink(p, 0, 799, 64).first, 320);
    EXPECT_LT(ink(p, 0, 799, 64).last, 320 + 20 * 8);
    EXPECT_GE(ink(p, 0, 799, 552).first, 576);
    EXPECT_LT(ink(p, 0, 799, 552).first, 576 + 8);
    EXPECT_GE(ink(p, 0, 799, 552).last, 792);
  }

  expect_clean_end(0);
  EXPECT_EQ(processes_in_session(app_->pid()), 0);

  // The picture kept from just before the return to the start-up mode.
  vscreen::reader after(path_.c_str());
  ASSERT_TRUE(after.is_open());
  const vscreen::picture kept = after.kept();
  ASSERT_EQ(kept.width, 800u);
  ASSERT_EQ(kept.height, 600u);
  for (int k = 0; k < 9; ++k) {
    const panel_place& place = panels[k];
    SCOPED_TRACE(place.title);
    bars b = read_bars(kept, place.x, place.y);
    ASSERT_TRUE(b.clean);
    EXPECT_TRUE(framed(kept, place.x, place.y));
    data start;
    std::copy(initial[k].value.begin(), initial[k].value.end(), start.begin());
    model m(start);
    place.reference(m);
    EXPECT_EQ(b.value, m.result()) << "not the initial values in ascending order";
    std::array<bool, 100> stored{};
    for (const auto& [position, value] : m.stores()) stored[position] = true;
    EXPECT_EQ(b.blue, stored) << "light blue must be exactly the bars the sort wrote";
  }
}

// After the start pause a sort stores one bar, then one a second at the
// pace of 1: the clock moved on a second at a time shows the stores of
// each sort's model one by one in every panel, each when its second is
// full and not a microsecond before.
TEST_F(Program, DigitKeysSetThePaceOfEverySort) {
  ASSERT_NO_FATAL_FAILURE(start_on_clock());
  app_->send("1");  // a second after every redrawn bar
  ASSERT_TRUE(eventually([&] { return sorts_waiting(1); })) << "the sorts are not in their pause";
  const std::array<bars, 9> initial = start_panels();
  ASSERT_TRUE(eventually([&] { return speed_is(1000000); })) << "the key did not reach the sorts";
  std::array<std::vector<store>, 9> stores;
  for (int k = 0; k < 9; ++k) {
    SCOPED_TRACE(panels[k].title);
    ASSERT_TRUE(initial[k].clean) << "panel never seen complete before its sort";
    data start;
    std::copy(initial[k].value.begin(), initial[k].value.end(), start.begin());
    model m(start);
    panels[k].reference(m);
    stores[k] = m.stores();
    ASSERT_GE(stores[k].size(), 4u);
  }
  // The panels after the first n stores of each sort, as the models make them.
  const auto after = [&](size_t n) {
    std::array<bars, 9> want = initial;
    for (int k = 0; k < 9; ++k)
      for (size_t i = 0; i < n; ++i) {
        want[k].value[stores[k][i].first] = stores[k][i].second;
        want[k].blue[stores[k][i].first] = true;
      }
    return want;
  };
  const auto shown = [&](const std::array<bars, 9>& want) {
    vscreen::picture p;
    if (!visible(p)) return false;
    for (int k = 0; k < 9; ++k) {
      const bars b = read_bars(p, panels[k].x, panels[k].y);
      if (!b.clean || b.value != want[k].value || b.blue != want[k].blue) return false;
    }
    return true;
  };
  for (uint32_t second = 1; second <= 3; ++second) {
    SCOPED_TRACE("second " + std::to_string(second));
    // A microsecond short of the second: every sort reads the clock on in
    // its wait and stays in it.
    clock_->advance(1000000 - 1);
    ASSERT_TRUE(read_on(1000));
    EXPECT_TRUE(sorts_waiting(second)) << "a sort left its wait before its end";
    EXPECT_TRUE(shown(after(second - 1))) << "a store before the second was over";
    clock_->advance(1);
    EXPECT_TRUE(eventually([&] { return shown(after(second)); }))
        << "not the first " << second << " stores of every sort";
    ASSERT_TRUE(eventually([&] { return sorts_waiting(second + 1); }))
        << "a sort stored more than once in the second, or did not wait";
    for (clock_record::process* p : sorts()) EXPECT_EQ(p->wait_us.load(), 1000000);
    EXPECT_TRUE(shown(after(second))) << "a store without the clock";
  }
  app_->send("9");  // 152 microseconds: every sort finishes quickly
  ASSERT_TRUE(eventually([&] { return speed_is(152); }));
  clock_->run();
  EXPECT_TRUE(all_sorted(120s));
  app_->send("\x1b");
  expect_clean_end(0);
}

// 0 sets three seconds a bar before the start pause ends. Esc typed during
// the sorts' first wait takes effect for each sort only when that wait is
// over: a microsecond before, every sort still waits with its first bar
// stored; at its end all run to the sorted picture and the demo ends.
TEST_F(Program, AWaitInProgressRunsOutWithTheSpeedItBeganWith) {
  ASSERT_NO_FATAL_FAILURE(start_on_clock());
  app_->send("0");
  ASSERT_TRUE(eventually([&] { return sorts_waiting(1); })) << "the sorts are not in their pause";
  ASSERT_TRUE(eventually([&] { return speed_is(3000000); })) << "the key did not reach the sorts";
  clock_->advance(1000000);  // the start pause
  ASSERT_TRUE(eventually([&] { return sorts_waiting(2); }));
  for (clock_record::process* p : sorts()) EXPECT_EQ(p->wait_us.load(), 3000000);
  const std::array<int, 9> first = written();
  for (int k = 0; k < 9; ++k) EXPECT_EQ(first[k], 1) << panels[k].title;

  app_->send("\x1b");
  ASSERT_TRUE(eventually([&] { return speed_is(0); })) << "Esc did not reach the sorts";
  clock_->advance(3000000 - 1);
  // Every sort reads the clock on in its wait and stays in it.
  ASSERT_TRUE(read_on(1000));
  EXPECT_TRUE(sorts_waiting(2)) << "a sort left its wait before its end";
  EXPECT_EQ(written(), first) << "a sort stored before its wait was over";
  siginfo_t info{};
  ASSERT_EQ(waitid(P_PID, app_->pid(), &info, WEXITED | WNOHANG | WNOWAIT), 0);
  EXPECT_EQ(info.si_pid, 0) << "the demo ended before the waits were over";

  clock_->advance(1);
  ASSERT_NO_FATAL_FAILURE(expect_clean_end(0));
  vscreen::reader after(path_.c_str());
  ASSERT_TRUE(after.is_open());
  const vscreen::picture kept = after.kept();
  ASSERT_EQ(kept.width, 800u);
  for (const panel_place& place : panels) {
    SCOPED_TRACE(place.title);
    const bars b = read_bars(kept, place.x, place.y);
    ASSERT_TRUE(b.clean);
    EXPECT_TRUE(std::is_sorted(b.value.begin(), b.value.end()));
  }
}

TEST_F(Program, CtrlCEndsTheParentWithStatusThreeAndTheNextKeyRestoresTheScreen) {
  // The screen is still in graphic mode after Ctrl-C: the shutdown waits for
  // one key, and a second Ctrl-C is such a key.
  for (const char* next : {" ", "\x03"}) {
    SCOPED_TRACE(next[0] == ' ' ? "blank" : "Ctrl-C");
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(first_write());
    app_->send("\x03");
    std::this_thread::sleep_for(300ms);
    app_->send(next);
    expect_clean_end(3);
    vscreen::reader after(path_.c_str());
    ASSERT_TRUE(after.is_open());
    const vscreen::picture p = after.visible();
    EXPECT_NE(p.width, 800u) << "the demo's mode is still set";
    close_screen();
    unlink(path_.c_str());
  }
}

TEST_F(Program, TheEndOfInputThatIsNoTerminalEndsTheDemoAsEsc) {
  // A pipe that stays open while the sorts start and then closes, and
  // /dev/null, at its end from the first read.
  for (const bool from_pipe : {true, false}) {
    SCOPED_TRACE(from_pipe ? "a pipe that closes" : "/dev/null");
    close_screen();
    unlink(path_.c_str());
    // Close-on-exec, so that the demo's processes do not hold the pipe open.
    int keys[2] = {-1, -1};
    if (from_pipe) {
      ASSERT_EQ(pipe2(keys, O_CLOEXEC), 0);
    }
    const int input = from_pipe ? keys[0] : open("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_NO_FATAL_FAILURE(start_without_terminal(input));
    close(input);
    if (from_pipe) {
      ASSERT_EQ(write(keys[1], "9", 1), 1);
      ASSERT_TRUE(first_write());
      close(keys[1]);
    }
    const pid_t session = plain_;
    EXPECT_EQ(plain_status(), 0);
    EXPECT_EQ(processes_in_session(session), 0);

    vscreen::reader after(path_.c_str());
    ASSERT_TRUE(after.is_open());
    const vscreen::picture kept = after.kept();
    ASSERT_EQ(kept.width, 800u);
    for (const panel_place& place : panels) {
      SCOPED_TRACE(place.title);
      const bars b = read_bars(kept, place.x, place.y);
      ASSERT_TRUE(b.clean);
      EXPECT_TRUE(std::is_sorted(b.value.begin(), b.value.end()));
    }
  }
}

// On a terminal 26 is Ctrl-Z, an ordinary key: only from a pipe or a file
// is it the end of the input that stands for Esc. The demo goes on at its
// pace until Esc.
TEST_F(Program, CtrlZOnATerminalIsAnOrdinaryKey) {
  ASSERT_NO_FATAL_FAILURE(start());
  ASSERT_TRUE(first_write());
  app_->send("\x1a");
  std::this_thread::sleep_for(3s);
  siginfo_t info{};
  ASSERT_EQ(waitid(P_PID, app_->pid(), &info, WEXITED | WNOHANG | WNOWAIT), 0);
  EXPECT_EQ(info.si_pid, 0) << "the demo ended on Ctrl-Z";
  EXPECT_FALSE(all_sorted(0s)) << "the sorts ran to their end at full speed";
  app_->send("\x1b");
  expect_clean_end(0);
}

TEST_F(Program, AFailedForkShowsItsTextAndEndsWithStatusOneAfterAKey) {
  // A limit on the processes of the program's user that the demo (and
  // under emulation the emulator's one thread) already uses, so its first
  // fork fails. The limit binds only an unprivileged user: as root the demo
  // runs as a user of its own, which no other program shares.
  const char* emulator = std::getenv("RT_TEST_EMULATOR");
  const std::string saved = emulator ? emulator : "";
  if (!saved.empty() && getuid() != 0)
    GTEST_SKIP() << "the emulator's thread needs a user without other processes";
  std::string wrapper = std::string("prlimit --nproc=") + (saved.empty() ? "1" : "2") + " -- ";
  if (getuid() == 0) {
    const std::string user = std::to_string(40000 + getpid() % 20000);
    wrapper = "setpriv --reuid=" + user + " --regid=" + user + " --clear-groups " + wrapper;
  }
  setenv("RT_TEST_EMULATOR", (wrapper + saved).c_str(), 1);
  start();
  if (emulator) {
    setenv("RT_TEST_EMULATOR", saved.c_str(), 1);
  } else {
    unsetenv("RT_TEST_EMULATOR");
  }
  if (HasFatalFailure()) return;

  ASSERT_TRUE(app_->wait_for("Fork error.", 60s)) << app_->output();
  // The text at the start of the row below the help line, and no panel.
  bool shown = false;
  vscreen::picture p;
  for (auto deadline = clock_type::now() + 60s; !shown && clock_type::now() < deadline;) {
    shown = visible(p) && ink(p, 0, 799, 568).first >= 0;
    if (!shown) std::this_thread::sleep_for(5ms);
  }
  ASSERT_TRUE(shown) << "no text below the help line";
  std::this_thread::sleep_for(300ms);  // the rest of the text
  ASSERT_TRUE(visible(p));
  EXPECT_EQ(ink(p, 0, 799, 568).first, 0);
  EXPECT_LT(ink(p, 0, 799, 568).last, 10 * 8);  // "Fork error", ten cells
  EXPECT_EQ(ink(p, 0, 799, 64).first, 320);     // the title is still there
  for (const panel_place& place : panels) EXPECT_FALSE(framed(p, place.x, place.y)) << place.title;

  // The mode is not the start-up mode: the shutdown waits for a key.
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(processes_in_session(app_->pid()), 1) << "the demo ended without the key";
  app_->send(" ");
  expect_clean_end(1);
  vscreen::reader after(path_.c_str());
  ASSERT_TRUE(after.is_open());
  EXPECT_NE(after.visible().width, 800u) << "the demo's mode is still set";
}
