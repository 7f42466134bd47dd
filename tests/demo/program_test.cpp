// The whole demo under a pseudo-terminal on a virtual screen: keys, exit
// statuses, the terminal settings and the processes left behind.
#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "harness/pty_app.h"

using namespace std::chrono_literals;
using clock_type = std::chrono::steady_clock;

namespace {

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
    screen_ = ::testing::TempDir() + "demo_" + std::to_string(getpid()) + ".vscreen";
  }
  void TearDown() override { unlink(screen_.c_str()); }

  std::unique_ptr<rt_test::pty_app> start() {
    auto app =
        std::make_unique<rt_test::pty_app>(DEMO_PROGRAM, std::vector<std::string>{},
                                           std::vector<std::string>{"FRAMEBUFFER=" + screen_});
    // Keys typed before the switch to raw input would be flushed with it.
    auto deadline = clock_type::now() + 30s;
    while (rt_test::same_terminal(app->terminal(), app->initial_terminal()) &&
           clock_type::now() < deadline)
      std::this_thread::sleep_for(5ms);
    EXPECT_FALSE(rt_test::same_terminal(app->terminal(), app->initial_terminal()));
    return app;
  }

  std::string screen_;
};

double seconds_since(clock_type::time_point t) {
  return std::chrono::duration<double>(clock_type::now() - t).count();
}

}  // namespace

TEST_F(Program, EscLetsTheSortsFinishThenEndsWithStatusZero) {
  auto app = start();
  auto started = clock_type::now();
  app->send("\x1b");
  auto end = app->wait_exit(120s);
  ASSERT_TRUE(end.exited) << end.signal;
  EXPECT_EQ(end.status, 0);
  // Every sort pauses one second after drawing its panel; the parent waits.
  EXPECT_GE(seconds_since(started), 0.95);
  EXPECT_EQ(processes_in_session(app->pid()), 0);
  EXPECT_TRUE(rt_test::same_terminal(app->terminal(), app->initial_terminal()));
}

TEST_F(Program, TheSlowestSpeedHoldsEverySortForThreeSecondsAfterItsPause) {
  // 0 sets three seconds a bar before the first bar is drawn. Esc, typed
  // once the first bars are drawn, takes effect for each sort only when
  // its wait is over.
  auto app = start();
  auto started = clock_type::now();
  app->send("0");
  std::this_thread::sleep_for(2s);
  app->send("\x1b");
  auto end = app->wait_exit(120s);
  ASSERT_TRUE(end.exited) << end.signal;
  EXPECT_EQ(end.status, 0);
  EXPECT_GE(seconds_since(started), 3.95);
}

TEST_F(Program, CtrlCEndsTheParentWithStatusThree) {
  auto app = start();
  app->send("9");
  app->send("\x03");
  // The shutdown waits for one more key while the graphic mode is on.
  std::this_thread::sleep_for(200ms);
  app->send(" ");
  auto end = app->wait_exit(60s);
  ASSERT_TRUE(end.exited) << end.signal;
  EXPECT_EQ(end.status, 3);
  EXPECT_TRUE(rt_test::same_terminal(app->terminal(), app->initial_terminal()));
}
