// Every way out of a run that changed the video mode gives the user back
// the terminal settings and the start-up mode of the screen (a virtual
// screen here): the ends through the exit point, Ctrl-C, the fatal
// signals, a frame heap overrun into its guard. A child that dies leaves
// both to its parent.
#include <gtest/gtest.h>
#include <signal.h>

#include "harness/pty_app.h"
#include "harness/temp_folder.h"
#include "platform/vscreen_format.h"

using rt_test::pty_app;
using rt_test::temp_folder;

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

class WaysOut : public ::testing::Test {
 protected:
  std::unique_ptr<pty_app> start(const char* way) {
    auto app = std::make_unique<pty_app>(
        rt_test::app_path("reliability_ways_out"), std::vector<std::string>{way},
        std::vector<std::string>{"FRAMEBUFFER=" + vscreen_, "RT_VSCREEN_MODE=1280x720x16"});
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

TEST_F(WaysOut, FatalSignalsRestoreAndKeepTheirCause) {
  for (int sig : {SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGINT}) {
    SCOPED_TRACE(sig);
    auto app = start("keys");
    kill(app->pid(), sig);
    const auto end = app->wait_exit();
    EXPECT_FALSE(end.exited);
    EXPECT_EQ(end.signal, sig);
    expect_restored(*app);
  }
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
