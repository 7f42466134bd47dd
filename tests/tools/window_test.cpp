// The viewer's desktop window under a private X server: what it shows, and
// the keys, mouse and held keys that reach the program through it.
#include <gtest/gtest.h>

#include "png_file.h"
#include "viewer_harness.h"
#include "x_screenshot.h"

namespace {

using namespace std::chrono_literals;
using tools_test::x_server;

// Every wait is for a state; this only bounds a wait that never ends.
constexpr std::chrono::milliseconds patience = 120s;

class WindowOutput : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!x_.running()) GTEST_SKIP() << "Xvfb is not installed: no window tests";
    if (!tools_test::have_program("xdotool")) GTEST_SKIP() << "xdotool is not installed";
  }

  // Starts the scene application in a window twice enlarged and waits for
  // its window; the window gets the keyboard and the pointer.
  void start(const std::vector<std::string>& extra = {}) {
    std::vector<std::string> options = {"--output", "window", "--zoom",
                                        "2",        "--mode", "640x480x16"};
    options.insert(options.end(), extra.begin(), extra.end());
    // The system libraries under SDL (D-Bus, input methods) keep memory to
    // the end, so sanitizer builds check a windowed run for leaks no more.
    viewer_ = tools_test::run_viewer(options, "tools_scene",
                                     {"DISPLAY=" + x_.display(), "ASAN_OPTIONS=detect_leaks=0"});
    ASSERT_TRUE(viewer_->wait_for("ready", patience));
    ASSERT_TRUE(tools_test::eventually(
        [&] {
          window_ = x_.run("xdotool search --onlyvisible --name 'vscreen: .*tools_scene'");
          return !window_.empty();
        },
        patience));
    window_ = window_.substr(0, window_.find('\n'));
    // The window is resized to the program's 320 x 200 once its mode is set.
    ASSERT_TRUE(tools_test::eventually([&] { return geometry() == "640x400"; }, patience))
        << geometry();
    x_.run("xdotool windowfocus --sync " + window_ + " mousemove --window " + window_ + " 20 20");
  }

  std::string geometry() {
    const std::string out = x_.run("xdotool getwindowgeometry " + window_);
    const size_t at = out.find("Geometry: ");
    return at == std::string::npos ? "" : out.substr(at + 10, out.find('\n', at) - at - 10);
  }

  void keys(const std::string& names) { x_.run("xdotool key --delay 30 " + names); }

  // Types a key and gives the text of the report <tag:...> that it brings.
  std::string ask(const std::string& key, const std::string& tag) {
    const size_t from = viewer_->output().size();
    const std::string start = "<" + tag + ":";
    keys(key);
    std::string report;
    tools_test::eventually([&] {
      viewer_->drain(50ms);
      const std::string& out = viewer_->output();
      const size_t at = out.find(start, from);
      const size_t end = at == std::string::npos ? at : out.find('>', at);
      if (end == std::string::npos) return false;
      report = out.substr(at + start.size(), end - at - start.size());
      return true;
    });
    return report;
  }

  viewer::picture screenshot() {
    return tools_test::x_screenshot(x_.display(), std::stoul(window_), 640, 400);
  }

  x_server x_;
  std::unique_ptr<rt_test::pty_app> viewer_;
  std::string window_;
};

TEST_F(WindowOutput, ShowsTheScreenEnlargedAndEscEndsTheProgram) {
  rt_test::temp_folder folder;
  start({"--png", folder.path("screen.png")});
  // The whole scene, each of its pixels twice enlarged: on a busy machine
  // the window may show a partly drawn screen for a while.
  const auto scene = [](int x, int y) -> uint32_t {
    static constexpr uint32_t quarters[2][2] = {{0x0000A8, 0xA80000}, {0x00A800, 0xFCFC54}};
    return quarters[y / 200][x / 320];
  };
  viewer::picture shot;
  const bool drawn = tools_test::eventually(
      [&] {
        shot = screenshot();
        if (shot.empty()) return false;
        for (int y = 0; y < 400; ++y)
          for (int x = 0; x < 640; ++x)
            if (shot.at(x, y) != scene(x, y)) return false;
        return true;
      },
      patience);
  ASSERT_TRUE(drawn) << "the window never showed the whole scene";
  // Esc is typed until the program has it: a key typed before the window
  // has the focus goes elsewhere.
  ASSERT_TRUE(tools_test::eventually(
      [&] {
        keys("Escape");
        return viewer_->wait_for("<key:27>", 2s);
      },
      patience));
  const rt_test::ending end = viewer_->wait_exit(patience);
  EXPECT_TRUE(end.exited);
  EXPECT_EQ(end.status, 5);

  const auto png = viewer::read_png(folder.path("screen.png"));
  ASSERT_TRUE(png);
  ASSERT_EQ(png->width, 320);
  ASSERT_EQ(png->height, 200);
  int differences = 0;
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 640; ++x) differences += shot.at(x, y) != png->at(x / 2, y / 2);
  EXPECT_EQ(differences, 0);
}

TEST_F(WindowOutput, KeysArriveAsTheConsoleSendsThem) {
  start();
  const struct {
    const char* key;
    const char* delivered;
  } cases[] = {
      {"5", "<key:53>"},
      {"shift+a", "<key:65>"},
      {"Return", "<key:13>"},
      {"BackSpace", "<key:8>"},
      {"Up", "<key:0><key:72>"},
      {"F1", "<key:0><key:59>"},
      {"F10", "<key:0><key:68>"},
      {"Next", "<key:0><key:81>"},
      {"alt+q", "<key:0><key:16>"},
      {"KP_Begin", "<key:0><key:76>"},
  };
  for (const auto& c : cases) {
    keys(c.key);
    EXPECT_TRUE(viewer_->wait_for(c.delivered, 10s)) << c.key;
  }
  keys("Escape");
  EXPECT_EQ(viewer_->wait_exit().status, 5);
}

TEST_F(WindowOutput, MouseAndHeldKeysReachTheProgram) {
  start();
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0, buttons = -1;
  ASSERT_EQ(std::sscanf(ask("m", "mouse").c_str(), "%d,%d", &x0, &y0), 2);
  // 40 and 20 window pixels are 20 and 10 screen pixels at zoom 2.
  x_.run("xdotool mousemove --window " + window_ + " 60 40");
  ASSERT_EQ(std::sscanf(ask("m", "mouse").c_str(), "%d,%d,%d", &x1, &y1, &buttons), 3);
  EXPECT_EQ(x1 - x0, 20);
  EXPECT_EQ(y1 - y0, 10);
  EXPECT_EQ(buttons, 0);

  x_.run("xdotool mousedown 1");
  ASSERT_EQ(std::sscanf(ask("m", "mouse").c_str(), "%d,%d,%d", &x1, &y1, &buttons), 3);
  EXPECT_EQ(buttons, 1) << "left button";
  x_.run("xdotool mouseup 1");

  // Left Shift held while K is typed: bit 1 of the state word.
  x_.run("xdotool keydown Shift_L");
  const std::string state = ask("k", "state");
  x_.run("xdotool keyup Shift_L");
  ASSERT_FALSE(state.empty());
  EXPECT_TRUE(std::stol(state) & 2) << state;
  EXPECT_FALSE(std::stol(state) & 1) << "right Shift is not held";
  keys("Escape");
  EXPECT_EQ(viewer_->wait_exit().status, 5);
}

}  // namespace
