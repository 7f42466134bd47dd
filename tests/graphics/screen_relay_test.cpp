// A whole program on a device that keeps one fixed 32-bit mode, as a KMS
// driver does: a virtual screen with RT_VSCREEN_FIXED=1 stands in for it.
// The 8-bit mode the program asks for is set on the in-memory screen and
// relayed to the device, centred and in the device's format; at the end
// the device holds again exactly what it held before the program.
#include <signal.h>
#include <sys/mman.h>

#include <chrono>
#include <thread>

#include "graphics/palette.h"
#include "harness/pty_app.h"
#include "platform/framebuffer.h"
#include "platform/vscreen_device.h"
#include "screen_fixture.h"

namespace {

using rt_test::pty_app;
using namespace std::chrono_literals;

constexpr uint32_t device_w = 1280, device_h = 800;
constexpr uint32_t left = (device_w - 800) / 2, top = (device_h - 600) / 2;

class ScreenRelay : public rt_test::ScreenTest {
 protected:
  // Makes the device file in its fixed mode, its pixels a pattern that no
  // picture of the program holds.
  void SetUp() override {
    ScreenTest::SetUp();
    setenv("RT_VSCREEN_MODE", "1280x800x32", 1);
    const int fd = rt::vscreen_device::open(path_.c_str());
    ASSERT_GE(fd, 0);
    const size_t bytes = size_t{device_w} * device_h * 4;
    void* m = rt::vscreen_device::map(fd, bytes, nullptr);
    ASSERT_NE(m, MAP_FAILED);
    const size_t lead = rt::fb::lead(fd);
    uint32_t* px = static_cast<uint32_t*>(m);
    for (size_t i = 0; i < bytes / 4; ++i) px[i] = static_cast<uint32_t>(i * 2654435761u) | 1;
    before_.assign(static_cast<uint8_t*>(m), static_cast<uint8_t*>(m) + bytes);
    munmap(static_cast<uint8_t*>(m) - lead, lead + bytes);
    rt::vscreen_device::close(fd);
  }

  std::vector<std::string> environment(const char* fallback = nullptr) const {
    // LSAN_OPTIONS: in the sanitizer build, LeakSanitizer's check at the exit
    // of a child forked while the relay thread ran hangs; the other builds
    // ignore it.
    std::vector<std::string> env = {"FRAMEBUFFER=" + path_, "RT_VSCREEN_MODE=1280x800x32",
                                    "RT_VSCREEN_FIXED=1", "LSAN_OPTIONS=detect_leaks=0"};
    if (fallback) env.push_back(std::string("RT_FB_FALLBACK=") + fallback);
    return env;
  }

  std::vector<uint8_t> device_pixels() {
    vscreen::reader r(path_.c_str());
    EXPECT_TRUE(r.is_open());
    if (!r.is_open()) return {};
    return {r.live_pixels(), r.live_pixels() + before_.size()};
  }
  std::string relayed_picture_differences();

  std::vector<uint8_t> before_;
};

// The colour of device pixel (x, y), stored as B, G, R, unused.
uint32_t pixel(const std::vector<uint8_t>& d, uint32_t x, uint32_t y) {
  const uint8_t* p = d.data() + (size_t{y} * device_w + x) * 4;
  return (p[0] | p[1] << 8 | p[2] << 16) & 0xFFFFFFu;
}

// Colour i of the default palette as 0xRRGGBB.
uint32_t default_colour(int i) {
  return (rt::palred[i] >> 8) << 16 | (rt::palgrn[i] >> 8) << 8 | rt::palblu[i] >> 8;
}

// What the device must show of graphics_screen_demo's picture; empty when
// it does.
std::string wrong_in(const std::vector<uint8_t>& d) {
  struct spot {
    uint32_t x, y, rgb;
  };
  std::vector<spot> spots = {
      {0, 0, 0},
      {left - 1, top, 0},
      {left + 800, top + 599, 0},         // black around it
      {left, top, 0xA8A8A8},              // colour 7
      {left + 785, top + 210, 0x0000FC},  // the fan, colour 32
      {left + 16, top + 200, 0xFCFCFC},   // the box, colour 15
  };
  for (int i = 0; i < 256; ++i)
    spots.push_back(
        {left + 24 + (i % 16) * 30 + 14, top + 24 + (i / 16) * 24 + 11, default_colour(i)});
  std::string wrong;
  for (const spot& s : spots) {
    if (pixel(d, s.x, s.y) != s.rgb) {
      char line[80];
      std::snprintf(line, sizeof line, "(%u, %u): %06x, not %06x\n", s.x, s.y, pixel(d, s.x, s.y),
                    s.rgb);
      wrong += line;
    }
  }
  return wrong;
}

// What the device still shows wrongly once the relay had 20 s of refreshes
// to show the picture; empty when it shows it.
std::string ScreenRelay::relayed_picture_differences() {
  std::string wrong = "not read";
  for (auto deadline = std::chrono::steady_clock::now() + 20s;
       !wrong.empty() && std::chrono::steady_clock::now() < deadline;
       std::this_thread::sleep_for(20ms)) {
    wrong = wrong_in(device_pixels());
  }
  return wrong;
}

TEST_F(ScreenRelay, RefusedModeIsShownOnTheDeviceAndTheDeviceComesBack) {
  pty_app app(rt_test::app_path("graphics_screen_demo"), {}, environment());
  ASSERT_TRUE(app.wait_for("drawn")) << app.output();
  EXPECT_EQ(relayed_picture_differences(), "");
  const vscreen::header running = device();
  EXPECT_EQ(running.live.xres, device_w);
  EXPECT_EQ(running.live.bits_per_pixel, 32u);

  app.send("x");
  const rt_test::ending end = app.wait_exit();
  ASSERT_TRUE(end.exited);
  EXPECT_EQ(end.status, 0);
  EXPECT_EQ(app.output().find("Error"), std::string::npos) << app.output();
  const vscreen::header after = device();
  EXPECT_EQ(after.live.xres, device_w);
  EXPECT_EQ(after.live.yres, device_h);
  EXPECT_EQ(after.live.yres_virtual, device_h);
  EXPECT_EQ(after.live.yoffset, 0u);
  EXPECT_TRUE(device_pixels() == before_) << "the device's pixels are not those from before";
}

TEST_F(ScreenRelay, FatalSignalGivesTheDeviceBack) {
  pty_app app(rt_test::app_path("graphics_screen_demo"), {}, environment());
  ASSERT_TRUE(app.wait_for("drawn")) << app.output();
  ASSERT_EQ(relayed_picture_differences(), "");
  kill(app.pid(), SIGTERM);
  const rt_test::ending end = app.wait_exit();
  EXPECT_FALSE(end.exited);
  EXPECT_EQ(end.signal, SIGTERM);
  EXPECT_TRUE(device_pixels() == before_)
      << "the relay went on drawing, or the device was not restored";
  EXPECT_TRUE(rt_test::same_terminal(app.terminal(), app.initial_terminal()));
}

// A child's mode set goes to the same in-memory screen, and the parent's
// relay shows it; the parent's join does not wait for the relay.
TEST_F(ScreenRelay, ChildsModeIsShownByTheParentsRelay) {
  pty_app app(rt_test::app_path("graphics_child_mode"), {}, environment());
  ASSERT_TRUE(app.wait_for("joined")) << app.output();
  const uint32_t x0 = (device_w - 640) / 2, y0 = (device_h - 480) / 2;
  std::string wrong = "not read";
  for (auto deadline = std::chrono::steady_clock::now() + 20s;
       !wrong.empty() && std::chrono::steady_clock::now() < deadline;
       std::this_thread::sleep_for(20ms)) {
    const std::vector<uint8_t> d = device_pixels();
    wrong.clear();
    for (uint32_t x : {0u, 1u, 320u, 639u})
      if (pixel(d, x0 + x, y0 + 10) != 0xFC0000) wrong += "line at " + std::to_string(x) + "\n";
    if (pixel(d, x0, y0 + 11) != 0) wrong += "below the line\n";
    if (pixel(d, x0 - 1, y0 + 10) != 0) wrong += "left of the picture\n";
  }
  EXPECT_EQ(wrong, "");
  EXPECT_EQ(app.output().find("Error"), std::string::npos) << app.output();
  app.send("x");
  const rt_test::ending end = app.wait_exit();
  ASSERT_TRUE(end.exited);
  EXPECT_EQ(end.status, 0);
  EXPECT_TRUE(device_pixels() == before_);
}

// The first mode came from a child: its relay ends, and gives the device
// back, when the child ends, although a child skips the shutdown.
TEST_F(ScreenRelay, ChildThatSetTheFirstModeGivesTheDeviceBackAtItsEnd) {
  std::vector<std::string> env = environment();
  env.push_back("CHILD_FIRST=1");
  pty_app app(rt_test::app_path("graphics_child_mode"), {}, env);
  ASSERT_TRUE(app.wait_for("drawn")) << app.output();
  const uint32_t x0 = (device_w - 640) / 2, y0 = (device_h - 480) / 2;
  bool shown = false;
  for (auto deadline = std::chrono::steady_clock::now() + 20s;
       !shown && std::chrono::steady_clock::now() < deadline; std::this_thread::sleep_for(20ms))
    shown = pixel(device_pixels(), x0 + 320, y0 + 10) == 0xFC0000;
  EXPECT_TRUE(shown);
  app.send("x");
  ASSERT_TRUE(app.wait_for("joined")) << app.output();
  const rt_test::ending end = app.wait_exit();
  ASSERT_TRUE(end.exited);
  EXPECT_EQ(end.status, 0);
  EXPECT_TRUE(device_pixels() == before_);
}

TEST_F(ScreenRelay, WithTheFallbackOffTheRefusalIsReportedAndNothingIsDrawn) {
  pty_app app(rt_test::app_path("graphics_screen_demo"), {}, environment("0"));
  ASSERT_TRUE(app.wait_for("drawn")) << app.output();
  EXPECT_NE(app.output().find("Error setting variable information."), std::string::npos)
      << app.output();
  // No 8-bit pixel went into the device's 32-bit memory.
  EXPECT_TRUE(device_pixels() == before_);
  app.send("x");
  const rt_test::ending end = app.wait_exit();
  ASSERT_TRUE(end.exited);
  EXPECT_EQ(end.status, 0);
  EXPECT_TRUE(device_pixels() == before_);
}

}  // namespace
