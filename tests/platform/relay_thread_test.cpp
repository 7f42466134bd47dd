// The relay thread at work on the stand-in for a KMS device: what a refresh
// touches on the device, the console's mode around the relay, and a device
// without a vertical-blank wait. The program is graphics_console_mode: mode
// 0x13 (320 x 200, black), enlarged four times to cover the whole device.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "relay_device.h"

namespace {

using rt_test::pty_app;
using namespace std::chrono_literals;

class RelayThread : public rt_test::RelayDevice {
 protected:
  std::vector<std::string> console_environment() const {
    std::vector<std::string> env = environment();
    env.push_back("CONSOLE_LOG=" + console_log());
    return env;
  }
  std::string console_log() const { return path_ + ".console"; }
  std::string console_modes() const {
    std::ifstream in(console_log());
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  void TearDown() override {
    std::remove(console_log().c_str());
    RelayDevice::TearDown();
  }

  // The black picture covers the device.
  void expect_black_picture() {
    EXPECT_EQ(until_shown([](const std::vector<uint8_t>& d) {
                return rt_test::wrong_spots(d, {{0, 0, 0}, {640, 400, 0}, {1279, 799, 0}});
              }),
              "");
  }

  // Waits until the device's vertical-blank counter has gone on by n: the
  // relay has refreshed n times since.
  void wait_for_refreshes(uint32_t n) {
    const uint32_t from = device().vblank;
    for (auto deadline = std::chrono::steady_clock::now() + 20s;
         device().vblank - from < n && std::chrono::steady_clock::now() < deadline;) {
      std::this_thread::sleep_for(5ms);
    }
    EXPECT_GE(device().vblank - from, n);
  }
};

// A refresh redraws only what changed on the in-memory screen: marks made
// on the device itself, inside and around where the picture lies, stay.
TEST_F(RelayThread, RefreshesLeaveTheDeviceAloneWhereNothingChanged) {
  pty_app app(rt_test::app_path("graphics_console_mode"), {}, console_environment());
  ASSERT_TRUE(app.wait_for("drawn")) << app.output();
  expect_black_picture();
  const int fd = open(path_.c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  void* m = mmap(nullptr, vscreen::header_bytes + page_bytes(), PROT_READ | PROT_WRITE, MAP_SHARED,
                 fd, 0);
  close(fd);
  ASSERT_NE(m, MAP_FAILED);
  auto* px = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(m) + vscreen::header_bytes);
  px[0] = px[400 * rt_test::device_w + 640] = 0x123456;
  wait_for_refreshes(5);
  EXPECT_EQ(px[0], 0x123456u);
  EXPECT_EQ(px[400 * rt_test::device_w + 640], 0x123456u);
  munmap(m, vscreen::header_bytes + page_bytes());
  app.send("x");
  EXPECT_TRUE(app.wait_exit().exited);
}

// The console draws no text over the relayed picture, and gets its text
// mode back at the end, also on a fatal signal.
TEST_F(RelayThread, ConsoleIsInGraphicsModeWhileRelayedAndInTextModeAfter) {
  for (int ending : {0, SIGTERM}) {
    SCOPED_TRACE(ending ? "SIGTERM" : "a key");
    std::remove(console_log().c_str());
    pty_app app(rt_test::app_path("graphics_console_mode"), {}, console_environment());
    ASSERT_TRUE(app.wait_for("drawn")) << app.output();
    EXPECT_EQ(console_modes(), "graphics\n");
    if (ending) {
      kill(app.pid(), ending);
    } else {
      app.send("x");
    }
    app.wait_exit();
    EXPECT_EQ(console_modes(), "graphics\ntext\n");
  }
}

// The CPU time the process has used so far, in seconds.
double cpu_seconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::istringstream fields(text.substr(text.rfind(')') + 2));  // from field 3 on
  std::string skip;
  for (int i = 3; i < 14; ++i) fields >> skip;
  double user = 0, system = 0;
  fields >> user >> system;
  return (user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Without a vertical-blank wait the relay refreshes 60 times a second by
// the clock, and sleeps in between: while the program waits for a key it
// uses a small part of one processor, not all of it.
TEST_F(RelayThread, DeviceWithoutAVerticalBlankWaitIsRefreshedWithoutSpinning) {
  std::vector<std::string> env = console_environment();
  env.push_back("RT_VSCREEN_VSYNC=0");
  pty_app app(rt_test::app_path("graphics_console_mode"), {}, env);
  ASSERT_TRUE(app.wait_for("drawn")) << app.output();
  expect_black_picture();
  const auto start = std::chrono::steady_clock::now();
  const double used_before = cpu_seconds(app.pid());
  std::this_thread::sleep_for(1s);
  const double used = cpu_seconds(app.pid()) - used_before;
  const double elapsed =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LT(used, elapsed / 4) << used << " s of processor time in " << elapsed << " s";
  app.send("x");
  EXPECT_TRUE(app.wait_exit().exited);
}

}  // namespace
