// The viewer around a whole program: the user's terminal relayed both ways
// and put back, the exit status handed on, the last picture and the
// recording written, the screen shown in the terminal and on another
// framebuffer.
#include <gtest/gtest.h>
#include <linux/fb.h>
#include <sys/mman.h>

#include "ansi_screen.h"
#include "gif_frames.h"
#include "platform/framebuffer.h"
#include "platform/vscreen_reader.h"
#include "png_file.h"
#include "viewer_harness.h"
#include "window.h"

namespace {

using namespace std::chrono_literals;
using rt_test::temp_folder;
using tools_test::run_viewer;

// The scene of the test application, as the default palette shows it.
constexpr uint32_t blue = 0x0000A8, red = 0xA80000, green = 0x00A800, yellow = 0xFCFC54;

uint32_t quarter_colour(int x, int y) {
  return y < 100 ? (x < 160 ? blue : red) : (x < 160 ? green : yellow);
}

TEST(ViewerProcess, TerminalKeysArriveAsTypedAndTheTerminalIsRestored) {
  auto v = run_viewer({"--output", "none", "--mode", "640x480x16"}, "tools_scene");
  ASSERT_TRUE(v->wait_for("ready"));
  const struct {
    const char* typed;
    const char* delivered;
  } keys[] = {
      {"5", "<key:53>"},  {"\x1b[A", "<key:0><key:72>"}, {"\x7f", "<key:8>"},
      {"\r", "<key:13>"}, {"\x1bq", "<key:0><key:16>"},
  };
  for (const auto& k : keys) {
    v->send(k.typed);
    EXPECT_TRUE(v->wait_for(k.delivered, 10s)) << k.delivered;
  }
  v->send("\x1b");
  const rt_test::ending end = v->wait_exit();
  EXPECT_TRUE(end.exited);
  EXPECT_EQ(end.status, 5);
  EXPECT_TRUE(rt_test::same_terminal(v->terminal(), v->initial_terminal()));
}

TEST(ViewerProcess, ExitStatusOfProgramsThatCannotRun) {
  struct {
    std::vector<std::string> args;
    int status;
  } const cases[] = {
      {{"run", "--output", "none", "--", "/nonexistent/program"}, 127},
      {{"run", "--output", "none"}, 2},
      {{"run", "--output", "none", "--mode", "7x7x7", "--", "true"}, 2},
      {{"run", "--output", "none", "--screen", "/tmp/no-suffix", "--", "true"}, 2},
      {{"run", "--output", "none", "--", "sh", "-c", "exit 42"}, 42},
  };
  for (const auto& c : cases) {
    rt_test::pty_app v(VSCREEN_PATH, c.args);
    const rt_test::ending end = v.wait_exit();
    EXPECT_TRUE(end.exited);
    EXPECT_EQ(end.status, c.status) << testing::PrintToString(c.args);
  }
}

// The picture at exit is the last one the program showed before it went
// back to its start-up mode: the quarters, or page 1 once it was shown.
TEST(ViewerProcess, PictureAtExitAndRecording) {
  struct {
    const char* typed;
    bool page1;
  } const cases[] = {{"", false}, {"p", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.page1 ? "page 1" : "page 0");
    temp_folder folder;
    auto v = run_viewer({"--output", "none", "--mode", "640x480x16", "--png",
                         folder.path("last.png"), "--record", folder.path("run.gif")},
                        "tools_scene");
    ASSERT_TRUE(v->wait_for("ready"));
    if (*c.typed) {
      v->send(c.typed);
      ASSERT_TRUE(v->wait_for("<page:1>"));
    }
    std::this_thread::sleep_for(300ms);  // long enough for the recording to see it
    v->send("\x1b");
    EXPECT_EQ(v->wait_exit().status, 5);

    const auto png = viewer::read_png(folder.path("last.png"));
    ASSERT_TRUE(png);
    ASSERT_EQ(png->width, 320);
    ASSERT_EQ(png->height, 200);
    for (int y = 0; y < 200; y += 7)
      for (int x = 0; x < 320; x += 7)
        ASSERT_EQ(png->at(x, y), c.page1 ? 0xFCFCFC : quarter_colour(x, y)) << x << "," << y;

    // The recording holds the program's own mode, 320 x 200, and ends
    // before the return to the start-up mode.
    const auto gif = tools_test::read_gif(folder.path("run.gif"));
    ASSERT_EQ(gif.width, 320);
    ASSERT_EQ(gif.height, 200);
    ASSERT_FALSE(gif.frames.empty());
    EXPECT_EQ(gif.frames.back().screen, *png);
    for (const auto& f : gif.frames) ASSERT_TRUE(f.opaque) << "a frame shows the page behind it";
    bool seen = false;
    for (const auto& f : gif.frames)
      seen = seen || (f.screen.at(50, 50) == blue && f.screen.at(300, 150) == yellow);
    if (!c.page1) {
      EXPECT_TRUE(seen) << gif.frames.size() << " frames";
    }
  }
}

TEST(ViewerProcess, TerminalOutputDecodesToTheScene) {
  auto v = run_viewer({"--output", "terminal", "--mode", "640x480x16", "--keys", "Esc ends"},
                      "tools_scene");
  ASSERT_TRUE(v->wait_for("ready"));
  // 320 x 200 in 80 x 23 cells (the last row is the status line): 73 x 46
  // pixels, from column 3; wait until the yellow quarter has been drawn.
  ASSERT_TRUE(v->wait_for("48;2;252;252;84m"));
  v->drain(300ms);
  tools_test::ansi_screen term(80, 24);
  term.play(v->output());
  const struct {
    int column, row;
    uint32_t colour;
  } cells[] = {{10, 3, blue}, {70, 3, red}, {10, 20, green}, {70, 20, yellow}, {40, 5, red}};
  for (const auto& c : cells) {
    SCOPED_TRACE(testing::Message() << "cell " << c.column << "," << c.row);
    ASSERT_TRUE(term.at(c.column, c.row).half_block);
    EXPECT_EQ(term.at(c.column, c.row).top, c.colour);
    EXPECT_EQ(term.at(c.column, c.row).bottom, c.colour);
  }
  EXPECT_FALSE(term.at(2, 3).half_block);
  EXPECT_TRUE(term.at(3, 3).half_block);
  EXPECT_TRUE(term.at(75, 3).half_block);
  EXPECT_FALSE(term.at(76, 3).half_block);
  EXPECT_EQ(term.text(23), "waiting for a key | Keys: Esc ends | ready");
  v->send("\x1b");
  EXPECT_EQ(v->wait_exit().status, 5);
  const std::string& out = v->output();
  const size_t normal_screen = out.find("\x1b[?1049l");
  ASSERT_NE(normal_screen, std::string::npos) << "normal screen back";
  EXPECT_NE(out.find("ended with exit status 5", normal_screen), std::string::npos)
      << "and the end said there";
}

// The status line tells a program that works from one that waits for a key.
TEST(ViewerProcess, StatusLineTellsRunningFromWaitingForAKey) {
  rt_test::pty_app v(VSCREEN_PATH, {"run", "--output", "terminal", "--", "sh", "-c",
                                    "echo asking; read answer; echo got $answer; sleep 30"});
  ASSERT_TRUE(v.wait_for("waiting for a key | asking"));
  v.send("y\r");
  ASSERT_TRUE(v.wait_for("running | got y")) << "sleep is a process of its own: it works";
  kill(v.pid(), SIGTERM);
  v.wait_exit();
}

// Ctrl-C ends a run-time program, whose screen stays up until one more
// key: the status line says so, and the key ends it with status 3.
TEST(ViewerProcess, StatusLineAsksForTheKeyAfterCtrlC) {
  auto v = run_viewer({"--output", "terminal", "--mode", "640x480x16"}, "tools_scene");
  ASSERT_TRUE(v->wait_for("ready"));
  ASSERT_TRUE(v->wait_for("waiting for a key | ready"));
  v->send("\x03");
  ASSERT_TRUE(v->wait_for("Ctrl-C: press a key to end"));
  v->send(" ");
  const rt_test::ending end = v->wait_exit();
  EXPECT_TRUE(end.exited);
  EXPECT_EQ(end.status, 3);
  EXPECT_NE(v->output().find("ended with exit status 3"), std::string::npos);
  EXPECT_TRUE(rt_test::same_terminal(v->terminal(), v->initial_terminal()));
}

// A display that SDL cannot reach, or reaches only through a driver that
// shows nothing, is no window: asked for, the viewer refuses to start;
// under auto it says why in one line and shows the terminal.
TEST(ViewerProcess, NoWindowWhereSdlShowsNothing) {
  if (!viewer::window_built) GTEST_SKIP() << "this vscreen has no window";
  const char* const stale = "DISPLAY=:59999";  // no X server behind it
  // The system libraries under SDL keep memory to the end, so sanitizer
  // builds check a run that tried SDL for leaks no more.
  const char* const no_leak_check = "ASAN_OPTIONS=detect_leaks=0";
  const std::vector<std::string> environments[] = {
      {stale, no_leak_check},
      {stale, no_leak_check, "SDL_VIDEODRIVER=offscreen"},
      {stale, no_leak_check, "SDL_VIDEODRIVER=dummy"}};
  for (const auto& env : environments) {
    SCOPED_TRACE(testing::PrintToString(env));
    auto refused = run_viewer({"--output", "window", "--mode", "640x480x16"}, "tools_scene", env);
    const rt_test::ending end = refused->wait_exit();
    EXPECT_EQ(end.status, 2);
    EXPECT_NE(refused->output().find("vscreen: no window"), std::string::npos) << refused->output();
    EXPECT_EQ(refused->output().find("ready"), std::string::npos) << "the program never starts";

    auto v = run_viewer({"--output", "auto", "--mode", "640x480x16"}, "tools_scene", env);
    ASSERT_TRUE(v->wait_for("ready"));
    ASSERT_TRUE(v->wait_for("48;2;252;252;84m")) << "the scene drawn in the terminal";
    const std::string& out = v->output();
    const size_t line = out.find("vscreen: no window");
    ASSERT_NE(line, std::string::npos);
    EXPECT_NE(out.find("showing the terminal instead", line), std::string::npos);
    EXPECT_LT(line, out.find("\x1b[?1049h")) << "said before the alternate screen hides it";
    v->send("\x1b");
    EXPECT_EQ(v->wait_exit().status, 5);
  }
}

// A virtual screen in 1024 x 768 at 16 bits stands in for a kernel device
// that refuses 8-bit modes: the 320 x 200 scene shows three times
// enlarged, centred, in RGB565.
TEST(ViewerProcess, FramebufferOfAnotherDepthAndSize) {
  temp_folder folder;
  const std::string device = folder.path("device.vscreen");
  setenv("RT_VSCREEN_MODE", "1024x768x16", 1);
  const int fd = rt::fb::open(device.c_str());
  unsetenv("RT_VSCREEN_MODE");
  ASSERT_GE(fd, 0);
  rt::fb::close(fd);

  auto v = run_viewer({"--output", "framebuffer=" + device, "--mode", "640x480x32"}, "tools_scene");
  ASSERT_TRUE(v->wait_for("ready"));
  vscreen::reader target;
  auto pixel = [&](int x, int y) {
    const vscreen::picture page = target.visible();
    return page.rows[y * page.line_length + 2 * x] | page.rows[y * page.line_length + 2 * x + 1]
                                                         << 8;
  };
  ASSERT_TRUE(target.open(device.c_str()));
  // The scene is drawn row by row: wait for its last pixel.
  ASSERT_TRUE(tools_test::eventually([&] { return pixel(991, 683) == 0xFFEA; }));
  const struct {
    int x, y;
    int pixel;
  } points[] = {
      {0, 0, 0},          {31, 300, 0},      {32, 84, 0x0015}, {511, 383, 0x0015},
      {512, 383, 0xA800}, {991, 84, 0xA800}, {992, 84, 0},     {32, 384, 0x0540},
      {991, 683, 0xFFEA}, {500, 684, 0},     {500, 83, 0},
  };
  for (const auto& p : points) EXPECT_EQ(pixel(p.x, p.y), p.pixel) << p.x << "," << p.y;
  v->send("\x1b");
  EXPECT_EQ(v->wait_exit().status, 5);
}

// A device smaller than the screen, of another shape: the 320 x 200 scene
// is reduced to 200 x 125, centred, as the run-time's relay reduces a mode
// larger than its device; nothing of it is cut, its quarters meet at the
// middle.
TEST(ViewerProcess, FramebufferSmallerThanTheScreenShowsItReduced) {
  temp_folder folder;
  const std::string device = folder.path("device.vscreen");
  setenv("RT_VSCREEN_MODE", "200x200x32", 1);
  const int fd = rt::fb::open(device.c_str());
  unsetenv("RT_VSCREEN_MODE");
  ASSERT_GE(fd, 0);
  rt::fb::close(fd);

  auto v = run_viewer({"--output", "framebuffer=" + device}, "tools_scene");
  ASSERT_TRUE(v->wait_for("ready"));
  vscreen::reader target;
  auto pixel = [&](int x, int y) {
    const vscreen::picture page = target.visible();
    return vscreen::rgb_at(page, static_cast<uint32_t>(x), static_cast<uint32_t>(y));
  };
  ASSERT_TRUE(target.open(device.c_str()));
  // The scene is drawn row by row: wait for its last pixel.
  ASSERT_TRUE(tools_test::eventually([&] { return pixel(199, 161) == 0xFCFC54; }));
  const struct {
    int x, y;
    uint32_t rgb;
  } points[] = {
      {0, 36, 0},           {0, 37, 0x0000A8},   {99, 99, 0x0000A8}, {100, 37, 0xA80000},
      {199, 99, 0xA80000},  {99, 100, 0x00A800}, {0, 161, 0x00A800}, {100, 100, 0xFCFC54},
      {199, 161, 0xFCFC54}, {199, 162, 0},
  };
  for (const auto& p : points) EXPECT_EQ(pixel(p.x, p.y), p.rgb) << p.x << "," << p.y;
  v->send("\x1b");
  EXPECT_EQ(v->wait_exit().status, 5);
}

}  // namespace

// With no output of its own the viewer leaves the user's terminal alone:
// the program's mode sets clear its console and hide and show its cursor,
// and none of that reaches the terminal; its text does.
TEST(ViewerProcess, NoOutputLeavesTheTerminalAlone) {
  auto v = run_viewer({"--output", "none"}, "tools_scene");
  ASSERT_TRUE(v->wait_for("ready"));
  v->send("5");
  ASSERT_TRUE(v->wait_for("<key:53>"));
  v->send("\x1b");
  const rt_test::ending end = v->wait_exit();
  EXPECT_TRUE(end.exited);
  EXPECT_EQ(v->output().find('\x1b'), std::string::npos) << v->output();
  EXPECT_TRUE(rt_test::same_terminal(v->terminal(), v->initial_terminal()));
}
