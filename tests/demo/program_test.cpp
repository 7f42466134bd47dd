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

// True once the sort of the panel at (x, y) has stored: a light-blue foot.
bool stored(const vscreen::picture& p, int x, int y) {
  for (int i = 0; i < 100; ++i)
    if (rgb(p, x + 2 * i, y) == rgb_lightblue) return true;
  return false;
}

double seconds_since(clock_type::time_point t) {
  return std::chrono::duration<double>(clock_type::now() - t).count();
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
  void close_screen() {
    screen_.close();
    second_reading_.close();
  }

  // Polls the visible page until every panel has been seen framed, titled
  // and with all its bars red, and returns the values so seen; a panel not
  // seen so is left unclean. The page changes while it is read: a reading
  // counts only when a second one right after it shows the same red bars.
  // A store paints its column's foot light blue first and for good, so red
  // feet in the second reading mean that no store had begun during the
  // first. Once a sort has stored, its panel can no longer be seen whole:
  // the polling ends as soon as that holds for every panel not yet seen.
  std::array<bars, 9> first_panels() {
    std::array<bars, 9> seen{};
    auto deadline = clock_type::now() + 120s;
    int settled = 0;  // panels seen, or whose sort began before they were
    std::array<bool, 9> missed{};
    while (settled < 9 && clock_type::now() < deadline) {
      vscreen::picture p;
      if (!visible(p)) {
        std::this_thread::sleep_for(2ms);
        continue;
      }
      for (int k = 0; k < 9; ++k) {
        if (seen[k].clean || missed[k]) continue;
        const int x = panels[k].x, y = panels[k].y;
        if (stored(p, x, y)) {
          missed[k] = true;
          ++settled;
          continue;
        }
        const bars b = read_bars(p, x, y);
        if (!b.clean || std::find(b.blue.begin(), b.blue.end(), true) != b.blue.end()) continue;
        if (!framed(p, x, y)) continue;
        if (ink(p, x, x + 199, y + 1, 15).first < 0) continue;
        vscreen::picture now;
        if (!visible(now, second_reading_)) continue;
        const bars again = read_bars(now, x, y);
        if (!again.clean || again.blue != b.blue || again.value != b.value) continue;
        seen[k] = b;
        ++settled;
      }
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
  // Waits until some sort has written its first bar. Every store came after
  // *before, when given: the start of the last reading that found no bar
  // written, or its value on the call when there was no such reading. A store paints its
  // column's foot first, so it cannot hide from a reading that began
  // before it; a test starved between the store and the next reading
  // still knows a time at which nothing had been stored.
  bool first_write(std::chrono::seconds timeout = 60s, clock_type::time_point* before = nullptr) {
    auto deadline = clock_type::now() + timeout;
    while (clock_type::now() < deadline) {
      const auto reading = clock_type::now();
      auto n = written();
      if (std::any_of(n.begin(), n.end(), [](int c) { return c > 0; })) return true;
      if (before) *before = std::max(*before, reading);
      std::this_thread::sleep_for(2ms);
    }
    return false;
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
  std::unique_ptr<rt_test::pty_app> app_;
  pid_t plain_ = -1;
  vscreen::reader screen_;
  vscreen::reader second_reading_;  // leaves the first reading as it is
};

}  // namespace

TEST_F(Program, EscAtTheStartLetsEverySortFinishAndKeepsTheSortedPicture) {
  // Each panel shows its start values alone only for the second between its
  // drawing and its sort's first store. A test starved for that long on a
  // loaded machine misses it; such a run shows nothing wrong, and the demo
  // runs again, up to three times.
  std::array<bars, 9> initial{};
  const auto whole = [](const std::array<bars, 9>& seen) {
    return std::all_of(seen.begin(), seen.end(), [](const bars& b) { return b.clean; });
  };
  for (int run = 1; run <= 3 && !whole(initial); ++run) {
    if (run > 1) {
      SCOPED_TRACE("a run whose start was missed");
      ASSERT_NO_FATAL_FAILURE(expect_clean_end(0));
      close_screen();
      unlink(path_.c_str());
    }
    ASSERT_NO_FATAL_FAILURE(start());
    app_->send("\x1b");
    initial = first_panels();
  }
  for (int k = 0; k < 9; ++k) {
    SCOPED_TRACE(panels[k].title);
    ASSERT_TRUE(initial[k].clean) << "panel never seen complete before its sort, in three runs";
    EXPECT_EQ(initial[k].value, initial[0].value) << "the panels start from different values";
  }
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

TEST_F(Program, DigitKeysSetThePaceOfEverySort) {
  // The bars are counted from a reading after the key went out: what came
  // later came at its pace. A test starved before it typed the key finds
  // the sorts well on at the start-up speed; such a run cannot show the
  // pace, and the demo runs again, up to three times.
  for (int run = 1; run <= 3; ++run) {
    SCOPED_TRACE(run);
    close_screen();
    unlink(path_.c_str());
    ASSERT_NO_FATAL_FAILURE(start());
    app_->send("1");  // a second after every redrawn bar
    const auto counted = clock_type::now();
    const auto before = written();
    if (run < 3 && *std::max_element(before.begin(), before.end()) > 20) {
      app_->send("\x1b");
      ASSERT_NO_FATAL_FAILURE(expect_clean_end(0));
      continue;
    }
    ASSERT_TRUE(first_write());
    std::this_thread::sleep_for(2500ms);
    // At the start-up speed every panel would have redrawn hundreds of
    // bars. A sort stores once and then once a second; a test starved
    // beyond its sleep sees that many more.
    const auto n = written();
    const double most = std::max(8.0, seconds_since(counted) + 2);
    for (int k = 0; k < 9; ++k) EXPECT_LE(n[k] - before[k], most) << panels[k].title;
    app_->send("9");  // 152 microseconds: every sort finishes quickly
    EXPECT_TRUE(all_sorted(120s));
    app_->send("\x1b");
    expect_clean_end(0);
    return;
  }
}

TEST_F(Program, AWaitInProgressRunsOutWithTheSpeedItBeganWith) {
  // 0 sets three seconds a bar before the first bar is drawn. Esc typed
  // after that takes effect for each sort only when its wait is over.
  // The three seconds are counted from a time before the first store, not
  // from when the test, perhaps starved, noticed it. A run cannot tell a
  // wait run out from an Esc taken at once when the test found bars written
  // already at its first look after typing 0 (the sorts may have begun at
  // the start-up speed), or when Esc went out a second or more after the
  // last look that found none; the demo then runs again, up to five times.
  for (int run = 1; run <= 5; ++run) {
    SCOPED_TRACE(run);
    close_screen();
    unlink(path_.c_str());
    ASSERT_NO_FATAL_FAILURE(start());
    app_->send("0");
    const auto none = clock_type::time_point::min();
    auto unwritten = none;
    ASSERT_TRUE(first_write(60s, &unwritten));
    app_->send("\x1b");
    const bool looked = unwritten != none;
    const double late = looked ? seconds_since(unwritten) : 0;
    ASSERT_NO_FATAL_FAILURE(expect_clean_end(0));
    if ((!looked || late >= 1) && run < 5) continue;
    ASSERT_TRUE(looked) << "bars written before the first look, in every run";
    EXPECT_LT(late, 1) << "Esc went out too late in every run";
    EXPECT_GE(seconds_since(unwritten), 2.5);
    return;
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
