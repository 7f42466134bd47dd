// The demo again and again: each run ends with status 0 after Esc, leaves
// no process behind in its session (the harness starts it in a session of
// its own, which its children keep even when orphaned) and gives the
// terminal and the start-up mode back.
#include <dirent.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "harness/pty_app.h"
#include "harness/temp_folder.h"
#include "platform/vscreen_format.h"

using rt_test::pty_app;
using rt_test::temp_folder;
using namespace std::chrono_literals;

namespace {

// Processes, zombies included, whose session is sid.
int processes_in_session(pid_t sid) {
  int count = 0;
  DIR* proc = opendir("/proc");
  if (!proc) return -1;
  while (dirent* entry = readdir(proc)) {
    if (std::atoi(entry->d_name) <= 0) continue;
    std::ifstream stat(std::string("/proc/") + entry->d_name + "/stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    // "pid (command) state ppid pgrp session ...": the command may hold ')'.
    const auto close = line.rfind(')');
    char state = 0;
    int parent = 0, group = 0, session = 0;
    if (close != std::string::npos &&
        std::sscanf(line.c_str() + close + 1, " %c %d %d %d", &state, &parent, &group, &session) ==
            4 &&
        session == sid)
      ++count;
  }
  closedir(proc);
  return count;
}

}  // namespace

TEST(DemoRuns, TenInARow) {
  constexpr int runs = 10;
  temp_folder folder;
  const std::string vscreen = folder.path("screen.vscreen");
  for (int run = 1; run <= runs; ++run) {
    SCOPED_TRACE(run);
    pty_app app(DEMO_PROGRAM, {}, {"FRAMEBUFFER=" + vscreen, "RT_VSCREEN_MODE=1280x720x16"});
    // Keys typed before the switch to raw input would be flushed with it.
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (rt_test::same_terminal(app.terminal(), app.initial_terminal()) &&
           std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(5ms);
    EXPECT_GE(processes_in_session(app.pid()), 1);  // the scan sees the demo's session
    app.send("\x1b");  // every sort finishes at full speed, then the end
    const auto end = app.wait_exit(300s);
    ASSERT_TRUE(end.exited) << "signal " << end.signal << " " << app.output();
    EXPECT_EQ(end.status, 0);
    EXPECT_TRUE(rt_test::same_terminal(app.terminal(), app.initial_terminal()));
    EXPECT_EQ(processes_in_session(app.pid()), 0) << "a process outlived the demo";
    vscreen::reader r(vscreen.c_str());
    ASSERT_TRUE(r.is_open());
    EXPECT_EQ(r.head().live.xres, 1280u);
    EXPECT_EQ(r.head().live.yres_virtual, 720u);
  }
}
