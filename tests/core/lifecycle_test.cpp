// The whole process: exit statuses, the error report, restart and the
// terminal settings before and after, under a pseudo-terminal.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include "harness/pty_app.h"
#include "harness/temp_folder.h"
#include "platform/vscreen_reader.h"

using rt_test::pty_app;

namespace {

struct run_case {
  std::vector<std::string> args;
  int status;
  const char* output;         // expected somewhere in the output; "" for none
  const char* key = nullptr;  // typed after "done;", on a virtual screen
};

rt_test::ending run(pty_app& app) { return app.wait_exit(); }

}  // namespace

TEST(Lifecycle, ExitStatusesAndReports) {
  // The terminal turns each line feed into CR LF, so the report's CR LF
  // arrives as CR CR LF.
  const run_case cases[] = {
      {{"return", "0"}, 0, ""},
      {{"return", "17"}, 17, ""},
      {{"exit", "5"}, 5, ""},
      {{"exit", "300"}, 44, ""},
      {{"fatal", "1"}, 1, "\a\r\r\nRUN-TIME ERROR 1: DIV BY 0\r\r\n"},
      {{"fatal", "2"}, 2, "\a\r\r\nRUN-TIME ERROR 2: OUT OF MEMORY\r\r\n"},
      {{"fatal", "14"}, 14, "RUN-TIME ERROR 14: ATAN2(0.0,0.0)\r\r\n"},
      {{"untrapped"}, 7, "continued\a\r\r\nRUN-TIME ERROR 3: I/O\r\r\n"},
      {{"mask"}, 3, "after 2;\a\r\r\nRUN-TIME ERROR 3: I/O\r\r\n"},
      {{"collected"}, 0, "collected"},
      {{"restart-hex"}, 0, "hex 0000001F;"},
      // The report follows the key wait and the mode restore (form feed,
      // cursor shown).
      {{"graphic", "error"},
       0,
       "done;\x1b[2J\x1b[1;1H\x1b[?25l\x1b[?25h\a\r\r\nRUN-TIME ERROR 3: I/O\r\r\n",
       "x"},
  };
  rt_test::temp_folder folder;
  const std::vector<std::string> screen = {"FRAMEBUFFER=" + folder.path("s.vscreen")};
  for (const auto& c : cases) {
    pty_app app(rt_test::app_path("core_app"), c.args, c.key ? screen : std::vector<std::string>{});
    if (c.key) {
      ASSERT_TRUE(app.wait_for("done;")) << app.output();
      app.send(c.key);
    }
    auto end = run(app);
    SCOPED_TRACE(c.args[0]);
    ASSERT_TRUE(end.exited);
    EXPECT_EQ(end.status, c.status);
    EXPECT_NE(app.output().find(c.output), std::string::npos) << app.output();
    EXPECT_EQ(app.output().find("not reached"), std::string::npos);
    EXPECT_TRUE(rt_test::same_terminal(app.terminal(), app.initial_terminal()));
  }
}

TEST(Lifecycle, NoReportWithoutAnError) {
  pty_app app(rt_test::app_path("core_app"), {"exit", "5"});
  run(app);
  EXPECT_EQ(app.output().find("RUN-TIME ERROR"), std::string::npos);
}

TEST(Lifecycle, FrameHeapThatCannotBeMappedLeavesTheTerminalAlone) {
  pty_app app(rt_test::app_path("core_app"), {"return", "0"}, {"RT_TEST_SPARE_BYTES=16777216"});
  auto end = run(app);
  if (app.output().find("limit ignored") != std::string::npos)
    GTEST_SKIP() << "the address-space limit does not hold here";
  ASSERT_TRUE(end.exited);
  EXPECT_EQ(end.status, 2);
  EXPECT_NE(app.output().find("Cannot map the frame heap."), std::string::npos) << app.output();
  EXPECT_TRUE(rt_test::same_terminal(app.terminal(), app.initial_terminal()));
}

TEST(Lifecycle, RestartKeepsLevelZeroVariablesAndResetsTheHeap) {
  pty_app app(rt_test::app_path("core_app"), {"restart"});
  auto end = run(app);
  ASSERT_TRUE(end.exited);
  EXPECT_EQ(end.status, 0);
  EXPECT_NE(app.output().find("restarted 42 -1 free 67108864"), std::string::npos) << app.output();
}

TEST(Lifecycle, CommandLineWordsGoToDevice8AtEveryStart) {
  pty_app app(rt_test::app_path("core_app"), {"restart-words", "bc"});
  auto end = run(app);
  ASSERT_TRUE(end.exited);
  EXPECT_NE(app.output().find("ring restart-words bc |restart-words bc |;"), std::string::npos)
      << app.output();
}

TEST(Lifecycle, FramesPastTheHeapLimitStopInTheGuard) {
  // Deep recursion of small frames, one frame wider than the guard, and two
  // frames that together hop over it, with a screen mapped after the heap
  // where their far ends would land.
  rt_test::temp_folder folder;
  const std::string screen = "FRAMEBUFFER=" + folder.path("s.vscreen");
  for (const char* scenario : {"overrun", "wide-frame", "guard-hop"}) {
    SCOPED_TRACE(scenario);
    pty_app app(rt_test::app_path("core_app"), {scenario}, {screen});
    auto end = run(app);
    EXPECT_FALSE(end.exited);
    EXPECT_EQ(end.signal, SIGSEGV);
    EXPECT_EQ(app.output().find("not reached"), std::string::npos);
    EXPECT_TRUE(rt_test::same_terminal(app.terminal(), app.initial_terminal()));
  }
}

TEST(Lifecycle, FatalSignalsRestoreTheTerminalAndKeepTheirCause) {
  for (int sig : {SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGINT}) {
    SCOPED_TRACE(sig);
    pty_app app(rt_test::app_path("core_app"), {"terminal"});
    ASSERT_TRUE(app.wait_for("raw;")) << app.output();
    EXPECT_FALSE(rt_test::same_terminal(app.terminal(), app.initial_terminal()));
    kill(app.pid(), sig);
    auto end = run(app);
    EXPECT_FALSE(end.exited);
    EXPECT_EQ(end.signal, sig);
    EXPECT_TRUE(rt_test::same_terminal(app.terminal(), app.initial_terminal()));
  }
}

TEST(Lifecycle, RawInputDuringTheRunAndRestoredAfter) {
  pty_app app(rt_test::app_path("core_app"), {"terminal"});
  ASSERT_TRUE(app.wait_for("raw;")) << app.output();
  app.send("\r");  // Enter arrives as 13, untranslated
  auto end = run(app);
  ASSERT_TRUE(end.exited);
  EXPECT_NE(app.output().find("key 13;"), std::string::npos) << app.output();
  termios after = app.terminal();
  EXPECT_TRUE(rt_test::same_terminal(after, app.initial_terminal()));
  EXPECT_TRUE(after.c_lflag & ICANON);
}

namespace {

// The virtual screen shows the mode every test screen starts in.
bool startup_mode(const std::string& path) {
  vscreen::reader r(path.c_str());
  if (!r.is_open()) return false;
  const auto& g = r.head().live;
  return g.xres == 1280 && g.yres == 720 && g.bits_per_pixel == 16;
}

// True while the process has not ended; it is not collected.
bool still_running(pid_t pid) {
  siginfo_t info{};
  return waitid(P_PID, pid, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
}

}  // namespace

TEST(Lifecycle, ChangedModeWaitsForAKeyUnlessCtrlCWasTaken) {
  rt_test::temp_folder folder;
  const std::string screen = "FRAMEBUFFER=" + folder.path("s.vscreen");
  const std::string startup = "RT_VSCREEN_MODE=1280x720x16";
  {
    pty_app app(rt_test::app_path("core_app"), {"graphic"}, {screen});
    ASSERT_TRUE(app.wait_for("done;")) << app.output();
    app.drain(std::chrono::milliseconds(300));
    EXPECT_TRUE(still_running(app.pid()));  // the last picture stays up
    app.send("x");
    auto end = run(app);
    ASSERT_TRUE(end.exited);
    EXPECT_EQ(end.status, 0);
  }
  {
    pty_app app(rt_test::app_path("core_app"), {"graphic", "ctrlc"}, {screen});
    ASSERT_TRUE(app.wait_for("ready;")) << app.output();
    app.send("\x03");
    auto end = run(app);  // no further key
    ASSERT_TRUE(end.exited);
    EXPECT_EQ(end.status, 0);
    EXPECT_NE(app.output().find("key 3;done;"), std::string::npos) << app.output();
  }
  {
    // Ctrl-C at the wait ends it as any key does; the mode is still restored.
    pty_app app(rt_test::app_path("core_app"), {"graphic"}, {screen, startup});
    ASSERT_TRUE(app.wait_for("done;")) << app.output();
    EXPECT_FALSE(startup_mode(folder.path("s.vscreen")));
    app.send("\x03");
    auto end = run(app);
    ASSERT_TRUE(end.exited);
    EXPECT_EQ(end.status, 0);
    const std::string after_wait = app.output().substr(app.output().find("done;"));
    EXPECT_NE(after_wait.find("\x1b[2J"), std::string::npos);    // the form feed
    EXPECT_NE(after_wait.find("\x1b[?25h"), std::string::npos);  // the cursor shown
    EXPECT_TRUE(startup_mode(folder.path("s.vscreen")));
    EXPECT_TRUE(rt_test::same_terminal(app.terminal(), app.initial_terminal()));
  }
}

TEST(Lifecycle, OwnMainGetsTheStartUpAndShutdownThroughRtMain) {
  rt_test::temp_folder folder;
  pty_app app(rt_test::app_path("own_main_app"), {},
              {"FRAMEBUFFER=" + folder.path("s.vscreen"), "RT_VSCREEN_MODE=1280x720x16"});
  ASSERT_TRUE(app.wait_for("body;")) << app.output();
  // The start-up ran: raw input, and the mode set reached the screen.
  EXPECT_FALSE(app.terminal().c_lflag & ICANON);
  EXPECT_FALSE(startup_mode(folder.path("s.vscreen")));
  app.drain(std::chrono::milliseconds(300));
  EXPECT_TRUE(still_running(app.pid()));  // the shutdown's key wait
  app.send("x");
  auto end = run(app);
  ASSERT_TRUE(end.exited);
  EXPECT_EQ(end.status, 9);
  EXPECT_EQ(app.output().find("own main;"), 0u) << app.output();
  const std::string after_body = app.output().substr(app.output().find("body;"));
  EXPECT_NE(after_body.find("\x1b[?25h"), std::string::npos);  // the cursor shown again
  EXPECT_TRUE(startup_mode(folder.path("s.vscreen")));
  EXPECT_TRUE(rt_test::same_terminal(app.terminal(), app.initial_terminal()));
}
