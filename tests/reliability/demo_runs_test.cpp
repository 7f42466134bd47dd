// The demo again and again: each run ends with status 0 after Esc, leaves
// no process behind in its session (the harness starts it in a session of
// its own, which its children keep even when orphaned) and gives the
// terminal and the start-up mode back.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "harness/pty_app.h"
#include "harness/temp_folder.h"
#include "platform/vscreen_reader.h"
#include "sessions.h"

using rt_test::pty_app;
using rt_test::temp_folder;
using namespace std::chrono_literals;

using reliability_test::processes_in_session;

TEST(DemoRuns, TenInARow) {
  constexpr int runs = 10;
  temp_folder folder;
  const std::string vscreen = folder.path("screen.vscreen");
  for (int run = 1; run <= runs; ++run) {
    SCOPED_TRACE(run);
    pty_app app(DEMO_PROGRAM, {}, {"FRAMEBUFFER=" + vscreen, "RT_VSCREEN_MODE=1280x720x16"});
    // Keys typed before the switch to raw input would be flushed with it.
    // A generous deadline: under emulation on a loaded machine the start-up
    // alone can take many seconds.
    const auto deadline = std::chrono::steady_clock::now() + 120s;
    while (rt_test::same_terminal(app.terminal(), app.initial_terminal()) &&
           std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(5ms);
    ASSERT_FALSE(rt_test::same_terminal(app.terminal(), app.initial_terminal()))
        << "the demo never switched to raw input";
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

// The demo goes back to the start-up mode itself (Esc ends it with
// intr45(3)): a start-up mode of more than 32 MiB a page, whose two pages
// do not fit where one does, comes back with the page it had, without a
// message.
TEST(DemoRuns, LargeStartUpModesComeBackAfterEsc) {
  const struct {
    const char* mode;
    uint32_t width, height, bits;
  } cases[] = {{"4096x2160x32", 4096, 2160, 32}, {"8192x8192x8", 8192, 8192, 8}};
  temp_folder folder;
  const std::string vscreen = folder.path("screen.vscreen");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    std::remove(vscreen.c_str());
    pty_app app(DEMO_PROGRAM, {},
                {"FRAMEBUFFER=" + vscreen, std::string("RT_VSCREEN_MODE=") + c.mode});
    const auto deadline = std::chrono::steady_clock::now() + 120s;
    while (rt_test::same_terminal(app.terminal(), app.initial_terminal()) &&
           std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(5ms);
    ASSERT_FALSE(rt_test::same_terminal(app.terminal(), app.initial_terminal()))
        << "the demo never switched to raw input";
    app.send("\x1b");
    const auto end = app.wait_exit(300s);
    ASSERT_TRUE(end.exited) << "signal " << end.signal << " " << app.output();
    EXPECT_EQ(end.status, 0);
    EXPECT_EQ(app.output().find("Error"), std::string::npos) << app.output();
    EXPECT_EQ(app.output().find("Failed"), std::string::npos) << app.output();
    vscreen::reader r(vscreen.c_str());
    ASSERT_TRUE(r.is_open());
    EXPECT_EQ(r.head().live.xres, c.width);
    EXPECT_EQ(r.head().live.yres, c.height);
    EXPECT_EQ(r.head().live.yres_virtual, c.height);
    EXPECT_EQ(r.head().live.bits_per_pixel, c.bits);
  }
}
